// The spot dialog members through the plug-in created by ProgID, against the spot service peer,
// driven by keys and clicks while the modal loop runs under a host window whose 1 s timer puts
// the playback values, as the workstation does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "DialogResources.h"
#include "picklists/common/DialogText.h"
#include "atlbase.h"
#include "database.h"
#include "spot_steps.h"
#include "oleauto.h"
#include "picklist/picklist.h"
#include "platform_net.h"
#include "spot_plugin_setup.h"
#include "spot_service_fixture.h"
#include "spots/spot_service.h"
#include "uitest/message_boxes.h"
#include "uitest/test_window.h"
#include "wintime.h"

using namespace spotchooser;
using platform::Click;
using spotdlgtest::Item;

namespace {

using Steps = std::vector<std::function<void()>>;

// Tests that drive the ISonitrakPickList members of a plug-in from CreateSpotPlugIn. InitParameter
// gives it the user name and the host window handle. Run wraps one member call in RunModal and
// returns its HRESULT with the action and id out-values. Those values start at E_FAIL and 99, so
// anything the member never writes shows up. The tests check the action each button maps to, the
// service calls and note writes that follow OK, and that IsDR and the window position are kept
// between calls. They also cover host timer puts, error descriptions on failure, and the
// forwarding of playback keys to the host.
class PickListMember : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SONITRAK_NO_SYSLOG", "1", 1);
        platform::SetProxySettingsForTesting(platform::ProxySettings{});
        ASSERT_NO_FATAL_FAILURE(spotdlgtest::CreateSpotPlugIn(service, plugIn));
        Init();
    }
    void TearDown() override {
        // Releases the plug-in before the clock and proxy overrides are reset.
        plugIn.Release();
        platform::ResetSteadyClockForTesting();
        platform::SetProxySettingsForTesting(std::nullopt);
    }
    void Init() {
        // The host window handle travels as a LONG, narrowed through LONG_PTR.
        ASSERT_EQ(plugIn->InitParameter(CComBSTR(u"reviewer"), static_cast<LONG>(reinterpret_cast<LONG_PTR>(host.hwnd))), S_OK);
    }

    struct Outcome {
        HRESULT hr;
        LONG action;
        LONG id;
    };
    template <class Member>
    Outcome Run(Member&& member, Steps steps) {
        // 99 marks an out-value the member left untouched.
        Outcome o{E_FAIL, 99, 99};
        // RunModal returns INT_PTR, so the member's HRESULT is carried through that cast and back.
        o.hr = static_cast<HRESULT>(spotdlgtest::RunModal([&] { return static_cast<INT_PTR>(member(&o.action, &o.id)); },
                                                          std::move(steps)));
        return o;
    }
    Outcome Edit(LONG elementId, Steps steps) {
        return Run([&](LONG* action, LONG* id) { return plugIn->EditElement(elementId, action, id); }, std::move(steps));
    }
    static std::function<void()> Enter(std::u16string a, std::u16string p, std::u16string c) {
        return spotdlgtest::EnterTitle(std::move(a), std::move(p), std::move(c));
    }
    static std::function<void()> Press(int id) { return spotdlgtest::Press(id); }
    // The research note typed in the notes dialog and saved there.
    static Steps AddResearch(std::u16string note) {
        return {Press(IDC_ADD_RESEARCH), [note] { SetWindowTextW(Item(IDC_NOTES_EDIT), note.c_str()); }, Press(IDC_NOTES_SAVE)};
    }
    // Reads the stored note of one account; a NULL note reads as "". The account row must exist,
    // since rows[0] is taken without a check.
    std::string NoteOf(int accountId) {
        return service.Db().Query("SELECT note FROM spot_accounts WHERE account_id = ?", {std::to_string(accountId)}).rows[0][0].value_or("");
    }

    spotstest::SpotServiceFixture service;
    uitest::RecordingWindow host;
    CComPtr<ISonitrakPickList> plugIn;
    uitest::MessageBoxRecorder boxes;
    uitest::MessageBoxRecorder::Answers& answers = boxes.answers;
};

