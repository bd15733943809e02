// The song dialog's OK rules, child versions, song note and format list, and the unknown-element
// dialog's own ends, driven directly against the music service peer.
#include "music/music_service.h"
#include "song_direct_fixture.h"

namespace {

using namespace songchooser;
using songtest::DirectDialogTest;
using songtest::ItemTextOf;
using songtest::Press;
using songtest::SetItem;
using songtest::Steps;
using uitest::Item;

// The exact message box texts the dialog is expected to show; the cases below compare against
// them.
constexpr char kBlank[] = "Artist and Title cannot be blank.";
constexpr char kWarning[] = "The Artist or Title name begins with a non-typical character. Continue?";
constexpr char kFullPartial[] =
    "It is not permissible to change a full title to a partial title nor a partial title to a full title, in this mode.";
constexpr char kDuplicate[] =
    "This song (artist/title combination) already exists. You cannot create a duplicate of this. Use the song merge "
    "feature to use this song.";
constexpr char kNoPermission[] =
    "This user has not been given permission to create new titles. You must select from already existing titles.";

class SongOkRules : public DirectDialogTest {};

// Each case sets the starting names, the fieldEdit and title-creation flags, the names typed
// before OK and the answers queued for message boxes, then checks the end code, the boxes shown,
// the stored artist and how many exact GetSongsLike2 searches were made. An end of -1 means the
// dialog was still open after the steps. For example, "no permission, new" searches once, finds no
// "Dusty Miles"/"Nowhere" song and refuses it. "fields, case only" renames "Dusty Miles" to "dusty
// miles" and makes no search at all.
TEST_F(SongOkRules, EachRuleEndsOrExplains) {
    AddSong("Dusty Miles", "500 Off");
    struct Case {
        const char* name;
        std::string givenArtist, givenTitle;
        bool fieldEdit, titleCreation;
        std::string artist, title;
        std::vector<int> answers;
        INT_PTR end;
        std::vector<std::string> boxes;
        std::string storedArtist;
        size_t exactSearches;
    } cases[] = {
        {"normalised", "", "", false, true, "  Dusty   Miles \t", "Open Road", {}, IDOK, {}, "Dusty Miles", 0},
        {"leading 0 warns, Yes goes on", "", "", false, true, "Dusty Miles", "0pen Road", {IDYES}, IDOK, {kWarning}, "Dusty Miles", 0},
        {"leading 0 warns, No stays", "", "", false, true, "Dusty Miles", "0pen Road", {IDNO}, -1, {kWarning}, "Dusty Miles", 0},
        {"leading O does not warn", "", "", false, true, "Dusty Miles", "Open Road", {}, IDOK, {}, "Dusty Miles", 0},
        {"one name without a code", "", "", false, true, "Dusty Miles", "", {}, -1, {kBlank}, "Dusty Miles", 0},
        {"no names at all", "", "", false, false, "", "", {}, -1, {kBlank}, "", 0},
        {"no permission, unchanged", "Dusty Miles", "Open Road", false, false, "Dusty Miles", "Open Road", {}, IDOK, {}, "Dusty Miles", 0},
        {"no permission, existing", "", "", false, false, "\xc3\x89lise Martin", "Caf\xc3\xa9 au lait", {}, IDOK, {}, "\xc3\x89lise Martin", 1},
        {"no permission, new", "", "", false, false, "Dusty Miles", "Nowhere", {}, -1, {kNoPermission}, "Dusty Miles", 1},
        {"no permission, 50% literally", "", "", false, false, "Dusty Miles", "50% Off", {}, -1, {kNoPermission}, "Dusty Miles", 1},
        {"fields, partial to full", "Dusty Miles", "", true, true, "Dusty Miles", "Open Road", {}, -1, {kFullPartial}, "Dusty Miles", 0},
        {"fields, duplicate", "Dusty Miles", "Open Road", true, true, "The Harbour Band", "Northern Lights", {}, -1, {kDuplicate}, "The Harbour Band", 1},
        {"fields, new pair", "Dusty Miles", "Open Road", true, true, "Dusty Miles", "Open Road Again", {}, IDOK, {}, "Dusty Miles", 1},
        {"fields, case only", "Dusty Miles", "Open Road", true, true, "dusty miles", "OPEN ROAD", {}, IDOK, {}, "dusty miles", 0},
    };
    // Box records, queued answers and the peer's call log are reset for each case, so the counts
    // and texts that are checked belong to that case alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.clear();
        // Queued answers are used in order; any box beyond the queue gets the fixture's default
        // answer, Yes or OK.
        boxes_.answers = std::deque<int>(c.answers.begin(), c.answers.end());
        peer_.ForgetCalls();
        auto in = Inputs(c.givenArtist, c.givenTitle);
        in.fieldEdit = c.fieldEdit;
        in.enableTitleCreation = c.titleCreation;
        CPickListDlg dialog(service_, std::move(in));
        // Copied so the step lambdas capture plain strings by value.
        const std::string artist = c.artist, title = c.title;
        const INT_PTR end = Run(dialog, {[=] {
                                             // AutoMatch is off so setting the names triggers no
                                             // completion searches, which would change the typed
                                             // text and the call counts.
                                             songtest::AutoMatch(false);
                                             SetItem(IDC_UPPER_NAME, artist);
                                             SetItem(IDC_LOWER_NAME, title);
                                         },
                                         [] { Press(IDOK); }});
        EXPECT_EQ(end, c.end);
        std::vector<std::string> texts;
        for (const auto& box : boxes_) texts.push_back(platform::Utf16ToUtf8(box.text));
        EXPECT_EQ(texts, c.boxes);
        EXPECT_EQ(dialog.CurrentArtist(), c.storedArtist);
        // GetSongsLike2 is the exact search used for the permission and duplicate checks; 0 means
        // the rule was settled without asking the service.
        EXPECT_EQ(Count("GetSongsLike2"), c.exactSearches);
    }
}

