// The merge dialogs: headers per mode, the keep buttons and when OK can be pressed, the spot
// master chosen by Enter or double click, and candidates shorter than the columns.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "logdesk/dialogs/MergeDialogs.h"
#include "dialog_test_support.h"
#include "list_cells.h"
#include "pixels.h"
#include "ui_platform.h"

namespace {

// Each candidate carries flag 1 and extra 77, so a test can see these copied unchanged into the
// kept choice.
MergeChoice Candidate(std::int32_t id, std::int32_t count, std::vector<CStringW> values, std::vector<CStringW> names) {
    MergeChoice choice;
    choice.flag = 1;
    choice.titleId = id;
    choice.itemCount = count;
    choice.extra = 77;
    choice.values = std::move(values);
    choice.names = std::move(names);
    return choice;
}

// The first two names head the NF list's columns and the two HL names head the HL list's, as the
// header cases show.
const std::vector<CStringW> kSongNames{u"Artist", u"Title", u"HL Artist", u"HL Title"};

// Ids 10 and 11 have 3 and 5 STIDs. Their texts differ slightly, so every cell shows which
// candidate was kept.
std::vector<MergeChoice> Songs() {
    return {Candidate(10, 3, {u"Abba", u"Waterloo", u"ABBA", u"Waterloo"}, kSongNames),
            Candidate(11, 5, {u"Abba.", u"Waterlo", u"ABBA", u"Waterloo!"}, kSongNames)};
}

HWND Item(const CDialog& d, int id) { return GetDlgItem(d.m_hWnd, id); }
bool On(const CDialog& d, int id) { return IsWindowEnabled(Item(d, id)) != FALSE; }
// BM_CLICK makes the button act as if clicked, so the dialog's own handlers run, and OK or Cancel
// ends the dialog.
void Press(const CDialog& d, int id) { SendMessageW(Item(d, id), BM_CLICK, 0, 0); }

// LVM_GETNEXTITEM searches from index -1, the start, for the first selected row; it returns -1
// when none is selected.
int Selected(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)); }