TEST_F(PickListMember, EndToAction) {
    struct Row {
        const char* name;
        std::function<HRESULT(ISonitrakPickList*, LONG*, LONG*)> member;
        Steps steps;
        LONG action, id;
    };
    auto edit = [](ISonitrakPickList* p, LONG* a, LONG* id) { return p->EditElement(0, a, id); };
    auto prompt = [](ISonitrakPickList* p, LONG* a, LONG* id) { return p->PromptEditElement(5, CComBSTR(u"Acme"), a, id); };
    auto select = [](ISonitrakPickList* p, LONG* a, LONG* id) { return p->SelectElementInMarket(2, a, id); };
    // Action codes: 6 for OK with the title's id, 1 for Junk, 3 for Music, -1 for Skip, -4 for Go
    // Back, -2 for the close box and -5 for Keep.
    const std::vector<Row> rows = {
        {"OK on an existing title", edit, {Enter(u"City Bank Savings", u"City Bank", u"Banking"), Press(IDC_PICK_OK)}, 6, 5},
        {"OK in market 2", select, {Enter(u"City Bank Savings", u"City Bank", u"Banking"), Press(IDC_PICK_OK)}, 6, 5},
        {"Junk", edit, {Press(IDC_JUNK)}, 1, 0},
        {"Music", edit, {Press(IDC_MUSIC)}, 3, 0},
        {"Skip", edit, {Press(IDCANCEL)}, -1, 0},
        {"Go Back", edit, {Press(IDC_GO_BACK)}, -4, 0},
        {"close box", edit, {[] { SendMessageW(spotdlgtest::Active(), WM_CLOSE, 0, 0); }}, -2, 0},
        {"Keep in prompt mode", prompt, {Press(IDC_KEEP)}, -5, 0},
        {"Change, then Skip", prompt, {Press(IDC_CHANGE), Press(IDCANCEL)}, -1, 0},
    };
    // Go Back must be enabled for the Go Back row to have a button to press.
    ASSERT_EQ(plugIn->put_EnableGoBack(VARIANT_TRUE), S_OK);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Outcome o = Run([&](LONG* a, LONG* id) { return row.member(plugIn, a, id); }, row.steps);
        EXPECT_EQ(o.hr, S_OK);
        EXPECT_EQ(o.action, row.action);
        EXPECT_EQ(o.id, row.id);
    }
    EXPECT_TRUE(boxes.empty());
}

