/*
 * Checks that FlashWindow counts each flash against the top-level window, so a child's flash and
 * the top's own both add one, read through either handle, while a null handle fails.
 */
#include <gtest/gtest.h>

#include "uitest/test_window.h"
#include "ui_platform.h"

namespace {

TEST(FlashWindow, CountsOneFlashOfTheTopLevelWindowPerCall) {
    uitest::RecordingWindow top;
    uitest::RecordingWindow child(top.hwnd, WS_CHILD | WS_VISIBLE);
    EXPECT_EQ(platform::FlashCount(top.hwnd), 0u);
    FlashWindow(child.hwnd, TRUE);
    EXPECT_EQ(platform::FlashCount(top.hwnd), 1u);
    FlashWindow(top.hwnd, TRUE);
    EXPECT_EQ(platform::FlashCount(child.hwnd), 2u);
    EXPECT_EQ(FlashWindow(nullptr, TRUE), FALSE);
}

}  // namespace
