// The song dialogs while they are open under the host: property puts reaching the open dialog,
// playback keys reaching the host, a service that stops meanwhile, and both plug-ins loaded in
// one process keeping their own dialog templates.
#include "song_dialog_fixture.h"
#include "wintime.h"

namespace {

using namespace songchooser;
using songtest::ItemTextOf;
using songtest::Press;
using songtest::SongDialogTest;
using uitest::Item;

// DATE counts days, so one second is 1/86400 of a day.
constexpr double kSecond = 1.0 / 86400.0;

// The puts run on the GUI thread inside the dialog's modal loop, where the workstation's timers
// make them while a dialog is open.
using SongDialogLive = SongDialogTest;

TEST_F(SongDialogLive, HostPutsReachTheOpenDialog) {
    LONG action = 0, id = 0;
    // Calls a put member through a member pointer on song_ and expects each put to return S_OK.
    const auto put = [this](auto member, auto value) { EXPECT_EQ((song_->*member)(value), S_OK); };
    const HRESULT hr = Run(
        [&] { return song_->SelectElement(&action, &id); },
        {[&] {
             EXPECT_TRUE(songtest::Enabled(IDOK));
             EXPECT_FALSE(songtest::Shown(IDC_HINT));
             // Titling off disables OK and Junk and shows the hint, while Spot stays enabled.
             put(&ISonitrakPickList::put_EnableTitling, VARIANT_FALSE);
             EXPECT_FALSE(songtest::Enabled(IDOK));
             EXPECT_FALSE(songtest::Enabled(IDC_JUNK));
             EXPECT_TRUE(songtest::Enabled(IDC_SPOT));
             EXPECT_TRUE(songtest::Shown(IDC_HINT));
             put(&ISonitrakPickList::put_EnableChange, VARIANT_FALSE);
             EXPECT_FALSE(songtest::Enabled(IDC_SPOT));
             put(&ISonitrakPickList::put_EnableTitling, VARIANT_TRUE);
             EXPECT_FALSE(songtest::Enabled(IDOK));  // change is still off
             // OK is enabled again only once Titling and Change are both on, and then the hint
             // hides.
             put(&ISonitrakPickList::put_EnableChange, VARIANT_TRUE);
             EXPECT_TRUE(songtest::Enabled(IDOK));
             EXPECT_FALSE(songtest::Shown(IDC_HINT));
         },
         [&] {
             struct Case {
                 LONG region;
                 double time;
                 const char* shown;
             } cases[] = {{0, 65 * kSecond, "01:05"}, {1, 65 * kSecond, "+01:05"}, {-1, -65 * kSecond, "-01:05"},
                          {5, 65 * kSecond, ""},     {0, 61 * 60 * kSecond, "01:00"}};
             // Region 0 shows 65 seconds as "01:05". Region 1 adds '+', and region -1 with a
             // negative time shows '-'. Region 5 shows nothing, and 61 minutes shows "01:00", not
             // "61:00".
             for (const Case& c : cases) {
                 put(&ISonitrakPickList::put_PlaybackRegionDescription, c.region);
                 put(&ISonitrakPickList::put_ElementTime, c.time);
                 EXPECT_EQ(ItemTextOf(IDC_ELEMENT_TIME), c.shown) << c.region << " " << c.time;
             }
             // The broadcast time is day 46000 plus 10:30:15.
             const DATE broadcast = 46000.0 + (10 * 3600 + 30 * 60 + 15) * kSecond;
             put(&ISonitrakPickList::put_BroadcastTime, broadcast);
             SYSTEMTIME time{};
             VariantTimeToSystemTime(broadcast, &time);
             char16_t expected[64] = {};
             // The expected text is formatted with the same user-default locale call, so the check
             // holds in any locale.
             GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &time, nullptr, expected, 64);
             EXPECT_EQ(ItemTextOf(IDC_BROADCAST_TIME), platform::Utf16ToUtf8(expected));
         },
         [] {
             SetFocus(Item(IDC_LOWER_NAME));
             // Numpad 4 pressed in a name field goes to the host as WM_APP+8 with wParam -15.
             platform::PressKey(VK_NUMPAD4);
         },
         [] { Press(IDCANCEL); }});
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(action, -1);
    bool skipped = false;
    for (const auto& received : host_.log)
        if (received.message == WM_APP + 8) skipped = static_cast<long>(received.wParam) == -15;
    EXPECT_TRUE(skipped);
}