// Editing element 5 and pressing OK. An unchanged title sends no insert. A changed class keeps id
// 5 and the insert carries it. A new account, or any title when duplicates are allowed, inserts
// with id 0 and gets a new id above 12.
TEST_F(PickListMember, OkResolvesTheTitleAndWritesOnlyWhatChanged) {
    struct Row {
        const char* name;
        bool duplicatesAllowed;
        std::u16string account, parent, klass;
        std::deque<int> answers;
        Steps before;  // before OK
        int inserts;
        std::string insertedAccountId;  // the account id the insert carried
        bool newId;
    };
    const std::vector<Row> rows = {
        {"same title", false, u"City Bank Savings", u"City Bank", u"Banking", {}, {}, 0, "", false},
        {"another class", false, u"City Bank Savings", u"City Bank", u"Grocery", {IDOK}, {}, 1, "5", false},
        {"new account", false, u"Acme Paint", u"City Bank", u"Banking", {}, AddResearch(u"Paint shop"), 1, "0", true},
        {"duplicates allowed", true, u"City Bank Savings", u"City Bank", u"Banking", {}, {}, 1, "0", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The duplicate setting is rewritten for each row, because rows differ in it.
        service.Db().Execute("UPDATE spot_config SET value = ? WHERE name = 'enable_duplicate_accountnames'",
                             {std::string(row.duplicatesAllowed ? "1" : "0")});
        // Clears spot_requests and re-runs InitParameter between rows.
        service.Db().Execute("DELETE FROM spot_requests");
        Init();
        answers = row.answers;
        Steps steps = {Enter(row.account, row.parent, row.klass)};
        steps.insert(steps.end(), row.before.begin(), row.before.end());
        steps.push_back(Press(IDC_PICK_OK));
        Outcome o = Edit(5, steps);
        EXPECT_EQ(o.hr, S_OK);
        EXPECT_EQ(o.action, 6);
        if (row.newId) {
            EXPECT_GT(o.id, 12);
        } else {
            EXPECT_EQ(o.id, 5);
        }
        std::string body;
        EXPECT_EQ(service.CallsOf("insert_account_parent_class", &body), row.inserts);
        if (row.inserts) {
            EXPECT_NE(body.find("<orvixws:accountID>" + row.insertedAccountId + "<"), std::string::npos) << body;
        }
        EXPECT_EQ(service.CallsOf("get_accountID_for_account_and_parent_and_class"), 0);  // the element was complete
        // Only the new-account row adds research, and its note must be stored under the new id.
        if (!row.before.empty()) {
            EXPECT_EQ(NoteOf(o.id), "Paint shop");
        }
    }
}

// With no element, the new title is resolved by its three texts through one id look-up rather than
// an insert, and the note is stored under the id found.
TEST_F(PickListMember, ANewTitleForNoElementIsResolvedByItsTexts) {
    Steps steps = {Enter(u"Acme Paint", u"City Bank", u"Banking")};
    for (auto& step : AddResearch(u"Paint shop")) steps.push_back(step);
    steps.push_back(Press(IDC_PICK_OK));
    Outcome o = Edit(0, steps);
    EXPECT_EQ(o.hr, S_OK);
    EXPECT_EQ(o.action, 6);
    EXPECT_GT(o.id, 12);
    EXPECT_EQ(service.CallsOf("get_accountID_for_account_and_parent_and_class"), 1);
    EXPECT_EQ(service.CallsOf("insert_account_parent_class"), 0);
    EXPECT_EQ(NoteOf(o.id), "Paint shop");
}

// The research note is written only when the member ends with OK; Skip discards it. The saved text
// keeps its CRLF.
TEST_F(PickListMember, TheNoteIsSavedOnlyAfterOk) {
    Steps skip = AddResearch(u"Seen on TV");
    skip.push_back(Press(IDCANCEL));
    EXPECT_EQ(Edit(5, skip).action, -1);
    EXPECT_EQ(service.CallsOf("InsertUpdateAccountNote"), 0);
    EXPECT_EQ(NoteOf(5), "");

    Steps ok = AddResearch(u"Seen on TV\r\nTwice");
    ok.push_back(Press(IDC_PICK_OK));
    EXPECT_EQ(Edit(5, ok).action, 6);
    EXPECT_EQ(service.CallsOf("InsertUpdateAccountNote"), 1);
    EXPECT_EQ(NoteOf(5), "Seen on TV\r\nTwice");
}

// Changing element 5's parent to Sunrise Foods sends parentID 3 and stores it. Cancel later still
// returns S_OK with action -1.
TEST_F(PickListMember, EditElementFieldsWritesTheTextsToTheElement) {
    LONG action = 99;
    HRESULT hr = static_cast<HRESULT>(spotdlgtest::RunModal(
        [&] { return static_cast<INT_PTR>(plugIn->EditElementFields(5, &action)); },
        {Enter(u"City Bank Savings", u"Sunrise Foods", u"Banking"), Press(IDC_PICK_OK)}));
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(action, 6);
    std::string body;
    EXPECT_EQ(service.CallsOf("edit_account_parent_class", &body), 1);
    EXPECT_NE(body.find("<orvixws:parentID>3<"), std::string::npos) << body;
    EXPECT_EQ(service.Db().Query("SELECT parent_id FROM spot_accounts WHERE account_id = 5").rows[0][0].value_or(""), "3");

    hr = static_cast<HRESULT>(spotdlgtest::RunModal([&] { return static_cast<INT_PTR>(plugIn->EditElementFields(5, &action)); },
                                                    {Press(IDCANCEL)}));
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(action, -1);
}

// The dialog is moved 37 right and 21 down. A second call opens at the same spot, and IsDR from
// the Yes answer can be read back.
TEST_F(PickListMember, IsDRAndTheRectangleAreTakenBack) {
    ASSERT_EQ(plugIn->put_PromptForDR(VARIANT_TRUE), S_OK);
    answers = {IDYES};
    RECT first{}, second{};
    Outcome o = Edit(0, {[] {
                             RECT r;
                             GetWindowRect(spotdlgtest::Active(), &r);
                             MoveWindow(spotdlgtest::Active(), r.left + 37, r.top + 21, r.right - r.left, r.bottom - r.top, TRUE);
                         },
                         [&] { GetWindowRect(spotdlgtest::Active(), &first); },
                         Enter(u"Call Now Knives", u"Blade Direct", u"Direct Response"), Press(IDC_PICK_OK)});
    EXPECT_EQ(o.action, 6);
    EXPECT_EQ(o.id, 12);
    VARIANT_BOOL isDR = VARIANT_FALSE;
    ASSERT_EQ(plugIn->get_IsDR(&isDR), S_OK);
    EXPECT_NE(isDR, VARIANT_FALSE);
    EXPECT_EQ(boxes.Texts(), std::vector<std::u16string>{u"Is this a Direct Response Spot?"});
    Outcome again = Edit(0, {[&] { GetWindowRect(spotdlgtest::Active(), &second); }, Press(IDC_JUNK)});
    EXPECT_EQ(again.action, 1);
    EXPECT_EQ(second.left, first.left);
    EXPECT_EQ(second.top, first.top);
}

// A fake steady clock advances 1000 ms before each read. The host's WM_TIMER handler puts opposite
// values on its first and second tick.
TEST_F(PickListMember, HostTimerPutsReachTheOpenDialogOnly) {
    ULONGLONG now = 1000000;
    platform::SetSteadyClockForTesting([&] { return now; });
    int ticks = 0;
    host.handler = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message != WM_TIMER) return false;
        ++ticks;
        plugIn->put_PlaybackRegionDescription(ticks == 1 ? -1 : 1);
        // The time is a fraction of a day: 75 / 86400 days is 75 s, shown as "-01:15" or "+01:15".
        plugIn->put_ElementTime((ticks == 1 ? -75.0 : 75.0) / 86400.0);
        plugIn->put_EnableTitling(ticks == 1 ? VARIANT_FALSE : VARIANT_TRUE);
        return true;
    };
    ASSERT_NE(SetTimer(host.hwnd, 1, 1000, nullptr), 0u);
    std::u16string labels[2];
    bool okEnabled[2] = {true, false};
    auto read = [&](int i) {
        return [&, i] {
            labels[i] = picklists::WindowText(Item(IDC_ELEMENT_TIME));
            okEnabled[i] = IsWindowEnabled(Item(IDC_PICK_OK));
        };
    };
    auto tick = [&] { now += 1000; };
    Outcome o = Edit(0, {tick, read(0), tick, read(1), Press(IDCANCEL)});
    KillTimer(host.hwnd, 1);
    EXPECT_EQ(o.action, -1);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(labels[0], u"-01:15");
    EXPECT_FALSE(okEnabled[0]);
    EXPECT_EQ(labels[1], u"+01:15");
    EXPECT_TRUE(okEnabled[1]);
    // After the member returned, a put reaches no dialog.
    EXPECT_EQ(plugIn->put_ElementTime(1.5), S_OK);
    EXPECT_EQ(plugIn->put_EnableTitling(VARIANT_FALSE), S_OK);
}

