// A press on an inactive top-level window asks WM_MOUSEACTIVATE first: the answer decides
// whether the window activates and whether the press is delivered.
#include <gtest/gtest.h>

#include "uitest/test_window.h"
#include "ui_platform.h"

using uitest::RecordingWindow;

namespace {

// Counts the logged messages of one kind: Messages takes an inclusive range, so equal bounds
// select just that message.
size_t Count(const RecordingWindow& w, UINT message) { return w.Messages(message, message).size(); }

// Each row pairs one WM_MOUSEACTIVATE answer with two expectations: whether the click makes the
// target active, and whether its button-down reaches it. MA_ACTIVATEANDEAT, for one, activates but
// swallows the press.
TEST(MouseActivation, TheAnswerDecidesActivationAndDelivery) {
    struct Row {
        LRESULT answer;
        bool activates, delivered;
    };
    const Row rows[] = {
        {MA_ACTIVATE, true, true},
        {MA_ACTIVATEANDEAT, true, false},
        {MA_NOACTIVATE, false, true},
        {MA_NOACTIVATEANDEAT, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        // Both windows are made anew for each row, so neither the logs nor the active window carry
        // over from the row before.
        RecordingWindow other;
        RecordingWindow target;
        target.handler = [&](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
            if (message != WM_MOUSEACTIVATE) return false;
            // The target is top-level, so the window named as the one being activated is the
            // target itself, and the high word of lParam carries the mouse message that caused the
            // ask.
            EXPECT_EQ(reinterpret_cast<HWND>(wParam), target.hwnd);
            EXPECT_EQ(HIWORD(lParam), WM_LBUTTONDOWN);
            result = row.answer;
            return true;
        };
        SetActiveWindow(other.hwnd);
        platform::Click(target.hwnd);
        uitest::Pump();
        EXPECT_EQ(Count(target, WM_MOUSEACTIVATE), 1u);
        EXPECT_EQ(GetActiveWindow() == target.hwnd, row.activates);
        EXPECT_EQ(Count(target, WM_LBUTTONDOWN), row.delivered ? 1u : 0u);
        EXPECT_EQ(Count(target, WM_LBUTTONUP), 1u);  // only the press is eaten
    }
}

TEST(MouseActivation, APressOnAChildAsksTheChildThenItsParentAndAnActiveWindowIsNotAsked) {
    RecordingWindow other;
    RecordingWindow top;
    RecordingWindow child(top.hwnd, WS_CHILD | WS_VISIBLE);
    top.handler = [](UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != WM_MOUSEACTIVATE) return false;
        result = MA_NOACTIVATEANDEAT;
        return true;
    };
    SetActiveWindow(other.hwnd);
    platform::Click(child.hwnd);
    uitest::Pump();
    // The child's default answer is its parent's.
    EXPECT_EQ(Count(child, WM_MOUSEACTIVATE), 1u);
    EXPECT_EQ(Count(top, WM_MOUSEACTIVATE), 1u);
    EXPECT_EQ(Count(child, WM_LBUTTONDOWN), 0u);
    EXPECT_EQ(GetActiveWindow(), other.hwnd);

    // In the second round top is already active, so the click must skip WM_MOUSEACTIVATE. The
    // child's log is cleared so only this click is counted.
    SetActiveWindow(top.hwnd);
    child.log.clear();
    platform::Click(child.hwnd);
    uitest::Pump();
    EXPECT_EQ(Count(child, WM_MOUSEACTIVATE), 0u);
    EXPECT_EQ(Count(child, WM_LBUTTONDOWN), 1u);
}

}  // namespace