TEST_F(SongDialogLive, TheUnknownDialogTakesTheLabelsToo) {
    LONG action = 0, id = 0;
    VARIANT_BOOL fingerprint = VARIANT_FALSE;
    Run([&] { return song_->CreateElementForUnknown(VARIANT_FALSE, &action, &fingerprint, &id); },
        {[&] {
             // The labels are put without checking their results, and they must still show in the
             // unknown-element dialog's own time field.
             song_->put_PlaybackRegionDescription(1);
             song_->put_ElementTime(65 * kSecond);
             song_->put_EnableChange(VARIANT_FALSE);
             EXPECT_EQ(ItemTextOf(IDC_UNKNOWN_ELEMENT_TIME), "+01:05");
             EXPECT_FALSE(songtest::Enabled(IDC_JUNK));
             EXPECT_FALSE(songtest::Enabled(IDC_OK_CREATE_FP));
         },
         [] { Press(IDCANCEL); }});
    EXPECT_EQ(action, -1);
}

TEST_F(SongDialogLive, AStoppedServiceLeavesTheDialogUsableWithoutABox) {
    LONG action = 0, id = 0;
    // The cursor from before the run is compared later to show that no changed cursor is left
    // behind after the failed request.
    HCURSOR before = GetCursor();
    const HRESULT hr = Run([&] { return song_->SelectElement(&action, &id); },
                           {[&] {
                                // The peer is destroyed before typing, so the search that typing
                                // starts hits a closed port.
                                peer_.Shutdown();
                                songtest::TypeInto(IDC_UPPER_NAME, "Du");
                            },
                            [&] {
                                EXPECT_EQ(ItemTextOf(IDC_UPPER_NAME), "Du");
                                EXPECT_EQ(GetCursor(), before);
                                songtest::SetItem(IDC_CODE, "MILEOR01");
                            },
                            [] { Press(IDC_ARTIST_CONTAINS); }, [] { Press(IDC_SHOW_ALL_ARTISTS); },
                            [] { Press(IDCANCEL); }});
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(action, -1);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(SongDialogLive, BothPlugInsKeepTheirOwnTemplates) {
    // The spot plug-in is registered and created by its version-independent ProgID in the same
    // process as the song plug-in.
    ASSERT_EQ(songtest::Regsvr("libspotchooser.so"), 0);
    CLSID spotClass{};
    ASSERT_EQ(CLSIDFromProgID(kSpotsPickListVersionIndependentProgId, &spotClass), S_OK);
    ISonitrakPickList* spot = nullptr;
    ASSERT_EQ(CoCreateInstance(spotClass, nullptr, CLSCTX_INPROC_SERVER, IID_ISonitrakPickList, reinterpret_cast<void**>(&spot)),
              S_OK);
    BSTR user = SysAllocString(u"reviewer");
    // Only the user name and the host window are set on the spot plug-in; its result is not
    // checked.
    spot->InitParameter(user, static_cast<LONG>(reinterpret_cast<LONG_PTR>(host_.hwnd)));
    SysFreeString(user);
    LONG action = 0, id = 0;
    VARIANT_BOOL fingerprint = VARIANT_FALSE;
    std::string spotCaption, songCaption, listCaption, okText;
    bool songList = false;
    Run([&] { return spot->CreateElementForUnknown(VARIANT_FALSE, &action, &fingerprint, &id); },
        {[&] { spotCaption = songtest::TextOf(uitest::Active()); },
         [] { PostMessageW(uitest::Active(), WM_CLOSE, 0, 0); }});
    Run([&] { return song_->CreateElementForUnknown(VARIANT_FALSE, &action, &fingerprint, &id); },
        {[&] {
             songCaption = songtest::TextOf(uitest::Active());
             okText = ItemTextOf(IDC_OK_CREATE_FP);
             songtest::AutoMatch(false);
             songtest::SetItem(IDC_UPPER_NAME, "Harbour");
         },
         [] { Press(IDC_ARTIST_CONTAINS); },
         [&] {
             listCaption = songtest::TextOf(uitest::Active());
             // Item finding a selection list shows that the list opened over the song dialog is
             // the song template's own.
             songList = Item(IDC_SELECTION_LIST) != nullptr;
             Press(IDCANCEL);
         },
         [] { Press(IDCANCEL); }});
    // The spot object is released before the checks so that a failed expectation cannot leave it
    // alive.
    spot->Release();
    EXPECT_EQ(spotCaption, "Select Spot");
    EXPECT_EQ(songCaption, "Select Song");
    EXPECT_EQ(okText, "OK: Create &FP");
    EXPECT_EQ(listCaption, "Please select from the list below");
    EXPECT_TRUE(songList);
    EXPECT_EQ(action, -1);
}

}  // namespace
