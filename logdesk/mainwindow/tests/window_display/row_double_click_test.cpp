// A quick double click on a reviewed row of the review list, clicked on the display: its first
// click takes the review back, and its second press, which comes while that is written (the list
// disabled), still opens the row's review, as a slow double click does. The back end holds the
// write until the rest of the double click has reached the window's queue. Real input comes from
// xdotool (XTEST); without a display or xdotool the test is skipped.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "row_review_fixture.h"
#include "testsupport/temp_root.h"
#include "testsupport/waits.h"
#include "xtools/x_tools.h"
#include "xtools/x_waits.h"

namespace windowtest {
namespace {

constexpr auto kBound = std::chrono::seconds(20);
// The display's double-click time, as SDL reads it from the environment: the double click's
// steps are separate runs of xdotool, which a loaded machine may start slowly.
constexpr char kDoubleClickTime[] = "SDL_MOUSE_DOUBLE_CLICK_TIME";

// A point in the middle of a row of the list, as the list's hit test finds it, relative to the real
// window of `top`; {-1, -1} when the list does not show the row.
POINT OnRow(CListCtrl& list, int row, HWND top) {
    RECT client;
    ::GetClientRect(list.m_hWnd, &client);
    int first = -1, last = -1;
    for (int y = 0; y < client.bottom; ++y) {
        LVHITTESTINFO hit{};
        hit.pt = POINT{20, y};
        if (::SendMessageW(list.m_hWnd, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)) != row) continue;
        if (first < 0) first = y;
        last = y;
    }
    if (first < 0) return POINT{-1, -1};
    POINT at{20, (first + last) / 2};
    ::ClientToScreen(list.m_hWnd, &at);
    RECT frame;
    ::GetWindowRect(top, &frame);
    return POINT{at.x - frame.left, at.y - frame.top};
}

TEST_F(RowReview, AQuickDoubleClickOnAReviewedRowTakesItsReviewBackThenOpensItAsASlowOneDoes) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (testsupport::FindProgram("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    setenv(kDoubleClickTime, "10000", 1);
    ASSERT_TRUE(platform::StartDisplayDriver());
    CLogdeskDlg window;
    std::atomic<int> stepsArrived{0};
    bool opened = false;
    // The window closes however the checks end.
    auto doubleClick = [&] {
        List(window, 1, {Row(9001, 1, 1, logdesk::kReviewed)});
        const std::string windowX = xtools::ShownXWindow(window.m_hWnd, kBound);
        ASSERT_TRUE(xtools::WaitUntilInPlace(window.m_hWnd, windowX, kBound)) << "the window never reached the display";
        const POINT row = OnRow(window.ReviewList(), RowOf(window, 9001), window.m_hWnd);
        ASSERT_GE(row.y, 0) << "the list does not show the row";

        // The second click's review: the same title again.
        picklistpeer::DialogEnd same = End(7, 1);
        same.formatId = 1;
        music->QueueDialogEnd(same);
        music->WhenDialogOpens([&](HWND) {
            opened = true;
            music->EndOpenDialog();
        });
        // The rest of the double click, each step once the window's queue has it, while the first
        // click's write waits for its answer.
        const HWND top = window.m_hWnd;
        backend_->Server().HoldNext("SetReviewed3", [&stepsArrived, top] {
            for (const char* step : {"mouseup", "mousedown", "mouseup"}) {
                const std::size_t before = platform::QueuedInputCount(top);
                if (xtools::RunProgram({"timeout", "20", "xdotool", step, "1"}) != 0) return;
                if (!testsupport::PollUntil([&] { return platform::QueuedInputCount(top) > before; }, kBound)) return;
                ++stepsArrived;
            }
        });
        ASSERT_EQ(xtools::RunProgram({"timeout", "20", "xdotool", "mousemove", "--window", windowX, std::to_string(row.x),
                                      std::to_string(row.y), "mousedown", "1"}),
                  0);
        EXPECT_TRUE(xtools::ServeUntil([&] { return opened; }, kBound))
            << "the double click's second press was lost (" << stepsArrived.load() << " of its 3 steps came during the write)";
        EXPECT_EQ(stepsArrived.load(), 3) << "the rest of the double click never came while the review was written";
        const auto written = backend_->Requests("SetReviewed3");
        ASSERT_EQ(written.size(), 2u);
        EXPECT_EQ(backendtest::BackendFixture::Member(written[0], "reviewed"), "0");
        // Reviewed again by the pick list (heard or not, as this machine's sound plays).
        EXPECT_NE(backendtest::BackendFixture::Member(written[1], "reviewed"), "0");
        ExpectFreed(window);
    };
    Run(window, {[&] {
        doubleClick();
        Close(window);
    }});
    platform::StopDisplayDriver();
    unsetenv(kDoubleClickTime);
}

}  // namespace
}  // namespace windowtest
