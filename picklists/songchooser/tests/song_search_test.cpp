// Finding songs in the song dialogs as a reviewer does: AutoMatch completion while typing, the
// code look-up, the contains search and its list, with what the music service was asked.
#include "music/music_service.h"
#include "song_direct_fixture.h"

namespace {

using namespace songchooser;
using songtest::DirectDialogTest;
using songtest::ItemTextOf;
using songtest::Press;
using songtest::Selection;
using songtest::SetItem;
using songtest::TypeInto;
using uitest::Item;

using SongSearch = DirectDialogTest;

// Typing "abc" asks FindArtistLike only once, with the pattern "a%" built from the first letter.
// It completes to "abcdef" and selects the added part, characters 3 to 6. The next "d" is matched
// against the kept completion without a request, and the selection moves to 4 to 6.
TEST_F(SongSearch, AutoMatchCompletesFromTheServiceThenFromTheKeptCompletion) {
    AddSong("abcdef", "Song of Letters");
    CPickListDlg dialog(service_, Inputs());
    size_t afterAbc = 0, afterD = 0;
    Run(dialog, {[] { TypeInto(IDC_UPPER_NAME, "abc"); },
                 [&] {
                     afterAbc = Count("FindArtistLike");
                     EXPECT_EQ(ItemTextOf(IDC_UPPER_NAME), "abcdef");
                     EXPECT_EQ(Selection(IDC_UPPER_NAME), std::make_pair(3, 6));
                     platform::TypeText(u"d");
                 },
                 [&] {
                     afterD = Count("FindArtistLike");
                     EXPECT_EQ(ItemTextOf(IDC_UPPER_NAME), "abcdef");
                     EXPECT_EQ(Selection(IDC_UPPER_NAME), std::make_pair(4, 6));
                     // Typing in a name with AutoMatch empties the code edit.
                     EXPECT_EQ(ItemTextOf(IDC_CODE), "");
                 },
                 [] { Press(IDCANCEL); }});
    EXPECT_EQ(afterAbc, 1u);  // the first letter asked; the kept completion answered the others
    EXPECT_EQ(afterD, afterAbc);
    EXPECT_EQ(Sent("FindArtistLike", "name_1"), "a%");
}

// The first Backspace deletes the selected completion "def" and leaves "abc" without completing
// again; the second deletes a typed letter.
TEST_F(SongSearch, NoCompletionAfterBackspace) {
    AddSong("abcdef", "Song of Letters");
    CPickListDlg dialog(service_, Inputs());
    Run(dialog, {[] { TypeInto(IDC_UPPER_NAME, "abc"); }, [] { platform::PressKey(VK_BACK); },
                 [] { EXPECT_EQ(ItemTextOf(IDC_UPPER_NAME), "abc"); }, [] { platform::PressKey(VK_BACK); },
                 [] { EXPECT_EQ(ItemTextOf(IDC_UPPER_NAME), "ab"); }, [] { Press(IDCANCEL); }});
}

// Layout 2 swaps the captions, so the upper edit holds the title and completes through
// FindTitleLike only. CurrentArtist and CurrentTitle still come back by meaning, not by position.
TEST_F(SongSearch, LayoutTwoCompletesTheUpperEditWithTheTitles) {
    CPickListDlg dialog(service_, Inputs("", "", 2));
    Run(dialog, {[] {
                     EXPECT_EQ(ItemTextOf(IDC_UPPER_LABEL), "Title");
                     EXPECT_EQ(ItemTextOf(IDC_LOWER_LABEL), "Artist");
                     EXPECT_EQ(GetFocus(), Item(IDC_UPPER_NAME));
                     songtest::AutoMatch(true);
                     TypeInto(IDC_UPPER_NAME, "Ope");
                 },
                 [] {
                     EXPECT_EQ(ItemTextOf(IDC_UPPER_NAME), "Open Road");
                     songtest::AutoMatch(false);
                     SetItem(IDC_LOWER_NAME, "Dusty Miles");
                 },
                 [] { Press(IDOK); }});
    EXPECT_EQ(Count("FindTitleLike"), 1u);
    EXPECT_EQ(Count("FindArtistLike"), 0u);
    EXPECT_EQ(dialog.CurrentArtist(), "Dusty Miles");
    EXPECT_EQ(dialog.CurrentTitle(), "Open Road");
}

// The typed prefix is three characters but four UTF-8 bytes. The selection (3, 12) counts
// characters of "Élise Martin", not bytes.
TEST_F(SongSearch, ANonAsciiNameCompletesWithTheSelectionInCharacters) {
    CPickListDlg dialog(service_, Inputs());
    Run(dialog, {[] { TypeInto(IDC_UPPER_NAME, "\xc3\x89li"); },
                 [] {
                     EXPECT_EQ(ItemTextOf(IDC_UPPER_NAME), "\xc3\x89lise Martin");
                     EXPECT_EQ(Selection(IDC_UPPER_NAME), std::make_pair(3, 12));
                 },
                 [] { Press(IDCANCEL); }});
}

// Each of the five keystrokes sends a request, and index 4 picks the fifth, which carries the
// whole text. Every _, [, - and % is wrapped in brackets before the trailing % wildcard is added.
TEST_F(SongSearch, TypedWildcardsAreSentEscaped) {
    CPickListDlg dialog(service_, Inputs());
    Run(dialog, {[] { TypeInto(IDC_UPPER_NAME, "a_[-%"); }, [] { Press(IDCANCEL); }});
    EXPECT_EQ(Sent("FindArtistLike", "name_1", 4), "a[_][[][-][%]%");
}

// A seven-character code is looked up only on leaving the edit, and lower case still finds
// "SEVEN07". An eight-character code is looked up as soon as it is complete. The edit refuses a
// ninth character, and leaving afterwards sends no further LookUp, so the total is 2.
TEST_F(SongSearch, ACodeOfSevenLooksUpOnLeavingAndOneOfEightAtOnce) {
    AddSong("Seven Seas", "Septet", "SEVEN07");
    CPickListDlg dialog(service_, Inputs("", "", 0));
    size_t whileTyping = 0;
    Run(dialog, {[] { TypeInto(IDC_CODE, "seven07"); },
                 [&] {
                     whileTyping = Count("LookUp");
                     platform::PressKey(VK_TAB);
                 },
                 [&] {
                     EXPECT_EQ(Count("LookUp"), 1u);
                     EXPECT_EQ(ItemTextOf(IDC_UPPER_NAME), "Seven Seas");
                     SetItem(IDC_CODE, "");
                     TypeInto(IDC_CODE, "MILEOR01");
                 },
                 [] {
                     EXPECT_EQ(ItemTextOf(IDC_UPPER_NAME), "Dusty Miles");
                     EXPECT_EQ(ItemTextOf(IDC_LOWER_NAME), "Open Road");
                     // The code edit takes no ninth character.
                     platform::TypeText(u"9");
                 },
                 [] {
                     EXPECT_EQ(ItemTextOf(IDC_CODE), "MILEOR01");
                     platform::PressKey(VK_TAB);
                 },
                 [] { Press(IDCANCEL); }});
    EXPECT_EQ(whileTyping, 0u);
    EXPECT_EQ(Count("LookUp"), 2u);  // leaving after the eighth character asked nothing more
}

// HARBNL01 matches two rows, so a selection list opens. Cancelling it clears both names, including
// the ones the dialog was given.
TEST_F(SongSearch, SeveralRowsOpenTheListAndCancelEmptiesBothNames) {
    CPickListDlg dialog(service_, Inputs("Dusty Miles", "Open Road", 0));
    std::string listCaption;
    int rows = 0;
    Run(dialog, {[] { TypeInto(IDC_CODE, "HARBNL01"); },
                 [&] {
                     listCaption = songtest::TextOf(uitest::Active());
                     rows = picklists::ListItemCount(Item(IDC_SELECTION_LIST));
                     Press(IDCANCEL);
                 },
                 [] {
                     EXPECT_EQ(ItemTextOf(IDC_UPPER_NAME), "");
                     EXPECT_EQ(ItemTextOf(IDC_LOWER_NAME), "");
                 },
                 [] { Press(IDCANCEL); }});
    EXPECT_EQ(listCaption, "Please select from the list below");
    EXPECT_EQ(rows, 2);
}

// The first OK looks up the new code and fills the names instead of ending. Retyping the same code
// in lower case counts as unchanged, so the second OK ends with IDOK and LookUp stays at 1.
TEST_F(SongSearch, OkLooksUpANewCodeAndStaysOpenThenTheSameCodeInAnotherCaseEnds) {
    AddSong("Seven Seas", "Septet", "SEVEN07");
    CPickListDlg dialog(service_, Inputs("", "", 0));
    const INT_PTR end = Run(dialog, {[] {
                                         songtest::AutoMatch(false);
                                         TypeInto(IDC_CODE, "SEVEN07");
                                     },
                                     [] { PostMessageW(uitest::Active(), WM_COMMAND, IDOK, 0); },
                                     [] {
                                         EXPECT_EQ(ItemTextOf(IDC_UPPER_NAME), "Seven Seas");
                                         SetFocus(Item(IDC_CODE));
                                         SendMessageW(Item(IDC_CODE), EM_SETSEL, 0, -1);
                                         platform::TypeText(u"seven07");
                                     },
                                     [] { PostMessageW(uitest::Active(), WM_COMMAND, IDOK, 0); }});
    EXPECT_EQ(end, IDOK);
    EXPECT_EQ(Count("LookUp"), 1u);  // only OK looked the code up
}

// A LookUp that fails with HTTP 500 is reported by flashing the dialog caption exactly once,
// without any message box.
TEST_F(SongSearch, AFailedCodeLookUpFlashesTheCaptionOnce) {
    CPickListDlg dialog(service_, Inputs("", "", 0));
    music::PlanAnswer(peer_.Db(), "LookUp", 500, "text/plain", "down");
    HWND window = nullptr;
    Run(dialog, {[] {
                     songtest::AutoMatch(false);
                     SetItem(IDC_CODE, "NOSUCH1");
                 },
                 [&] {
                     window = uitest::Active();
                     PostMessageW(window, WM_COMMAND, IDOK, 0);
                 },
                 [&] { EXPECT_EQ(platform::FlashCount(window), 1u); }, [] { Press(IDCANCEL); }});
    EXPECT_TRUE(boxes_.empty());
}

// Title Contains wraps the text in % on both sides: "Caf" becomes "%Caf%", and the empty artist
// becomes "%%". A single match fills both names. Artist Contains with "Harbour" finds two songs
// and opens a list; cancelling it keeps the typed names.
TEST_F(SongSearch, ContainsSearchFillsOneMatchAndACancelledListKeepsTheNames) {
    CPickListDlg dialog(service_, Inputs());
    Run(dialog, {[] {
                     songtest::AutoMatch(false);
                     SetItem(IDC_LOWER_NAME, "Caf");
                 },
                 [] { Press(IDC_TITLE_CONTAINS); },
                 [] {
                     EXPECT_EQ(ItemTextOf(IDC_UPPER_NAME), "\xc3\x89lise Martin");
                     EXPECT_EQ(ItemTextOf(IDC_LOWER_NAME), "Caf\xc3\xa9 au lait");
                     SetItem(IDC_UPPER_NAME, "Harbour");
                     SetItem(IDC_LOWER_NAME, "");
                 },
                 [] { Press(IDC_ARTIST_CONTAINS); },
                 [] { Press(IDCANCEL); },  // the list of the band's two songs
                 [] { EXPECT_EQ(ItemTextOf(IDC_UPPER_NAME), "Harbour"); }, [] { Press(IDCANCEL); }});
    EXPECT_EQ(Sent("GetSongsLike", "titleName"), "%Caf%");
    EXPECT_EQ(Sent("GetSongsLike", "artistName"), "%%");
}

// With a title and no artist, Show All Artists sends the artist pattern "%" and the title
// unchanged. A single artist is written into the upper edit without opening a list.
TEST_F(SongSearch, ShowAllArtistsWithOneArtistFillsItWithoutAList) {
    CPickListDlg dialog(service_, Inputs());
    Run(dialog, {[] {
                     songtest::AutoMatch(false);
                     SetItem(IDC_LOWER_NAME, "Open Road");
                 },
                 [] { Press(IDC_SHOW_ALL_ARTISTS); },
                 [] { EXPECT_EQ(ItemTextOf(IDC_UPPER_NAME), "Dusty Miles"); }, [] { Press(IDCANCEL); }});
    EXPECT_EQ(Sent("FindAllArtistLikeForTitle", "artistName"), "%");
    EXPECT_EQ(Sent("FindAllArtistLikeForTitle", "titleName"), "Open Road");
}

// With lastSongId set to 2, sending the dialog WM_APP + 100 fills both names from that song.
TEST_F(SongSearch, TheLastSongFillsBothNames) {
    auto in = Inputs();
    in.lastSongId = 2;
    CPickListDlg dialog(service_, std::move(in));
    Run(dialog, {[] { SendMessageW(uitest::Active(), WM_APP + 100, 0, 0); },
                 [] {
                     EXPECT_EQ(ItemTextOf(IDC_UPPER_NAME), "\xc3\x89lise Martin");
                     EXPECT_EQ(ItemTextOf(IDC_LOWER_NAME), "Caf\xc3\xa9 au lait");
                 },
                 [] { Press(IDCANCEL); }});
}

}  // namespace
