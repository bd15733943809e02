// How each song dialog member ends: the out values written or left, AudioTrackMapID, the last
// song id, and what the music service was asked, for every way a reviewer can end the dialog.
#include "music/music_service.h"
#include "song_dialog_fixture.h"

namespace {

using namespace songchooser;
using songtest::Press;
using songtest::SetItem;
using songtest::SongDialogTest;
using songtest::Steps;

// Every out field of Outcome starts at this value, so a field still holding 99 was never written
// by the member.
constexpr LONG kUnset = 99;

// Names typed with AutoMatch off, so that only the ending speaks to the service.
std::function<void()> Names(std::string artist, std::string title) {
    // The names are captured by value because the step runs later, inside the modal loop, after
    // Names has returned.
    return [artist, title] {
        songtest::AutoMatch(false);
        SetItem(IDC_UPPER_NAME, artist);
        SetItem(IDC_LOWER_NAME, title);
    };
}

struct Outcome {
    // hr starts as E_FAIL so that a run which never assigns it cannot pass as S_OK.
    HRESULT hr = E_FAIL;
    LONG action = kUnset, formatId = kUnset, id = kUnset;
    // 7 is neither VARIANT_TRUE nor VARIANT_FALSE, so any write to fingerprint shows.
    VARIANT_BOOL fingerprint = 7;
};

enum class Member { Edit, EditWithFormat, PromptWithFormat, EditFields, Unknown };

class SongEndings : public SongDialogTest {
protected:
    Outcome RunMember(Member member, Steps steps) {
        Outcome o;
        // The prompt string must outlive the whole modal run, so it is freed only after Run
        // returns.
        BSTR prompt = SysAllocString(u"Jingle");
        o.hr = Run(
            [&] {
                switch (member) {
                // Every member works on element 1, and the format members pass format 2, which is
                // the value the table expects back when a format is written.
                case Member::Edit: return song_->EditElement(1, &o.action, &o.id);
                case Member::EditWithFormat: return song_->EditElementWithFormat(1, 2, &o.action, &o.formatId, &o.id);
                case Member::PromptWithFormat:
                    return song_->PromptEditElementWithFormat(1, 2, prompt, &o.action, &o.formatId, &o.id);
                case Member::EditFields: return song_->EditElementFields(1, &o.action);
                case Member::Unknown: return song_->CreateElementForUnknown(VARIANT_FALSE, &o.action, &o.fingerprint, &o.id);
                }
                return E_FAIL;
            },
            std::move(steps));
        SysFreeString(prompt);
        return o;
    }
    LONG TrackMap() {
        // -7 stays if get_AudioTrackMapID writes nothing.
        LONG value = -7;
        song_->get_AudioTrackMapID(&value);
        return value;
    }
    // The last song id, as the next dialog's WM_APP+100 shows it: its artist, or "" for none.
    std::string LastSongArtist() {
        std::string artist = "<not read>";
        LONG action = 0, id = 0;
        // Sending WM_APP+100 makes the dialog show the last song in the upper name field. Pressing
        // Cancel then ends this dialog as a Skip, which changes the last song, so reading it twice
        // gives different answers.
        Run([&] { return song_->SelectElement(&action, &id); },
            {[] { SendMessageW(uitest::Active(), WM_APP + 100, 0, 0); },
             [&] { artist = songtest::ItemTextOf(IDC_UPPER_NAME); }, [] { Press(IDCANCEL); }});
        return artist;
    }
};

TEST_F(SongEndings, EveryEndOfEveryMember) {
    // These puts enable the Skip for Session and Go Back buttons so that their cases can press
    // them.
    song_->put_EnableSkipForSession(VARIANT_TRUE);
    song_->put_EnableGoBack(VARIANT_TRUE);
    // The close box is reached by posting WM_CLOSE, which the table expects to end with action -2.
    const auto close = [] { PostMessageW(uitest::Active(), WM_CLOSE, 0, 0); };
    const auto change = [] { Press(IDC_CHANGE); };
    // The table pairs each ending with its action: OK 7, Skip and Keep -1, Junk 1, Spot 2, Skip
    // for Session -3, Go Back -4, close -2. OK after a code gives 5 with one name and 3 with none.
    // An id of -1 means "a new id", and kUnset means "not written".
    struct Case {
        const char* name;
        Member member;
        Steps steps;
        LONG action, id, formatId;
        // OK with new names, Junk from the edit members, and Spot after Change reset the track map
        // to 0. Every other ending leaves the 77.
        LONG trackMap;  // after the run, starting from 77
        std::vector<std::string> songCalls;  // the calls after the dialog's own
    } cases[] = {
        {"edit, OK with new names", Member::Edit, {Names("Nova", "Skyline"), [] { Press(IDOK); }}, 7, -1, kUnset, 0,
         {"get_all_matches_for_artist_and_title", "get_all_matches_for_artist", "get_all_matches_for_title",
          "insert_artist_and_title"}},
        {"edit, OK unchanged", Member::Edit, {[] { songtest::AutoMatch(false); }, [] { Press(IDOK); }}, 7, 1, kUnset, 77,
         {"get_all_matches_for_artist_and_title"}},
        {"edit, OK with one name after a code", Member::Edit,
         {[] { SetItem(IDC_CODE, "MILEOR01"); }, [] { SetItem(IDC_LOWER_NAME, ""); }, [] { Press(IDOK); }}, 5, -1, kUnset, 0,
         {"get_all_matches_for_artist_and_title", "get_all_matches_for_artist", "get_all_matches_for_title",
          "insert_artist_and_title"}},
        {"edit, OK with no names after a code", Member::Edit,
         {[] { SetItem(IDC_CODE, "MILEOR01"); }, Names("", ""), [] { Press(IDOK); }}, 3, 0, kUnset, 0, {}},
        {"edit, Skip", Member::Edit, {[] { Press(IDCANCEL); }}, -1, 0, kUnset, 77, {}},
        {"edit, Junk", Member::Edit, {[] { Press(IDC_JUNK); }}, 1, 0, kUnset, 0, {}},
        {"edit, Spot", Member::Edit, {[] { Press(IDC_SPOT); }}, 2, 0, kUnset, 0, {}},
        {"edit, Skip for Session", Member::Edit, {[] { Press(IDC_SKIP_FOR_SESSION); }}, -3, 0, kUnset, 77, {}},
        {"edit, Go Back", Member::Edit, {[] { Press(IDC_GO_BACK); }}, -4, 0, kUnset, 77, {}},
        {"edit, close box", Member::Edit, {close}, -2, 0, kUnset, 77, {}},
        {"format, Skip writes the format", Member::EditWithFormat, {[] { Press(IDCANCEL); }}, -1, 0, 2, 77, {}},
        {"format, Go Back leaves it", Member::EditWithFormat, {[] { Press(IDC_GO_BACK); }}, -4, 0, kUnset, 77, {}},
        {"format, Junk leaves it", Member::EditWithFormat, {[] { Press(IDC_JUNK); }}, 1, 0, kUnset, 0, {}},
        {"format, close box", Member::EditWithFormat, {close}, -2, 0, kUnset, 77, {}},
        {"prompt, Keep", Member::PromptWithFormat, {[] { Press(IDC_KEEP); }}, -1, 0, 2, 77, {}},
        {"prompt, Change then Spot", Member::PromptWithFormat, {change, [] { Press(IDC_SPOT); }}, 2, 0, kUnset, 0, {}},
        {"prompt, Change then OK", Member::PromptWithFormat, {change, [] { songtest::AutoMatch(false); }, [] { Press(IDOK); }},
         7, 1, 2, 77, {"get_all_matches_for_artist_and_title"}},
        {"fields, OK renamed", Member::EditFields, {Names("The Harbour Band", "Northern Lights II"), [] { Press(IDOK); }}, 7,
         kUnset, kUnset, 77, {"get_all_matches_for_artist", "get_all_matches_for_title", "edit_artist_and_title"}},
        {"fields, Skip", Member::EditFields, {[] { Press(IDCANCEL); }}, -1, kUnset, kUnset, 77, {}},
        {"unknown, OK with both", Member::Unknown, {Names("Dusty Miles", "Open Road"), [] { Press(IDC_OK_CREATE_FP); }}, 7,
         3, kUnset, 77, {"get_songID_for_artist_and_title"}},
        {"unknown, Skip", Member::Unknown, {[] { Press(IDCANCEL); }}, -1, 0, kUnset, 77, {}},
        {"unknown, Junk", Member::Unknown, {[] { Press(IDC_JUNK); }}, 1, 0, kUnset, 77, {}},
        {"unknown, Spot", Member::Unknown, {[] { Press(IDC_SPOT); }}, 2, 0, kUnset, 77, {}},
        {"unknown, close box", Member::Unknown, {close}, -2, 0, kUnset, 77, {}},
    };
    // The loop takes each case by non-const reference because its steps are changed and then moved
    // out.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting the track map and the recorded calls before each case keeps one case's effects
        // out of the next.
        song_->put_AudioTrackMapID(77);
        peer_.ForgetCalls();
        // Without AutoMatch, leaving the name fields searches nothing and opens no list.
        c.steps.insert(c.steps.begin(), [] { songtest::AutoMatch(false); });
        const Outcome o = RunMember(c.member, std::move(c.steps));
        EXPECT_EQ(o.hr, S_OK);
        EXPECT_EQ(o.action, c.action);
        // A negative id in the table stands for any id the service created, which the check below
        // takes as greater than 8.
        if (c.id >= 0) {
            EXPECT_EQ(o.id, c.id);
        } else {
            EXPECT_GT(o.id, 8);  // a song the service made
        }
        // Only Skip on the format member, Keep, and Change then OK write format 2; every other
        // ending leaves kUnset.
        EXPECT_EQ(o.formatId, c.formatId);
        EXPECT_EQ(TrackMap(), c.trackMap);
        // Fingerprint is checked only when an unknown-element dialog ends without OK.
        if (c.member == Member::Unknown && c.action != 7) {
            EXPECT_EQ(o.fingerprint, VARIANT_FALSE);
        }
        // What was asked after the dialog's own searches, in order.
        std::vector<std::string> after;
        // Only song-writing and match operations pass the filter; every other recorded operation
        // is dropped. InsertUpdateSongNote and update_Pick_List_Preferences appear in no expected
        // list, so sending either would fail the case.
        for (const std::string& op : Operations())
            if (op.rfind("get_all_matches", 0) == 0 || op == "insert_artist_and_title" || op == "edit_artist_and_title" ||
                op == "get_songID_for_artist_and_title" || op == "InsertUpdateSongNote" || op == "update_Pick_List_Preferences")
                after.push_back(op);
        EXPECT_EQ(after, c.songCalls);
    }
}

