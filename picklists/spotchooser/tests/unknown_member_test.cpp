// The unknown-element members through the plug-in created by ProgID, against the spot service
// peer, driven by clicks while the modal loop runs under a host window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "DialogResources.h"
#include "atlbase.h"
#include "spot_steps.h"
#include "picklist/picklist.h"
#include "picklists/common/PickListKeyboardHook.h"
#include "platform_net.h"
#include "spot_plugin_setup.h"
#include "spot_service_fixture.h"
#include "spots/spot_service.h"
#include "uitest/test_window.h"

using namespace spotchooser;
using platform::Click;
using spotdlgtest::Item;

namespace {

// Each test gets its own service peer, a recording host window and a plug-in that is already
// initialised with that window's handle, so every dialog that Run opens belongs to the host.
class UnknownMember : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SONITRAK_NO_SYSLOG", "1", 1);
        // Empty proxy settings stay in force for the whole test, and TearDown lifts them again
        // with std::nullopt.
        platform::SetProxySettingsForTesting(platform::ProxySettings{});
        // ASSERT_NO_FATAL_FAILURE stops SetUp when the helper's own assertions fail, so no test
        // body runs with a null plugIn.
        ASSERT_NO_FATAL_FAILURE(spotdlgtest::CreateSpotPlugIn(service, plugIn));
        // The host window's handle is passed in the LONG parameter, cast through LONG_PTR; the
        // keypad and put tests rely on the dialog being tied to this window.
        ASSERT_EQ(plugIn->InitParameter(CComBSTR(u"reviewer"), static_cast<LONG>(reinterpret_cast<LONG_PTR>(host.hwnd))), S_OK);
    }
    void TearDown() override {
        // The plug-in is released before the proxy override is lifted, so it never runs under the
        // default settings.
        plugIn.Release();
        platform::SetProxySettingsForTesting(std::nullopt);
    }

    // Holds what one member call reported: its HRESULT and the three out values it wrote.
    struct Outcome {
        HRESULT hr;
        LONG action;
        VARIANT_BOOL withFingerprint;
        LONG id;
    };
    // A negative marketId, such as the default -1, calls CreateElementForUnknown; any other value
    // calls CreateElementForUnknownInMarket with that market. The steps run in order against the
    // open dialog while the member's modal loop runs.
    Outcome Run(std::vector<std::function<void()>> steps, LONG marketId = -1) {
        // The fields start at E_FAIL and 99, so an out value the member never wrote is told apart
        // from one it set to 0.
        Outcome o{E_FAIL, 99, 99, 99};
        // RunModal hands back the lambda's INT_PTR, which carries the member's HRESULT out of the
        // modal loop.
        o.hr = static_cast<HRESULT>(spotdlgtest::RunModal(
            [&] {
                return static_cast<INT_PTR>(
                    marketId < 0 ? plugIn->CreateElementForUnknown(VARIANT_FALSE, &o.action, &o.withFingerprint, &o.id)
                                 : plugIn->CreateElementForUnknownInMarket(VARIANT_FALSE, marketId, &o.action,
                                                                           &o.withFingerprint, &o.id));
            },
            std::move(steps)));
        return o;
    }
    // Returns a step that types the three given texts into the dialog's title boxes in the order
    // given.
    static std::function<void()> Enter(std::u16string a, std::u16string p, std::u16string c) {
        return spotdlgtest::EnterTitle(std::move(a), std::move(p), std::move(c));
    }
    static std::function<void()> Press(int id) { return spotdlgtest::Press(id); }

    // Declared before plugIn, so it is destroyed after it, and the peer outlives the plug-in that
    // talks to it.
    spotstest::SpotServiceFixture service;
    // Its log records the messages the host receives; the keypad test searches it.
    uitest::RecordingWindow host;
    CComPtr<ISonitrakPickList> plugIn;
};

TEST_F(UnknownMember, EndToAction) {
    struct Row {
        const char* name;
        std::vector<std::function<void()>> steps;
        LONG action;
        VARIANT_BOOL withFingerprint;
        LONG id;
    };
    // An existing title comes back as id 5 with action 6 from either OK button. Pressing OK with
    // every box empty gives action 2 with no id. Each other way of ending, including the close
    // box, reports its own action and id 0.
    const std::vector<Row> rows = {
        {"OK: Create FP on an existing title", {Enter(u"City Bank Savings", u"City Bank", u"Banking"), Press(IDC_OK_WITH_FP)}, 6, VARIANT_TRUE, 5},
        {"OK: Without FP", {Enter(u"City Bank Savings", u"City Bank", u"Banking"), Press(IDC_OK_WITHOUT_FP)}, 6, VARIANT_FALSE, 5},
        {"all empty", {Press(IDC_OK_WITH_FP)}, 2, VARIANT_TRUE, 0},
        {"Junk", {Press(IDC_JUNK)}, 1, VARIANT_FALSE, 0},
        {"Music", {Press(IDC_MUSIC)}, 3, VARIANT_FALSE, 0},
        {"Skip", {Press(IDCANCEL)}, -1, VARIANT_FALSE, 0},
        {"close box", {[] { SendMessageW(spotdlgtest::Active(), WM_CLOSE, 0, 0); }}, -2, VARIANT_FALSE, 0},
    };
    // All rows reuse one plug-in, and after each dialog no keyboard hook may remain installed, so
    // a hook left behind by one row fails that row.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Outcome o = Run(row.steps);
        EXPECT_EQ(o.hr, S_OK);
        EXPECT_EQ(o.action, row.action);
        EXPECT_EQ(o.withFingerprint, row.withFingerprint);
        EXPECT_EQ(o.id, row.id);
        EXPECT_FALSE(picklists::PickListKeyboardHook::AnyInstalled());
    }
}

