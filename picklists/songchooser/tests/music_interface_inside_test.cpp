// The song object from inside (its sources compiled into the test): the junk-prompt flag that
// InitParameter reads, the format list, and the puts that reach an open dialog.
#include <gtest/gtest.h>

#include "MusicInterface.h"
#include "music_service_fixture.h"

namespace {

using songchooser::CMusicInterface;
using songchooser::OpenSongDialog;

struct RecordingDialog final : OpenSongDialog {
    std::vector<std::string> calls;
    void SetTitling(LONG titling, LONG change) override {
        calls.push_back("titling " + std::to_string(titling) + " " + std::to_string(change));
    }
    void SetPlaybackRegion(LONG description) override { calls.push_back("region " + std::to_string(description)); }
    void SetBroadcastTime(DATE) override { calls.push_back("broadcast"); }
    void SetElementTime(DATE) override { calls.push_back("element"); }
};

class SongObjectInside : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        ASSERT_EQ(CComObject<CMusicInterface>::CreateInstance(&song_), S_OK);
        song_->AddRef();
        song_->put_wsSite(_bstr_t(peer_.Site().c_str()));
        song_->put_wsUserName(_bstr_t(u"reviewer"));
        song_->put_wsPassword(_bstr_t(u"demo-password"));
    }
    void TearDown() override {
        if (song_) song_->Release();
        CoUninitialize();
    }

    songtest::MusicServiceFixture peer_;
    CComObject<CMusicInterface>* song_ = nullptr;
};

TEST_F(SongObjectInside, JunkPromptFlagAndFormatsFromInitParameter) {
    struct Case {
        const char* value;  // nullptr: no such parameter
        bool prompt;
    } cases[] = {{"0", false}, {"1", true}, {"-1", true}, {nullptr, false}, {"abc", false}, {"", false}, {"1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "missing");
        peer_.Db().Execute("DELETE FROM admin_parameters WHERE name = 'MPL_PromptOnJunkingUnknown'");
        if (c.value)
            peer_.Db().Execute("INSERT INTO admin_parameters(name, id, parameter_value) VALUES('MPL_PromptOnJunkingUnknown', 1, ?)",
                               {backend::Text(c.value)});
        EXPECT_EQ(song_->InitParameter(_bstr_t(u"reviewer"), 0), S_OK);
        EXPECT_EQ(song_->PromptOnJunkingUnknown(), c.prompt);
        ASSERT_EQ(song_->Formats().size(), 3u);  // formats load whatever the flag read
        EXPECT_EQ(song_->Formats()[1].name, "News/Talk");
        EXPECT_EQ(song_->Formats()[1].id, 2);
    }
    // A failed call leaves the flag false too.
    song_->put_wsPassword(_bstr_t(u"wrong"));
    EXPECT_EQ(song_->InitParameter(_bstr_t(u"reviewer"), 0), S_OK);
    EXPECT_FALSE(song_->PromptOnJunkingUnknown());
    EXPECT_TRUE(song_->Formats().empty());
}

TEST_F(SongObjectInside, PutsReachTheOpenDialogOnlyWhenTheyChangeSomething) {
    RecordingDialog pickList, unknown;
    song_->put_EnableChange(0);  // no dialog: only stored
    song_->SetOpenUnknownDialog(&unknown);
    song_->put_EnableTitling(1);  // the value it holds: nothing reaches the dialog
    song_->put_EnableTitling(VARIANT_TRUE);
    song_->put_EnableChange(VARIANT_TRUE);
    song_->put_PlaybackRegionDescription(-1);
    song_->SetOpenPickListDialog(&pickList);  // the pick-list dialog goes first
    song_->put_BroadcastTime(1.5);
    song_->put_ElementTime(2.5);
    song_->SetOpenPickListDialog(nullptr);
    song_->SetOpenUnknownDialog(nullptr);
    EXPECT_EQ(unknown.calls, (std::vector<std::string>{"titling -1 0", "titling -1 -1", "region -1"}));
    EXPECT_EQ(pickList.calls, (std::vector<std::string>{"broadcast", "element"}));
    VARIANT_BOOL change = 0;
    song_->get_EnableChange(&change);
    EXPECT_EQ(change, VARIANT_TRUE);
}

}  // namespace
