// The Insert key typed on the display's keyboard, into the window's real window, creates a title
// in the cleanup panel as the key posted to its list does. Real keys come from xdotool (XTEST);
// without a display or xdotool the test is skipped.
#include <chrono>
#include <cstdlib>
#include <string>

#include "cleanup_fixture.h"
#include "testsupport/temp_root.h"
#include "xtools/real_input.h"
#include "xtools/x_waits.h"

namespace windowtest {
namespace {

TEST_F(Cleanup, InsertTypedOnTheKeyboardCreatesATitle) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (testsupport::FindProgram("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(platform::StartDisplayDriver());
    constexpr auto kBound = std::chrono::seconds(20);
    xtools::RealInput input;
    CLogdeskDlg window;
    Run(window, {[&] {
        ShowAllSpots(window);
        window.CleanupList().SetFocus();
        PlanNewSpotTitle();
        const std::string windowX = xtools::ShownXWindow(window.m_hWnd, kBound);
        ASSERT_FALSE(windowX.empty()) << "the window never reached the display";
        input.Type(windowX, {"key", "Insert"});
        EXPECT_TRUE(xtools::ServeUntil([&] { return input.Idle() && !spot->CallsNamed({"SelectElement"}).empty(); }, kBound))
            << "Insert never reached the list: " << input.Failure();
        EXPECT_EQ(spot->CallsNamed({"SelectElement"}), "SelectElement()");
        EXPECT_TRUE(xtools::ServeUntil([&] { return RowOf(window, kNewSpotTitle) >= 0; }, kBound));
        EXPECT_EQ(window.CleanupList().GetNextItem(-1, LVNI_SELECTED), RowOf(window, kNewSpotTitle));
        Close(window);
    }});
    platform::StopDisplayDriver();
}

}  // namespace
}  // namespace windowtest