TEST_F(SongEndings, TheLastSongIdFollowsTheEnd) {
    LONG action = 0, id = 0;
    // OK with AutoMatch off and the names unchanged returns element 3's own id, which makes it the
    // last song.
    Run([&] { return song_->EditElement(3, &action, &id); }, {[] { songtest::AutoMatch(false); }, [] { Press(IDOK); }});
    ASSERT_EQ(id, 3);
    EXPECT_EQ(LastSongArtist(), "Dusty Miles");
    // That Skip ended the dialog that showed it: no last song now, the next WM_APP+100 writes nothing.
    EXPECT_EQ(LastSongArtist(), "");
}

TEST_F(SongEndings, SelectElementWithNewNamesAsksForTheIdAndNeverInserts) {
    LONG action = 0, id = 0;
    ASSERT_EQ(Run([&] { return song_->SelectElement(&action, &id); }, {Names("Nova", "Skyline"), [] { Press(IDOK); }}),
              S_OK);
    // Action 7 is written as for an OK, and the id comes from the service's get_songID operation
    // rather than from an insert.
    EXPECT_EQ(action, 7);
    EXPECT_GT(id, 8);
    EXPECT_EQ(Count("get_songID_for_artist_and_title"), 1u);
    EXPECT_EQ(Count("insert_artist_and_title"), 0u);
    // The artist name goes out as the artist_1 parameter.
    EXPECT_EQ(Sent("get_songID_for_artist_and_title", "artist_1"), "Nova");
}