TEST_F(UnknownMember, TheNextDialogOpensWhereThisOneClosed) {
    RECT first{}, second{};
    // The first step moves the dialog 37 pixels right and 21 down. The second step records where
    // the dialog ended up, and only then does Junk close it.
    Outcome o = Run({[] {
                         RECT r;
                         GetWindowRect(spotdlgtest::Active(), &r);
                         MoveWindow(spotdlgtest::Active(), r.left + 37, r.top + 21, r.right - r.left, r.bottom - r.top, TRUE);
                     },
                     [&] { GetWindowRect(spotdlgtest::Active(), &first); }, Press(IDC_JUNK)});
    EXPECT_EQ(o.action, 1);
    // The second dialog's rectangle is read before anything can move it, so its top-left corner
    // shows where it opened.
    Outcome again = Run({[&] { GetWindowRect(spotdlgtest::Active(), &second); }, Press(IDCANCEL)});
    EXPECT_EQ(again.action, -1);
    EXPECT_EQ(second.left, first.left);
    EXPECT_EQ(second.top, first.top);
}

TEST_F(UnknownMember, ANewTitleGetsItsIdAndALookupFailureFailsTheMember) {
    Outcome made = Run({Enter(u"Acme Paint", u"City Bank", u"Banking"), Press(IDC_OK_WITHOUT_FP)});
    EXPECT_EQ(made.hr, S_OK);
    EXPECT_EQ(made.action, 6);
    // The test only requires the new title's id to be above 12.
    EXPECT_GT(made.id, 12);
    // The service cannot answer: either member fails with the lookup texts, leaves its out values
    // 0 and forgets the dialog.
    for (const LONG market : {-1L, 2L}) {
        SCOPED_TRACE(market);
        // A 500 plain-text answer is planned for the account lookup before each of the two runs.
        spots::PlanAnswer(service.Db(), "get_accountID_for_account_and_parent_and_class", 500, "text/plain", "down");
        Outcome o = Run({Enter(u"City Bank Savings", u"City Bank", u"Banking"), Press(IDC_OK_WITH_FP)}, market);
        EXPECT_TRUE(FAILED(o.hr));
        EXPECT_EQ(o.action, 0);
        EXPECT_EQ(o.withFingerprint, VARIANT_FALSE);
        EXPECT_EQ(o.id, 0);
        // put_BroadcastTime must still answer S_OK after the failed member has returned.
        EXPECT_EQ(plugIn->put_BroadcastTime(1.5), S_OK);
    }
}

TEST_F(UnknownMember, KeypadReachesTheHostWhileTheDialogIsOpen) {
    // The log is cleared, so only messages sent while this dialog is open are searched.
    host.log.clear();
    Outcome o = Run({[] {
                         // With focus in the account box, the key press reaches the dialog's
                         // keyboard handling instead of the host's own focus.
                         SetFocus(Item(IDC_ACCOUNT));
                         platform::PressKey(VK_NUMPAD4);
                     },
                     Press(IDCANCEL)});
    EXPECT_EQ(o.action, -1);
    // The test passes if the host received WM_APP + 8 with wParam -15 at least once; every other
    // logged message is ignored.
    bool skipped = false;
    for (const auto& r : host.log)
        if (r.message == WM_APP + 8 && static_cast<LONG_PTR>(r.wParam) == -15) skipped = true;
    EXPECT_TRUE(skipped);
}

TEST_F(UnknownMember, HostPutsReachTheOpenDialogOnly) {
    std::u16string label;
    bool okEnabled = true;
    Outcome o = Run({[&] {
                         plugIn->put_PlaybackRegionDescription(1);
                         // A DATE counts in days, so 75/86400 of a day is 75 seconds, which the
                         // label read in the next step should show as +01:15.
                         plugIn->put_ElementTime(75.0 / 86400.0);
                         // This put is expected to disable the OK-with-fingerprint button that the
                         // next step reads.
                         plugIn->put_EnableChange(VARIANT_FALSE);
                     },
                     [&] {
                         char16_t buffer[32] = {};
                         GetWindowTextW(Item(219), buffer, 32);
                         label = buffer;
                         // These values are read in a step of their own, after the step that made
                         // the puts.
                         okEnabled = IsWindowEnabled(Item(IDC_OK_WITH_FP));
                     },
                     Press(IDCANCEL)});
    EXPECT_EQ(o.action, -1);
    EXPECT_EQ(label, u"+01:15");
    EXPECT_FALSE(okEnabled);
    // After the member returned, a put reaches no dialog.
    EXPECT_EQ(plugIn->put_BroadcastTime(1.5), S_OK);
}

}  // namespace
