// The song plug-in's selection dialogs (artist and title list, child versions, song notes) and
// PNG pictures of every song dialog at its template size.
#include <filesystem>

#include "SongText.h"
#include "pixels.h"
#include "song_direct_fixture.h"

namespace {

using namespace songchooser;
using songtest::ItemTextOf;
using songtest::Press;
using songtest::Steps;
using uitest::Active;
using uitest::ClickColumnHeader;
using uitest::Item;

// Runs the dialog modally with no owner window and hands it the steps in order through
// songtest::RunSteps. The result is whatever DoModal returns, for example IDOK or IDCANCEL.
template <class Dialog>
INT_PTR RunAlone(Dialog& dialog, Steps steps) {
    return songtest::RunSteps(nullptr, [&] { return dialog.DoModal(nullptr); }, std::move(steps));
}

// Reads the text at one row and column of the selection list in the active dialog. The column
// defaults to 0, which is the artist column in the artist and title list.
std::u16string Cell(int row, int column = 0) { return picklists::ListCellText(Item(IDC_SELECTION_LIST), row, column); }
int ColumnWidth(int column) { return picklists::ListColumnWidth(Item(IDC_SELECTION_LIST), column); }
// Gives the outer size of the active dialog, frame included, so sizes before and after a resize
// compare in the same terms.
SIZE WindowSize() {
    RECT r;
    GetWindowRect(Active(), &r);
    return {r.right - r.left, r.bottom - r.top};
}

// Column 0 is the artist and column 1 is the title. The rows are neither sorted nor all one case,
// so a sorted view differs from the input order. For example, input row 2 is "Mid Group" with
// title "c".
SongResult Songs() {
    return {{0, PadCaption("Artist"), {"Zed Band", "alpha trio", "Mid Group"}}, {1, PadCaption("Title"), {"b", "a", "c"}}};
}

// Each test registers the song dialog resources before any dialog is created.
class SongSelection : public ::testing::Test {
protected:
    void SetUp() override { RegisterSongDialogResources(); }
};

// The first click on the artist header sorts descending by code unit: 'a' (0x61) before 'Z' (0x5A)
// before 'M' (0x4D). The second click reverses this to Mid Group, Zed Band, alpha trio. OK must
// report the input row of the selected item, not its row in the view.
TEST_F(SongSelection, HeadersSortByCodeUnitsAndOkGivesTheInputRow) {
    const SongResult songs = Songs();
    CSelectArtistTitle list(songs);
    std::u16string firstDescending, firstAscending, secondAscending;
    const INT_PTR end = RunAlone(list, {[&] {
                                            EXPECT_EQ(songtest::TextOf(Active()), "Please select from the list below");
                                            // The first click gives the descending order, so the
                                            // top row is "alpha trio".
                                            ClickColumnHeader(IDC_SELECTION_LIST, 0);
                                            firstDescending = Cell(0);
                                            ClickColumnHeader(IDC_SELECTION_LIST, 0);
                                            firstAscending = Cell(0);
                                            secondAscending = Cell(1);
                                            // After the ascending sort, visible row 0 is "Mid
                                            // Group", which is input row 2.
                                            picklists::SelectListItem(Item(IDC_SELECTION_LIST), 0);
                                        },
                                        [] { Press(IDOK); }});
    EXPECT_EQ(end, IDOK);
    EXPECT_EQ(firstDescending, u"alpha trio");
    EXPECT_EQ(firstAscending, u"Mid Group");
    EXPECT_EQ(secondAscending, u"Zed Band");  // upper-case Z before lower-case a
    EXPECT_EQ(list.ChosenIndex(), 2);         // "Mid Group" is the third input row
}

// After the title sort, visible row 0 is input row 1 ("a"). Yet OK with nothing selected still
// reports 0.
TEST_F(SongSelection, OkWithoutASelectionChoosesRowZeroAndCancelChoosesNothing) {
    const SongResult songs = Songs();
    CSelectArtistTitle list(songs);
    const INT_PTR end = RunAlone(list, {[] {
                                            ClickColumnHeader(IDC_SELECTION_LIST, 1);  // by title: a, b, c
                                            // With item index -1, LVM_SETITEMSTATE applies the
                                            // state to every row. A zero state under the
                                            // LVIS_SELECTED mask therefore clears every selection.
                                            LVITEMW none{};
                                            none.stateMask = LVIS_SELECTED;
                                            SendMessageW(Item(IDC_SELECTION_LIST), LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                                                         reinterpret_cast<LPARAM>(&none));
                                        },
                                        [] { Press(IDOK); }});
    EXPECT_EQ(end, IDOK);
    EXPECT_EQ(list.ChosenIndex(), 0);
    // The first dialog has already ended, so the Escape check needs a new one built from the same
    // songs.
    CSelectArtistTitle cancelled(songs);
    EXPECT_EQ(RunAlone(cancelled, {[] { platform::PressKey(VK_ESCAPE); }}), IDCANCEL);
}

TEST_F(SongSelection, WideningSpreadsOverTheColumnsAndTheOpeningSizeIsTheLeast) {
    const SongResult songs = Songs();
    CSelectArtistTitle list(songs);
    // Each version is an id followed by the three texts shown in the list's three columns.
    std::vector<ChildVersion> versions = {{501, "A", "B", "C"}, {502, "D", "E", "F"}};
    // The chosen id 0 matches neither 501 nor 502, so no version counts as chosen and Clear starts
    // disabled.
    CSelectChildVersion children(0, versions);
    struct Check {
        int columns, widened;
    };
    // Builds a step for a dialog with the given number of columns. Growing the window by 30 by 20
    // must widen each column by 30 / columns (15 each for two, 10 each for three) and move OK
    // right by 30. Shrinking by 40 below the opening size must be held at the opening size.
    const auto widen = [](int columns) {
        return [columns] {
            const SIZE opened = WindowSize();
            std::vector<int> before;
            for (int c = 0; c < columns; ++c) before.push_back(ColumnWidth(c));
            RECT okBefore;
            GetWindowRect(Item(IDOK), &okBefore);
            // ASSERT inside the step lambda only leaves the step; Cancel is then never pressed.
            ASSERT_TRUE(platform::ResizeWindow(Active(), opened.cx + 30, opened.cy + 20));
            for (int c = 0; c < columns; ++c) EXPECT_EQ(ColumnWidth(c), before[c] + 30 / columns) << c;
            RECT okAfter;
            GetWindowRect(Item(IDOK), &okAfter);
            EXPECT_EQ(okAfter.left - okBefore.left, 30);
            // The result is not checked, because the dialog's minimum size rule decides what size
            // it ends at.
            platform::ResizeWindow(Active(), opened.cx - 40, opened.cy - 40);
            const SIZE now = WindowSize();
            EXPECT_GE(now.cx, opened.cx);
            EXPECT_GE(now.cy, opened.cy);
            // Cancel ends the dialog so that RunAlone returns and the next dialog can run.
            Press(IDCANCEL);
        };
    };
    RunAlone(list, {widen(2)});
    RunAlone(children, {[] {
                            // Three columns sharing the list's width; Clear only with a version chosen.
                            EXPECT_EQ(Cell(0, 0), u"A");
                            EXPECT_EQ(Cell(1, 2), u"F");
                            EXPECT_FALSE(songtest::Enabled(IDC_CLEAR_VERSION));
                            RECT client;
                            GetClientRect(Item(IDC_SELECTION_LIST), &client);
                            // At opening each of the three columns gets a third of the client
                            // width, rounded down. For example, a client width of 301 gives 100.
                            EXPECT_EQ(ColumnWidth(0), (client.right - client.left) / 3);
                        },
                        widen(3)});
}

// More versions than the list shows: the columns, sized to the client width after filling, share
// the room beside the vertical bar, so no sideways bar comes and the last column ends in view.
TEST_F(SongSelection, ManyVersionsFitBesideTheVerticalBarWithoutASidewaysBar) {
    // Forty rows are more than the list shows at once, so the vertical bar must appear.
    constexpr int kVersions = 40;
    std::vector<ChildVersion> versions;
    // Rows with no text draw only the window colour, so any other colour along the bottom comes
    // from a sideways bar.
    for (int i = 0; i < kVersions; ++i) versions.push_back({500 + i, "", "", ""});  // no text: the rows are plain window colour
    CSelectChildVersion children(0, versions);
    RunAlone(children, {[] {
        const HWND list = Item(IDC_SELECTION_LIST);
        RECT window, client, dialog;
        GetWindowRect(list, &window);
        GetClientRect(list, &client);
        GetWindowRect(Active(), &dialog);
        POINT origin{0, 0};
        ClientToScreen(list, &origin);
        // edge is the border thickness: the distance from the window's left edge to its client
        // origin. bar is the system scroll bar width, used here as the thickness of both strips.
        const int edge = origin.x - window.left, bar = GetSystemMetrics(SM_CXVSCROLL);
        // The list inside its edge, in the dialog's picture.
        const RECT box{window.left + edge - dialog.left, window.top + edge - dialog.top, window.right - edge - dialog.left,
                       window.bottom - edge - dialog.top};
        // The strip on the right where the vertical bar is drawn, in dialog picture coordinates.
        const RECT rightStrip{box.right - bar, box.top, box.right, box.bottom};
        // The bottom strip stops a bar's width short of the right edge, so the corner beside the
        // vertical bar is not counted.
        const RECT bottomStrip{box.left, box.bottom - bar, box.right - bar, box.bottom};
        const auto shot = testpixels::Snapshot(Active());
        EXPECT_GT(shot.Count(rightStrip, GetSysColor(COLOR_3DLIGHT)), 0) << "the vertical bar shows";
        // Every pixel of the strip, width times bar, must be the window colour. A single pixel of
        // another colour fails the check.
        EXPECT_EQ(shot.Count(bottomStrip, GetSysColor(COLOR_WINDOW)), (bottomStrip.right - bottomStrip.left) * bar)
            << "nothing but rows along the bottom: no sideways bar";
        // The client rectangle starts at 0, so client.right is the client width. The three column
        // widths together must fit inside it.
        EXPECT_LE(ColumnWidth(0) + ColumnWidth(1) + ColumnWidth(2), client.right) << "the last column's right edge";
        Press(IDCANCEL);
    }});
}

TEST_F(SongSelection, ANoteShowsItsLinesEnterAddsOneAndSaveHandsBackCrLf) {
    // The note arrives with bare LF line breaks.
    CSongNotesDlg notes("first line\nsecond line");
    std::string shown;
    const INT_PTR end = RunAlone(notes, {[&] {
                                             shown = ItemTextOf(IDC_NOTE);
                                             SetFocus(Item(IDC_NOTE));
                                             // Setting the selection start and end both to the
                                             // text length puts the caret after the last
                                             // character, so Enter starts a third line.
                                             const int end = GetWindowTextLengthW(Item(IDC_NOTE));
                                             SendMessageW(Item(IDC_NOTE), EM_SETSEL, static_cast<WPARAM>(end), end);
                                             platform::PressKey(VK_RETURN);
                                             platform::TypeText(u"third");
                                         },
                                         [] { Press(IDC_NOTE_SAVE); }});
    // The edit shows CRLF breaks where the note had LF.
    EXPECT_EQ(shown, "first line\r\nsecond line");
    EXPECT_EQ(end, IDOK);
    // Save hands back the edit text with CRLF breaks, including the one Enter added.
    EXPECT_EQ(notes.Note(), "first line\r\nsecond line\r\nthird");
    // Cancel must leave the note as it was given.
    CSongNotesDlg cancelled("kept");
    EXPECT_EQ(RunAlone(cancelled, {[] { Press(IDCANCEL); }}), IDCANCEL);
    EXPECT_EQ(cancelled.Note(), "kept");
}

// Pictures -------------------------------------------------------------------------------------

class SongSnapshots : public songtest::DirectDialogTest {
protected:
    // Appends two steps after the caller's steps: one takes a PNG of the active dialog and one
    // closes it. The dialog runs owned by the fixture's host window. CheckedSnapshotPng's returned
    // text must be empty, and the file must exist and not be empty.
    template <class Dialog>
    void Snapshot(Dialog& dialog, const char* name, Steps before = {}) {
        const auto dir = testsupport::BuildBinDir().parent_path() / "artifacts" / "song_dialogs";
        std::filesystem::create_directories(dir);
        const auto path = dir / name;
        // Removing any earlier file means the existence check can only pass on a file this run
        // wrote.
        std::filesystem::remove(path);
        // Starts non-empty so that a run which never reaches the snapshot step still fails.
        std::string check = "no snapshot taken";
        before.push_back([&] { check = platform::CheckedSnapshotPng(Active(), path); });
        // The close is posted, not sent, so it is handled after the snapshot step returns.
        before.push_back([] { PostMessageW(Active(), WM_CLOSE, 0, 0); });
        songtest::RunSteps(host_.hwnd, [&] { return dialog.DoModal(host_.hwnd); }, std::move(before));
        EXPECT_EQ(check, "") << name;
        EXPECT_TRUE(std::filesystem::exists(path) && std::filesystem::file_size(path) > 0) << name;
    }
};

TEST_F(SongSnapshots, EveryDialogAtItsTemplateSize) {
    CPickListDlg layoutOne(service_, Inputs("The Harbour Band", "Northern Lights", 1));
    Snapshot(layoutOne, "picklist_101_layout1.png");
    CPickListDlg layoutTwo(service_, Inputs("Dusty Miles", "Open Road", 2));
    Snapshot(layoutTwo, "picklist_101_layout2.png");
    auto prompt = Inputs("Dusty Miles", "Open Road", 1);
    // Prompt mode with the prompt "Open Road" must label the Keep button "Keep as Open Road".
    prompt.promptMode = true;
    prompt.prompt = "Open Road";
    prompt.formatId = 2;
    prompt.enableGoBack = true;
    prompt.enableSkipForSession = true;
    CPickListDlg locked(service_, std::move(prompt));
    Snapshot(locked, "picklist_101_prompt_format.png", {[] { EXPECT_EQ(ItemTextOf(IDC_KEEP), "Keep as Open Road"); }});
    UnknownInputs in;
    in.artistCaption = "Artist";
    in.titleCaption = "Title";
    CPickListUnknownDlg unknown(service_, std::move(in));
    Snapshot(unknown, "unknown_element_105.png");
    const SongResult songs = Songs();
    CSelectArtistTitle list(songs);
    Snapshot(list, "select_artist_title_104.png");
    std::vector<ChildVersion> versions = {{501, "The Harbour Band", "Northern Lights (Radio Edit)", "Radio Edit"},
                                          {502, "The Harbour Band", "Northern Lights (Album Version)", "Album"}};
    // 501 is the first version's id, so the picture shows a dialog with a chosen version.
    CSelectChildVersion children(501, versions);
    Snapshot(children, "select_child_version_219.png");
    CSongNotesDlg notes("Fades early on most stations.\nCheck the long edit.");
    Snapshot(notes, "song_notes_218.png");
}

}  // namespace
