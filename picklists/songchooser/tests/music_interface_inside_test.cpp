// The song object from inside (its sources compiled into the test): the junk-prompt flag that
// InitParameter reads, the format list, and the puts that reach an open dialog.
#include <gtest/gtest.h>

#include <stdexcept>

#include "MusicInterface.h"
#include "music_service_fixture.h"
#include "picklists/common/ErrorReport.h"

namespace {

using songchooser::CMusicInterface;
using songchooser::OpenSongDialog;

// Stands in for an open dialog: each setter the object calls is appended as text, so a test can
// compare the exact sequence that reached this dialog, values included. SetTitling records both
// arguments, titling first.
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
        // CreateInstance hands back the object with a reference count of zero, so this AddRef is
        // what TearDown's Release balances.
        ASSERT_EQ(CComObject<CMusicInterface>::CreateInstance(&song_), S_OK);
        song_->AddRef();
        song_->put_wsSite(_bstr_t(peer_.Site().c_str()));
        song_->put_wsUserName(_bstr_t(u"reviewer"));
        song_->put_wsPassword(_bstr_t(u"demo-password"));
    }
    void TearDown() override {
        // The object is released before CoUninitialize, while COM is still initialised on this
        // thread.
        if (song_) song_->Release();
        CoUninitialize();
    }

    songtest::MusicServiceFixture peer_;
    CComObject<CMusicInterface>* song_ = nullptr;
};

// Each case deletes the parameter row first, so it sees only its own value. "-1" prompts just as
// "1" does, while "abc", an empty value and a missing row do not. The last "1" follows the empty
// case to show the flag turns true again after a false read.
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
    // The loop ended on "1" with three formats loaded. With the refused password both service
    // reads fail, yet InitParameter still returns S_OK, and the object drops the earlier true flag
    // and the three formats instead of keeping them.
    EXPECT_EQ(song_->InitParameter(_bstr_t(u"reviewer"), 0), S_OK);
    EXPECT_FALSE(song_->PromptOnJunkingUnknown());
    EXPECT_TRUE(song_->Formats().empty());
}

// The stored EnableTitling is 1, so putting 1 sends nothing, while VARIANT_TRUE (-1) differs and
// sends "titling -1 0". The 0 is the EnableChange stored before any dialog opened, and changing
// EnableChange then resends both as "titling -1 -1". Once the pick-list dialog is also open, the
// broadcast and element times go to it alone.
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
    // Both dialogs are detached before these locals are destroyed at the end of the test.
    song_->SetOpenPickListDialog(nullptr);
    song_->SetOpenUnknownDialog(nullptr);
    EXPECT_EQ(unknown.calls, (std::vector<std::string>{"titling -1 0", "titling -1 -1", "region -1"}));
    EXPECT_EQ(pickList.calls, (std::vector<std::string>{"broadcast", "element"}));
    VARIANT_BOOL change = 0;
    song_->get_EnableChange(&change);
    EXPECT_EQ(change, VARIANT_TRUE);
}

// CurrentFailure turns the exception in flight into a Failure in three ways. A _com_error gives
// the form's prefix, its HRESULT in lowercase hex, " \n " and then the error's description. A
// thrown char16_t text is kept as is, and any other exception gets the fixed text. The last two
// report E_FAIL.
TEST(SongErrorReport, TheThreeFormsKeepALongDescriptionWhole) {
    // 1,000 characters, some outside ASCII: nothing is cut, in a character or elsewhere.
    std::u16string description;
    // 250 rounds of the four UTF-16 units "été " make 1,000 units, and the suffix check compares
    // the last 1,000 units of the text against them.
    for (int i = 0; i < 250; ++i) description += u"\u00e9t\u00e9 ";
    ICreateErrorInfo* create = nullptr;
    ASSERT_EQ(CreateErrorInfo(&create), S_OK);
    create->SetDescription(const_cast<LPOLESTR>(description.c_str()));
    IErrorInfo* info = nullptr;
    create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
    // The create object can go once QueryInterface has given info its own reference; _com_error
    // with false takes over that reference instead of adding one.
    create->Release();
    picklists::Failure failure;
    try {
        throw _com_error(static_cast<HRESULT>(0x80072EFD), info, false);
    } catch (...) {
        failure = picklists::CurrentFailure(picklists::FailureKind::Lookup);
    }
    EXPECT_EQ(failure.hr, static_cast<HRESULT>(0x80072EFD));
    EXPECT_EQ(failure.text.rfind(u"Database lookup failure. Error: 0x80072efd \n ", 0), 0u);
    EXPECT_EQ(failure.text.substr(failure.text.size() - description.size()), description);

    try {
        throw u"A thrown text";
    } catch (...) {
        failure = picklists::CurrentFailure(picklists::FailureKind::Access);
    }
    EXPECT_EQ(failure.text, u"A thrown text");
    EXPECT_EQ(failure.hr, E_FAIL);
    try {
        throw std::runtime_error("anything else");
    } catch (...) {
        failure = picklists::CurrentFailure(picklists::FailureKind::Access);
    }
    EXPECT_EQ(failure.text, u"Database access failure");
    EXPECT_EQ(failure.hr, E_FAIL);
}

}  // namespace