// The peer is planned to answer GetSongsLike2 with an HTTP 500 and a plain-text body, so the
// duplicate check for a field rename cannot complete.
TEST_F(SongOkRules, ARenameWhoseDuplicateCheckCannotRunIsRefusedWithTheSearchsError) {
    music::PlanAnswer(peer_.Db(), "GetSongsLike2", 500, "text/plain", "down");
    auto in = Inputs("Dusty Miles", "Open Road");
    in.fieldEdit = true;
    CPickListDlg dialog(service_, std::move(in));
    const INT_PTR end = Run(dialog, {[] {
                                         songtest::AutoMatch(false);
                                         SetItem(IDC_UPPER_NAME, "The Harbour Band");
                                         SetItem(IDC_LOWER_NAME, "Northern Lights");
                                     },
                                     [] { Press(IDOK); }});
    EXPECT_EQ(end, -1);  // still open: nothing is renamed
    EXPECT_EQ(Count("GetSongsLike2"), 1u);
    ASSERT_EQ(boxes_.size(), 1u);
    const std::string text = platform::Utf16ToUtf8(boxes_[0].text);
    // rfind with position 0 tests whether the text starts with this prefix; the service's failure
    // text is expected after the blank line.
    EXPECT_EQ(text.rfind("The song was not renamed: whether another song already has this artist and title could not be "
                         "checked.\n\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("Database lookup failure"), std::string::npos) << text;
    // The refusal is an error box with only an OK button, so no answer can push the rename
    // through.
    EXPECT_EQ(boxes_[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
}

// With title creation off, OK runs the exact search; the typed _ and % must reach the service
// bracketed so they match only themselves.
TEST_F(SongOkRules, TheExactSearchEscapesWhatItSends) {
    auto in = Inputs();
    in.enableTitleCreation = false;
    CPickListDlg dialog(service_, std::move(in));
    Run(dialog, {[] {
                     songtest::AutoMatch(false);
                     SetItem(IDC_UPPER_NAME, "A_b");
                     SetItem(IDC_LOWER_NAME, "50% Off");
                 },
                 [] { Press(IDOK); }, [] { Press(IDCANCEL); }});
    // The peer's "500 Off" by the same artist does not match the literal %.
    EXPECT_EQ(Sent("GetSongsLike2", "titleName"), "50[%] Off");
    // The exact flag is sent as the string "true".
    EXPECT_EQ(Sent("GetSongsLike2", "exact"), "true");
    EXPECT_EQ(Sent("GetSongsLike2", "artistName"), "A[_]b");
}

// Starts with track map 501 chosen and walks through the Versions list. Picking row 1 gives 502
// with its Album label. Clear sets 0, and at 0 the list's Clear button is disabled. A code look-up
// that fills the same names keeps 501. Typing into the title drops the choice to 0 and disables
// Versions, because the changed names have no versions.
TEST_F(SongOkRules, ChildVersionsShowPickClearAndFollowTheNames) {
    auto in = Inputs("The Harbour Band", "Northern Lights");
    in.audioTrackMapId = 501;
    CPickListDlg dialog(service_, std::move(in));
    LONG afterClear = -1;
    bool clearEnabledAtZero = true;
    const INT_PTR end = Run(
        dialog,
        {[] {
             // Leaving the artist field with AutoMatch would search for the band's songs first.
             songtest::AutoMatch(false);
             // The version text joins artist, title with its version name, and the version label
             // with " - ".
             EXPECT_EQ(ItemTextOf(IDC_VERSION), "The Harbour Band - Northern Lights (Radio Edit) - Radio Edit");
             EXPECT_TRUE(songtest::Enabled(IDC_VERSIONS));
             Press(IDC_VERSIONS);
         },
         [] {
             HWND list = Item(IDC_SELECTION_LIST);
             EXPECT_EQ(songtest::TextOf(uitest::Active()), "Select Child Version");
             // Row 1, column 2 of the child version list holds the version label.
             EXPECT_EQ(picklists::ListCellText(list, 1, 2), u"Album");
             picklists::SelectListItem(list, 1);
             Press(IDOK);
         },
         [&] {
             EXPECT_EQ(dialog.AudioTrackMapId(), 502);
             EXPECT_EQ(ItemTextOf(IDC_VERSION), "The Harbour Band - Northern Lights (Album Version) - Album");
             Press(IDC_VERSIONS);
         },
         [] { Press(IDC_CLEAR_VERSION); },
         [&] {
             afterClear = dialog.AudioTrackMapId();
             EXPECT_EQ(ItemTextOf(IDC_VERSION), "");
             Press(IDC_VERSIONS);
         },
         [&] {
             // Read inside the reopened list, when the id has just been cleared to 0.
             clearEnabledAtZero = songtest::Enabled(IDC_CLEAR_VERSION);
             picklists::SelectListItem(Item(IDC_SELECTION_LIST), 0);
             Press(IDOK);
         },
         // A code look-up that fills the names keeps the choice; typing drops it and reloads the list.
         [] { SetItem(IDC_CODE, "HARBNL01"); },
         [] { Press(IDOK); },  // the code's first song in the list of two
         [&] {
             // Row 0 was picked before the code look-up, and the id stayed 501 after the look-up
             // filled the names again.
             EXPECT_EQ(dialog.AudioTrackMapId(), 501);
             songtest::AutoMatch(false);
             SetFocus(Item(IDC_LOWER_NAME));
             // A start of -1 removes any selection, so the typed "!" changes the title instead of
             // replacing selected text.
             SendMessageW(Item(IDC_LOWER_NAME), EM_SETSEL, static_cast<WPARAM>(-1), -1);
             platform::TypeText(u"!");
         },
         [&] {
             EXPECT_EQ(dialog.AudioTrackMapId(), 0);
             EXPECT_EQ(ItemTextOf(IDC_VERSION), "");
             EXPECT_FALSE(songtest::Enabled(IDC_VERSIONS));  // no versions of the new names
             SetItem(IDC_LOWER_NAME, "Northern Lights");
         },
         [] { Press(IDOK); }});
    EXPECT_EQ(end, IDOK);
    EXPECT_EQ(afterClear, 0);
    EXPECT_FALSE(clearEnabledAtZero);
    EXPECT_EQ(dialog.AudioTrackMapId(), 0);
}

// In field-edit mode the Versions button is disabled and the service is never asked for child
// versions.
TEST_F(SongOkRules, FieldEditListsNoVersions) {
    auto in = Inputs("The Harbour Band", "Northern Lights");
    in.fieldEdit = true;
    CPickListDlg dialog(service_, std::move(in));
    Run(dialog, {[] { EXPECT_FALSE(songtest::Enabled(IDC_VERSIONS)); }, [] { Press(IDCANCEL); }});
    EXPECT_EQ(Count("GetChildVersionsForArtistAndTitle"), 0u);
}

// The Research button opens the note. Saving it unchanged leaves NoteChanged false, while saving
// new text sets it. Changing the names throws away the unsaved note and loads the note of the new
// names, which is empty for "Dusty Miles"/"Open Road". Going back and saving again leaves the note
// changed when OK ends the dialog.
TEST_F(SongOkRules, TheNoteIsKeptOnlyWhenChangedAndDroppedWithTheNames) {
    auto in = Inputs("The Harbour Band", "Northern Lights");
    CPickListDlg dialog(service_, std::move(in));
    std::string shown;
    Run(dialog, {[] {
                     songtest::AutoMatch(false);
                     EXPECT_EQ(ItemTextOf(IDC_ADD_RESEARCH), "Research");
                     Press(IDC_ADD_RESEARCH);
                 },
                 [&] {
                     shown = ItemTextOf(IDC_NOTE);
                     Press(IDC_NOTE_SAVE);  // unchanged
                 },
                 [&] {
                     EXPECT_FALSE(dialog.NoteChanged());
                     Press(IDC_ADD_RESEARCH);
                 },
                 [] {
                     SetItem(IDC_NOTE, "Fades early.\r\nCheck the long edit.");
                     Press(IDC_NOTE_SAVE);
                 },
                 [&] {
                     EXPECT_TRUE(dialog.NoteChanged());
                     // New names drop the unsaved note and load theirs.
                     songtest::AutoMatch(false);
                     SetItem(IDC_UPPER_NAME, "Dusty Miles");
                     SetItem(IDC_LOWER_NAME, "Open Road");
                 },
                 [&] {
                     EXPECT_FALSE(dialog.NoteChanged());
                     EXPECT_EQ(dialog.Note(), "");
                     SetItem(IDC_UPPER_NAME, "The Harbour Band");
                     SetItem(IDC_LOWER_NAME, "Northern Lights");
                     Press(IDC_ADD_RESEARCH);
                 },
                 [] {
                     SetItem(IDC_NOTE, "Fades early.\r\nCheck the long edit.");
                     Press(IDC_NOTE_SAVE);
                 },
                 [] { Press(IDOK); }});
    EXPECT_EQ(shown, "Fades early on most stations.");
    EXPECT_TRUE(dialog.NoteChanged());
    EXPECT_EQ(dialog.Note(), "Fades early.\r\nCheck the long edit.");
}

// The three formats are given unsorted and must be listed alphabetically. Each case preselects by
// id and checks what FormatId hands back after the given button. Id 2 preselects "News/Talk" and
// gives 2 even after Cancel. Id 9 is in no entry, so nothing is selected and -1 comes back,
// whether Cancel or Skip for Session ends the dialog.
TEST_F(SongOkRules, TheFormatListIsSortedPreselectsByIdAndGivesMinusOneWithoutASelection) {
    struct Case {
        LONG formatId;
        int buttonEnd;
        LONG handedBack;
        std::string selected;
    } cases[] = {{2, IDCANCEL, 2, "News/Talk"}, {9, IDCANCEL, -1, ""}, {9, IDC_SKIP_FOR_SESSION, -1, ""}, {3, IDOK, 3, "Country"}};
    for (const Case& c : cases) {
        auto in = Inputs();
        in.formatId = c.formatId;
        // Turned on so IDC_SKIP_FOR_SESSION can end the third case.
        in.enableSkipForSession = true;
        CPickListDlg dialog(service_, std::move(in));
        std::vector<std::string> order;
        std::string selected = "<none>";
        Run(dialog, {[&] {
                         HWND list = Item(IDC_FORMAT);
                         EXPECT_TRUE(songtest::Shown(IDC_FORMAT));
                         EXPECT_TRUE(songtest::Shown(IDC_FORMAT_LABEL));
                         const auto count = SendMessageW(list, CB_GETCOUNT, 0, 0);
                         for (LRESULT i = 0; i < count; ++i) {
                             // 64 UTF-16 units are enough for the longest name here, "Adult
                             // Contemporary".
                             char16_t text[64] = {};
                             SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                             order.push_back(platform::Utf16ToUtf8(text));
                         }
                         const auto at = SendMessageW(list, CB_GETCURSEL, 0, 0);
                         // CB_GETCURSEL returns CB_ERR when no item is selected, which is recorded
                         // as an empty selection.
                         selected = at == CB_ERR ? "" : order[static_cast<std::size_t>(at)];
                     },
                     [&] { Press(c.buttonEnd); }});
        EXPECT_EQ(order, (std::vector<std::string>{"Adult Contemporary", "Country", "News/Talk"}));
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(dialog.FormatId(), c.handedBack);
    }
    // Built with Inputs() alone, so formatId and skip-for-session stay at their defaults; the
    // format, skip and go-back controls are hidden and FormatId reads 0.
    CPickListDlg none(service_, Inputs());
    Run(none, {[] {
                   EXPECT_FALSE(songtest::Shown(IDC_FORMAT));
                   EXPECT_FALSE(songtest::Shown(IDC_SKIP_FOR_SESSION));
                   EXPECT_FALSE(songtest::Shown(IDC_GO_BACK));
               },
               [] { Press(IDCANCEL); }});
    EXPECT_EQ(none.FormatId(), 0);
}

// Layout 3 is neither 1 nor 2. The labels keep their "&Artist:" and "&Title:" text, the given
// artist is not shown in the upper edit, and the state reads "Not Titled".
TEST_F(SongOkRules, AnUnknownLayoutKeepsTheLabelsAndSetsNoFocus) {
    CPickListDlg dialog(service_, Inputs("Dusty Miles", "Open Road", 3));
    Run(dialog, {[] {
                     EXPECT_EQ(ItemTextOf(IDC_UPPER_LABEL), "&Artist:");
                     EXPECT_EQ(ItemTextOf(IDC_LOWER_LABEL), "&Title:");
                     EXPECT_EQ(ItemTextOf(IDC_UPPER_NAME), "");
                     EXPECT_EQ(ItemTextOf(IDC_STATE), "Not Titled");
                 },
                 [] { Press(IDCANCEL); }});
}

// The unknown-element dialog ------------------------------------------------------------------

class SongUnknownDialog : public DirectDialogTest {
protected:
    // Both captions are always set; the two flags choose whether new titles may be created and
    // whether Junk asks for confirmation.
    UnknownInputs In(bool titleCreation = true, bool promptOnJunking = false) {
        UnknownInputs in;
        in.artistCaption = "Artist";
        in.titleCaption = "Title";
        in.enableTitleCreation = titleCreation;
        in.promptOnJunking = promptOnJunking;
        return in;
    }
};

// Enter in the title edit ends with IDOK and a fingerprint requested. The OK-without-fingerprint
// button also ends with IDOK but without one. The typed title is kept in both cases.
TEST_F(SongUnknownDialog, EnterEndsWithAFingerprintAndWithoutFpWithout) {
    for (bool enter : {true, false}) {
        CPickListUnknownDlg dialog(service_, In());
        const INT_PTR end = Run(dialog, {[] {
                                             songtest::AutoMatch(false);
                                             SetItem(IDC_UPPER_NAME, "Dusty Miles");
                                             SetItem(IDC_LOWER_NAME, "Open Road");
                                         },
                                         [enter] {
                                             if (enter) {
                                                 SetFocus(Item(IDC_LOWER_NAME));
                                                 platform::PressKey(VK_RETURN);
                                             } else {
                                                 Press(IDC_OK_WITHOUT_FP);
                                             }
                                         }});
        EXPECT_EQ(end, IDOK);
        EXPECT_EQ(dialog.CreateFingerprint(), enter);
        EXPECT_EQ(dialog.CurrentTitle(), "Open Road");
    }
}

// With promptOnJunking on, the first Junk is answered Cancel and must leave the dialog open. The
// second is answered OK and ends it with IDC_JUNK. OnShown checks that the host had already
// received WM_APP + 6 when the confirmation box appeared.
TEST_F(SongUnknownDialog, JunkPausesTheHostBeforeAskingAndCancelKeepsTheDialog) {
    CPickListUnknownDlg dialog(service_, In(true, true));
    bool pausedBeforeTheQuestion = false;
    boxes_.OnShown([&](const uitest::ShownBox&) { pausedBeforeTheQuestion = !host_.Messages(WM_APP + 6, WM_APP + 6).empty(); });
    boxes_.answers = {IDCANCEL, IDOK};
    bool openAfterCancel = false;
    const INT_PTR end = Run(dialog, {[] { Press(IDC_JUNK); },
                                     [&] {
                                         // The active window is still a live window other than the
                                         // host, so the dialog survived the cancelled junk.
                                         openAfterCancel = IsWindow(uitest::Active()) && uitest::Active() != host_.hwnd;
                                         Press(IDC_JUNK);
                                     }});
    EXPECT_EQ(end, IDC_JUNK);
    EXPECT_TRUE(pausedBeforeTheQuestion);
    EXPECT_TRUE(openAfterCancel);
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(platform::Utf16ToUtf8(boxes_[0].text), "Are you sure you wish to junk this piece?");
    EXPECT_EQ(platform::Utf16ToUtf8(boxes_[0].caption), "Confirmation");
}

// Without title creation, typed names make Create Fingerprint show the permission box and keep the
// dialog open (-1). With both names left empty, the same button ends with IDOK.
TEST_F(SongUnknownDialog, WithoutPermissionNamesAreRefusedAndNothingIsTheUntitledSuspect) {
    CPickListUnknownDlg refused(service_, In(false));
    EXPECT_EQ(Run(refused, {[] {
                                songtest::AutoMatch(false);
                                SetItem(IDC_UPPER_NAME, "Dusty Miles");
                                SetItem(IDC_LOWER_NAME, "Open Road");
                            },
                            [] { Press(IDC_OK_CREATE_FP); }}),
              -1);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(platform::Utf16ToUtf8(boxes_[0].text),
              "Permission to create new titles is needed to title music unknowns. You may create an untitled suspect.");
    CPickListUnknownDlg suspect(service_, In(false));
    EXPECT_EQ(Run(suspect, {[] { Press(IDC_OK_CREATE_FP); }}), IDOK);
}

// With titling off, both OK buttons and the name edits are disabled, while Junk stays on and focus
// starts on the AutoMatch control. A posted IDOK, the command Enter sends, leaves the dialog open.
// SetTitling(1, 0) keeps OK-without-fingerprint and Spot disabled, while SetTitling(1, 1) enables
// them and the names.
TEST_F(SongUnknownDialog, TitlingSwitchesTheOkButtonsNamesJunkAndSpot) {
    auto in = In();
    in.enableTitling = false;
    CPickListUnknownDlg dialog(service_, std::move(in));
    Run(dialog, {[] {
                     EXPECT_FALSE(songtest::Enabled(IDC_OK_CREATE_FP));
                     EXPECT_FALSE(songtest::Enabled(IDC_UPPER_NAME));
                     EXPECT_TRUE(songtest::Enabled(IDC_JUNK));
                     EXPECT_EQ(GetFocus(), Item(IDC_AUTOMATCH));
                     // Enter cannot title while the OK buttons are off.
                     PostMessageW(uitest::Active(), WM_COMMAND, IDOK, 0);
                 },
                 [&] {
                     EXPECT_TRUE(IsWindow(uitest::Active()));
                     dialog.SetTitling(1, 0);
                     EXPECT_FALSE(songtest::Enabled(IDC_OK_WITHOUT_FP));
                     EXPECT_FALSE(songtest::Enabled(IDC_SPOT));
                     dialog.SetTitling(1, 1);
                     EXPECT_TRUE(songtest::Enabled(IDC_OK_WITHOUT_FP));
                     EXPECT_TRUE(songtest::Enabled(IDC_LOWER_NAME));
                 },
                 [] { Press(IDCANCEL); }});
}

}  // namespace

namespace {

using SongCaptions = songtest::DirectDialogTest;

// Buttons take their captions from the service's music_config rows. Spot and Show All Titles use
// the configured text. The artist-contains row is empty, so that button keeps its own "A&rtist
// Contains". Title Contains has no row and keeps "T&itle Contains".
TEST_F(SongCaptions, ConfiguredNamesCaptionTheButtonsAndEmptyOnesKeepTheirText) {
    peer_.Db().Execute("INSERT INTO music_config(name, value) VALUES('music_picklist_spot_button_name', 'Co&mmercial'), "
                       "('artist_contains_field_name', ''), ('show_all_titles_field_name', 'All Songs')");
    songchooser::CPickListDlg dialog(service_, Inputs());
    Run(dialog, {[] {
                     EXPECT_EQ(ItemTextOf(songchooser::IDC_SPOT), "Co&mmercial");
                     EXPECT_EQ(ItemTextOf(songchooser::IDC_SHOW_ALL_TITLES), "All Songs");
                     EXPECT_EQ(ItemTextOf(songchooser::IDC_ARTIST_CONTAINS), "A&rtist Contains");
                     EXPECT_EQ(ItemTextOf(songchooser::IDC_TITLE_CONTAINS), "T&itle Contains");
                 },
                 [] { Press(IDCANCEL); }});
}

}  // namespace