// Index -1 applies the state to every row, so SelectRow(list, -1) clears selection and focus
// everywhere; any other row becomes both selected and focused.
void SelectRow(HWND list, int row) {
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = row >= 0 ? state.stateMask : 0;
    SendMessageW(list, LVM_SETITEMSTATE, row >= 0 ? row : static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
}

std::u16string Caption(HWND window) {
    char16_t text[128] = {};
    GetWindowTextW(window, text, 128);
    return text;
}

// Each mode gets its own modal run. The lambda queued with RunWhenIdle checks the shown dialog and
// then ends it with IDCANCEL, so DoModal returns.
TEST(MergeMusic, HeadersCaptionAndRadiosPerMode) {
    Bounded([&] {
        struct Case {
            bool artist, title;
            const char16_t* caption;
            std::vector<std::u16string> candidates, nf, hl;
            bool radiosOn;
        };
        // In a one-sided mode every column except the merged one gets this suffix, the HL list has
        // no columns at all, and the delete and keep-HL radios are disabled.
        const std::u16string nm = u" (Not Merged)";
        const Case cases[] = {
            {false, false, u"Song Merge Dialog", {u"TitleID", u"# of STIDs", u"Artist", u"Title", u"HL Artist", u"HL Title"},
             {u"TitleID", u"# of STIDs", u"Artist", u"Title"}, {u"TitleID", u"# of STIDs", u"HL Artist", u"HL Title"}, true},
            {true, false, u"Artist Merge Dialog",
             {u"TitleID", u"# of STIDs", u"Artist", u"Title" + nm, u"HL Artist" + nm, u"HL Title" + nm},
             {u"TitleID", u"# of STIDs", u"Artist", u"Title" + nm}, {}, false},
            {false, true, u"Title Merge Dialog",
             {u"TitleID", u"# of STIDs", u"Artist" + nm, u"Title", u"HL Artist" + nm, u"HL Title" + nm},
             {u"TitleID", u"# of STIDs", u"Artist" + nm, u"Title"}, {}, false},
        };
        for (const Case& c : cases) {
            const std::vector<MergeChoice> songs = Songs();
            CMergeMusicTitlesDlg dialog(nullptr, c.artist, c.title, songs);
            platform::RunWhenIdle([&] {
                SCOPED_TRACE(testing::Message() << "artist " << c.artist << " title " << c.title);
                EXPECT_EQ(Caption(dialog.m_hWnd), c.caption);
                EXPECT_EQ(listcells::Headings(Item(dialog, IDC_MERGE_CANDIDATES)), c.candidates);
                EXPECT_EQ(listcells::Headings(Item(dialog, IDC_MERGE_NF_LIST)), c.nf);
                EXPECT_EQ(listcells::Headings(Item(dialog, IDC_MERGE_HL_LIST)), c.hl);
                EXPECT_EQ(On(dialog, IDC_MERGE_DELETE), c.radiosOn);
                EXPECT_EQ(On(dialog, IDC_MERGE_DONT_DELETE), c.radiosOn);
                EXPECT_EQ(On(dialog, IDC_MERGE_KEEP_HL), c.radiosOn);
                // Song mode starts with delete checked, and the one-sided modes with don't-delete,
                // which their disabled radios cannot change.
                EXPECT_EQ(IsDlgButtonChecked(dialog.m_hWnd, c.radiosOn ? IDC_MERGE_DELETE : IDC_MERGE_DONT_DELETE), BST_CHECKED);
                EXPECT_EQ(GetFocus(), Item(dialog, IDC_MERGE_CANDIDATES));
                EXPECT_EQ(Selected(Item(dialog, IDC_MERGE_CANDIDATES)), 0);
                // The NF list holds one empty row before anything is kept, which is why the tests
                // read row 0 of it.
                EXPECT_EQ(SendMessageW(Item(dialog, IDC_MERGE_NF_LIST), LVM_GETITEMCOUNT, 0, 0), 1);
                // OK is off at the start even with row 0 selected; only keeping a candidate can
                // turn it on.
                EXPECT_FALSE(On(dialog, IDOK));
                dialog.EndDialog(IDCANCEL);
            });
            EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        }
    });
}

TEST(MergeMusic, ArtistModeKeepsNfAloneThenOk) {
    Bounded([&] {
        const std::vector<MergeChoice> songs = Songs();
        CMergeMusicTitlesDlg dialog(nullptr, true, false, songs);
        platform::RunWhenIdle([&] {
            SelectRow(Item(dialog, IDC_MERGE_CANDIDATES), 1);
            // Artist mode needs only the NF side, so keeping candidate 11 there is enough to
            // enable OK.
            Press(dialog, IDC_MERGE_KEEP_NF);
            HWND nf = Item(dialog, IDC_MERGE_NF_LIST);
            EXPECT_EQ(listcells::CellText(nf, 0, 0), u"11");
            EXPECT_EQ(listcells::CellText(nf, 0, 1), u"5");
            EXPECT_EQ(listcells::CellText(nf, 0, 2), u"Abba.");
            EXPECT_EQ(listcells::CellText(nf, 0, 3), u"");  // an artist merge keeps the artist only
            EXPECT_TRUE(On(dialog, IDOK));
            Press(dialog, IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        // 1 is don't-delete, the choice artist mode starts with; delete gives 0, as the spots test
        // shows.
        EXPECT_EQ(dialog.m_deleteChoice, 1);
        EXPECT_EQ(dialog.m_keptNF.titleId, 11);
        // The whole candidate is kept: flag, extra and all four values and names survive, although
        // the list shows only the artist.
        EXPECT_EQ(dialog.m_keptNF.extra, 77);
        EXPECT_EQ(dialog.m_keptNF.flag, 1);
        EXPECT_EQ(dialog.m_keptNF.values.size(), 4u);
        EXPECT_EQ(dialog.m_keptNF.names.size(), 4u);
    });
}

TEST(MergeMusic, SongModeNeedsBothSidesWithARowSelected) {
    Bounded([&] {
        const std::vector<MergeChoice> songs = Songs();
        CMergeMusicTitlesDlg dialog(nullptr, false, false, songs);
        platform::RunWhenIdle([&] {
            HWND candidates = Item(dialog, IDC_MERGE_CANDIDATES);
            // Clearing the selection makes both keep buttons do nothing, so the NF row stays empty
            // and OK stays off.
            SelectRow(candidates, -1);
            Press(dialog, IDC_MERGE_KEEP_NF);  // nothing selected: nothing happens
            Press(dialog, IDC_MERGE_KEEP_HL);
            EXPECT_EQ(listcells::CellText(Item(dialog, IDC_MERGE_NF_LIST), 0, 0), u"");
            EXPECT_FALSE(On(dialog, IDOK));
            SelectRow(candidates, 0);
            // Song mode needs both sides, so keeping row 0 on the NF side alone still leaves OK
            // disabled.
            Press(dialog, IDC_MERGE_KEEP_NF);
            EXPECT_FALSE(On(dialog, IDOK));
            SelectRow(candidates, 1);
            Press(dialog, IDC_MERGE_KEEP_HL);
            EXPECT_TRUE(On(dialog, IDOK));
            // The HL row shows candidate 11's HL values, ABBA and Waterloo!, not its plain artist
            // and title.
            HWND hl = Item(dialog, IDC_MERGE_HL_LIST);
            EXPECT_EQ(listcells::CellText(hl, 0, 0), u"11");
            EXPECT_EQ(listcells::CellText(hl, 0, 2), u"ABBA");
            EXPECT_EQ(listcells::CellText(hl, 0, 3), u"Waterloo!");
            Press(dialog, IDC_MERGE_DONT_DELETE);
        });
        // Enter is pressed in a later idle callback, and the next one checks that the dialog is
        // still open before pressing OK.
        platform::RunWhenIdle([] { platform::PressKey(VK_RETURN); });  // Enter does not close it
        platform::RunWhenIdle([&] {
            EXPECT_TRUE(IsWindow(dialog.m_hWnd));
            Press(dialog, IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        // 1 because don't-delete was pressed before OK.
        EXPECT_EQ(dialog.m_deleteChoice, 1);
        // NF kept row 0 (id 10) and HL kept row 1 (id 11), each from the row selected when its
        // button was pressed.
        EXPECT_EQ(dialog.m_keptNF.titleId, 10);
        EXPECT_EQ(dialog.m_keptHL.titleId, 11);
    });
}

// The lower lists are one row high, their columns sized to their client width: the kept row
// shows there, with no sideways bar over it.
TEST(MergeMusic, TheKeptRowShowsInItsOneRowList) {
    Bounded([&] {
        const std::vector<MergeChoice> songs = Songs();
        CMergeMusicTitlesDlg dialog(nullptr, false, false, songs);
        platform::RunWhenIdle([&] {
            SelectRow(Item(dialog, IDC_MERGE_CANDIDATES), 1);
            Press(dialog, IDC_MERGE_KEEP_NF);
            HWND kept = Item(dialog, IDC_MERGE_NF_LIST);
            ASSERT_EQ(listcells::CellText(kept, 0, 2), u"Abba.");
            // Selecting the kept row draws it in the highlight colour, which the pixel count below
            // looks for.
            SelectRow(kept, 0);
            // The row's band across the client width, in the list's window coordinates.
            const POINT cell = listcells::CellPoint(kept, 0, 0);
            RECT client, window;
            GetClientRect(kept, &client);
            GetWindowRect(kept, &window);
            POINT origin{0, 0};
            ClientToScreen(kept, &origin);
            // dx and dy are the border offsets from window to client coordinates. The band is set
            // in window coordinates, six pixels tall just under the hit point and as wide as the
            // client area.
            const LONG dx = origin.x - window.left, dy = origin.y - window.top;
            const RECT band{dx, dy + cell.y + 1, dx + client.right, dy + cell.y + 7};
            const int area = (band.right - band.left) * (band.bottom - band.top);
            // More than nine tenths of the band must be highlight, because a sideways scroll bar
            // over the single row would cover it. A client 200 pixels wide gives an area of 1200,
            // which needs over 1080 highlight pixels.
            EXPECT_GT(testpixels::Snapshot(kept).Count(band, GetSysColor(COLOR_HIGHLIGHT)), area * 9 / 10) << "a bar hides the kept row";
            Press(dialog, IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    });
}

TEST(MergeSpots, EnterOrDoubleClickMakesTheMaster) {
    Bounded([&] {
        const std::vector<CStringW> names{u"Account", u"Parent", u"Class"};
        const std::vector<MergeChoice> spots{Candidate(40, 2, {u"Acme", u"Acme Inc", u"Retail"}, names),
                                             Candidate(41, 9, {u"ACME"}, names)};  // fewer values than columns
        {
            CMergeSpotTitlesDlg dialog(nullptr, spots);
            platform::RunWhenIdle([&] {
                EXPECT_EQ(Caption(dialog.m_hWnd), u"Spots Merge Dialog");
                EXPECT_EQ(listcells::Headings(Item(dialog, IDC_MERGE_MASTER)),
                          (std::vector<std::u16string>{u"TitleID", u"# of STIDs", u"Account", u"Parent", u"Class"}));
                // The master list is a disabled display, filled only by Enter or a double click on
                // a candidate.
                EXPECT_FALSE(On(dialog, IDC_MERGE_MASTER));
                // Spots start with delete checked, so m_deleteChoice ends at 0.
                EXPECT_EQ(IsDlgButtonChecked(dialog.m_hWnd, IDC_MERGE_DELETE), BST_CHECKED);
                // Candidate 41 has one value; the columns past it stay empty rather than failing,
                // as the master row shows below.
                EXPECT_EQ(listcells::CellText(Item(dialog, IDC_MERGE_CANDIDATES), 1, 2), u"ACME");
                SelectRow(Item(dialog, IDC_MERGE_CANDIDATES), -1);
                platform::PressKey(VK_RETURN);  // no row: nothing, and the dialog stays
            });
            platform::RunWhenIdle([&] {
                EXPECT_TRUE(IsWindow(dialog.m_hWnd));
                EXPECT_FALSE(On(dialog, IDOK));
                SelectRow(Item(dialog, IDC_MERGE_CANDIDATES), 1);
                // Enter with row 1 selected copies it into the master list and enables OK, but the
                // dialog stays open.
                platform::PressKey(VK_RETURN);
            });
            platform::RunWhenIdle([&] {
                EXPECT_TRUE(IsWindow(dialog.m_hWnd));
                EXPECT_TRUE(On(dialog, IDOK));
                HWND master = Item(dialog, IDC_MERGE_MASTER);
                EXPECT_EQ(listcells::CellText(master, 0, 0), u"41");
                EXPECT_EQ(listcells::CellText(master, 0, 2), u"ACME");
                EXPECT_EQ(listcells::CellText(master, 0, 3), u"");
                platform::PressKey(VK_RETURN);  // OK is enabled now, and Enter still does not close it
            });
            platform::RunWhenIdle([&] {
                EXPECT_TRUE(IsWindow(dialog.m_hWnd));
                Press(dialog, IDOK);
            });
            EXPECT_EQ(dialog.DoModal(), IDOK);
            EXPECT_EQ(dialog.m_deleteChoice, 0);
            EXPECT_EQ(dialog.m_master.titleId, 41);
        }
        {
            CMergeSpotTitlesDlg dialog(nullptr, spots);
            platform::RunWhenIdle([&] {
                HWND list = Item(dialog, IDC_MERGE_CANDIDATES);
                // A WM_NOTIFY with NM_DBLCLK from the candidates list goes straight to the dialog,
                // as a double click would send it. With row 0 selected from the start, candidate
                // 40 becomes the master and is still set after Cancel.
                NMHDR header{list, IDC_MERGE_CANDIDATES, static_cast<UINT>(NM_DBLCLK)};
                SendMessageW(dialog.m_hWnd, WM_NOTIFY, IDC_MERGE_CANDIDATES, reinterpret_cast<LPARAM>(&header));
                EXPECT_TRUE(On(dialog, IDOK));
                Press(dialog, IDCANCEL);
            });
            EXPECT_EQ(dialog.DoModal(), IDCANCEL);
            EXPECT_EQ(dialog.m_master.titleId, 40);  // the first row was selected
        }
    });
}

TEST(MergeBoth, NoCandidatesOrNoNames) {
    Bounded([&] {
        const std::vector<MergeChoice> none;
        // This candidate has values but no names, so the candidates list shows only its two fixed
        // columns.
        const std::vector<MergeChoice> nameless{Candidate(5, 1, {u"x", u"y"}, {})};
        for (const auto* candidates : {&none, &nameless}) {
            CMergeSpotTitlesDlg spots(nullptr, *candidates);
            platform::RunWhenIdle([&] {
                // With no candidates nothing is selected; with one, row 0 is selected from the
                // start.
                EXPECT_EQ(Selected(Item(spots, IDC_MERGE_CANDIDATES)), candidates->empty() ? -1 : 0);
                // The master list still holds its one empty row whether or not there are
                // candidates.
                EXPECT_EQ(SendMessageW(Item(spots, IDC_MERGE_MASTER), LVM_GETITEMCOUNT, 0, 0), 1);
                EXPECT_EQ(listcells::Headings(Item(spots, IDC_MERGE_CANDIDATES)).size(), 2u);
                EXPECT_FALSE(On(spots, IDOK));
                Press(spots, IDCANCEL);
            });
            EXPECT_EQ(spots.DoModal(), IDCANCEL);

            CMergeMusicTitlesDlg music(nullptr, false, false, *candidates);
            platform::RunWhenIdle([&] {
                EXPECT_EQ(SendMessageW(Item(music, IDC_MERGE_NF_LIST), LVM_GETITEMCOUNT, 0, 0), 1);
                EXPECT_EQ(SendMessageW(Item(music, IDC_MERGE_HL_LIST), LVM_GETITEMCOUNT, 0, 0), 1);
                Press(music, IDC_MERGE_KEEP_NF);
                Press(music, IDC_MERGE_KEEP_HL);
                // The keep buttons enable OK only when there is a row to keep; with no candidates
                // they do nothing.
                EXPECT_EQ(On(music, IDOK), !candidates->empty());
                Press(music, IDCANCEL);
            });
            EXPECT_EQ(music.DoModal(), IDCANCEL);
        }
    });
}

}  // namespace