TEST_F(PickListMember, FailuresLeaveNoDialogBehindAndSayWhatFailed) {
    auto description = [] {
        CComPtr<IErrorInfo> info;
        CComBSTR text;
        if (GetErrorInfo(0, &info) == S_OK && info) info->GetDescription(&text);
        return text ? std::u16string(text, text.Length()) : std::u16string();
    };
    // Inside the modal loop: the title cannot be resolved after OK.
    spots::PlanAnswer(service.Db(), "get_accountID_for_account_and_parent_and_class", 500, "text/plain", "down");
    Outcome o = Edit(0, {Enter(u"City Bank Savings", u"City Bank", u"Banking"), Press(IDC_PICK_OK)});
    EXPECT_TRUE(FAILED(o.hr));
    EXPECT_EQ(description().rfind(u"Database lookup failure. Error: 0x", 0), 0u);
    EXPECT_EQ(o.id, 0);
    EXPECT_EQ(plugIn->put_BroadcastTime(1.5), S_OK);

    // A market-id list that does not convert fails before any dialog opens.
    LONG action = 99, id = 99;
    // The bad list fails before any dialog opens. The id is zeroed, but action keeps its 99.
    EXPECT_TRUE(FAILED(plugIn->EditElementInMarkets(0, CComBSTR(u"1,two"), &action, &id)));
    EXPECT_EQ(description().rfind(u"Database lookup failure. Error: 0x", 0), 0u);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(action, 99);

    // An element the service does not know.
    o = Edit(4242, {Press(IDCANCEL)});
    // An unknown element fails with E_POINTER and leaves action unwritten.
    EXPECT_EQ(o.hr, E_POINTER);
    EXPECT_EQ(o.action, 99);
}

// Numpad 4 in the account edit reaches the host as WM_APP + 8 with wParam -15 only when playback
// is enabled.
TEST_F(PickListMember, PlaybackKeysReachTheHostOnlyWithPlayback) {
    for (bool playback : {true, false}) {
        SCOPED_TRACE(playback);
        ASSERT_EQ(plugIn->put_EnablePlayback(playback ? VARIANT_TRUE : VARIANT_FALSE), S_OK);
        host.log.clear();
        Outcome o = Edit(0, {[&] {
                                 SetFocus(Item(IDC_ACCOUNT));
                                 platform::PressKey(VK_NUMPAD4);
                             },
                             Press(IDCANCEL)});
        EXPECT_EQ(o.action, -1);
        bool skipped = false;
        for (const auto& r : host.log)
            if (r.message == WM_APP + 8 && static_cast<LONG_PTR>(r.wParam) == -15) skipped = true;
        EXPECT_EQ(skipped, playback);
    }
}

}  // namespace