TEST_F(SongEndings, AFailedResolutionReportsAfterWritingTheActionAndKeepsTheLastSong) {
    // The same failure is checked once through SelectElement and once through
    // CreateElementForUnknown.
    for (const bool unknown : {false, true}) {
        SCOPED_TRACE(unknown ? "CreateElementForUnknown" : "SelectElement");
        LONG action = 0, id = 0;
        Run([&] { return song_->EditElement(3, &action, &id); }, {[] { songtest::AutoMatch(false); }, [] { Press(IDOK); }});
        ASSERT_EQ(id, 3);  // the last song: Dusty Miles
        // The failing answer is planned only after the EditElement run, so that run still succeeds
        // and sets the last song.
        music::PlanAnswer(peer_.Db(), "get_songID_for_artist_and_title", 500, "text/plain", "down");
        // Clearing both outputs shows that the failing run writes 7 to action and 0 to id.
        action = id = 0;
        VARIANT_BOOL fingerprint = VARIANT_FALSE;
        const HRESULT hr = Run(
            [&] {
                return unknown ? song_->CreateElementForUnknown(VARIANT_FALSE, &action, &fingerprint, &id)
                               : song_->SelectElement(&action, &id);
            },
            {Names("Nova", "Skyline"), [unknown] { Press(unknown ? IDC_OK_CREATE_FP : IDOK); }});
        EXPECT_TRUE(FAILED(hr));
        EXPECT_EQ(action, 7);
        EXPECT_EQ(id, 0);
        // find returning 0 checks that the error description starts with this text.
        EXPECT_TRUE(songtest::TakeError().description.find(u"Database lookup failure") == 0);
        // The failed lookup leaves the last song as it was before.
        EXPECT_EQ(LastSongArtist(), "Dusty Miles");
    }
}

}  // namespace
