/*
 * Tests PickListKeyboardHook by pressing keys, or posting key messages to a recording dialog
 * window, then pumping messages and inspecting what a recording host window received. Playback
 * keeps the host's command messages and drops the per-keystroke reports, which Keystrokes counts;
 * Reached tells whether a key's press and release got to a window. A table test maps each key and
 * modifier set to the message and wParam the host gets. Further tests cover a modifier let go
 * first, the report data, Ctrl+C, other windows of the thread, the edited flag, stacked hooks and
 * removal.
 */
#include <gtest/gtest.h>

#include <vector>

#include "picklists/common/PickListKeyboardHook.h"
#include "uitest/test_window.h"
#include "ui_platform.h"

using picklists::PickListKeyboardHook;
using uitest::Pump;
using uitest::RecordingWindow;

namespace {

// The bounds of the host messages Playback keeps; kHookKeystroke is filtered out separately, in
// case it falls inside this range.
constexpr UINT kFirstHookMessage = WM_APP + 6;
constexpr UINT kLastHookMessage = WM_APP + 19;

bool IsKeyMessage(UINT m) { return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP; }

class KeyboardHookTest : public ::testing::Test {
protected:
    // The dialog has focus, so pressed keys go to it unless a test moves focus.
    void SetUp() override {
        host.log.clear();
        SetFocus(dialog.hwnd);
    }
    // Host messages other than the per-keystroke report, in order.
    std::vector<uitest::Received> Playback() const {
        std::vector<uitest::Received> out;
        for (auto& r : host.log)
            if (r.message >= kFirstHookMessage && r.message <= kLastHookMessage && r.message != picklists::kHookKeystroke)
                out.push_back(r);
        return out;
    }
    std::size_t Keystrokes() const {
        std::size_t n = 0;
        for (auto& r : host.log) n += r.message == picklists::kHookKeystroke;
        return n;
    }
    // (down seen, up seen) of `vk` at a window.
    static std::pair<bool, bool> Reached(const RecordingWindow& w, UINT vk) {
        bool down = false, up = false;
        for (auto& r : w.log) {
            // Other keys and non-key messages are skipped; the WM_SYS variants count like the
            // plain ones.
            if (!IsKeyMessage(r.message) || r.wParam != vk) continue;
            (r.message == WM_KEYDOWN || r.message == WM_SYSKEYDOWN ? down : up) = true;
        }
        return {down, up};
    }

    RecordingWindow host;
    RecordingWindow dialog;
};

// Only the first two held keys are passed on; no case holds more.
void Press(UINT vk, const std::vector<UINT>& held) {
    switch (held.size()) {
    case 0: platform::PressKey(vk); break;
    case 1: platform::PressKey(vk, {held[0]}); break;
    default: platform::PressKey(vk, {held[0], held[1]}); break;
    }
}

// wParam is signed so that backward moves can be given as negatives; each case is checked against
// the message posted to the host and what reached the dialog.
struct KeyCase {
    const char* name;
    UINT vk;
    std::vector<UINT> held;
    UINT message;  // 0: nothing of its own
    // Compared after a cast to LONG_PTR, so -15 matches the wParam the host received.
    long wParam;
    bool pressReaches;
    bool releaseReaches;
};

TEST_F(KeyboardHookTest, KeyTable) {
    // Keypad 1, 3, 4, 6, 7 and 9 all give WM_APP + 8 and differ only in wParam, in mirrored pairs:
    // 4 and 6 give -15 and 15, 7 and 9 give -30 and 30.
    const std::vector<KeyCase> cases = {
        {"keypad 1", VK_NUMPAD1, {}, WM_APP + 8, -3, false, false},
        {"keypad 2", VK_NUMPAD2, {}, WM_APP + 6, 0, false, false},
        {"keypad 3", VK_NUMPAD3, {}, WM_APP + 8, 3, false, false},
        {"keypad 4", VK_NUMPAD4, {}, WM_APP + 8, -15, false, false},
        {"keypad 5", VK_NUMPAD5, {}, WM_APP + 7, 0, false, false},
        {"keypad 6", VK_NUMPAD6, {}, WM_APP + 8, 15, false, false},
        {"keypad 7", VK_NUMPAD7, {}, WM_APP + 8, -30, false, false},
        {"keypad 8", VK_NUMPAD8, {}, WM_APP + 6, 0, false, false},
        {"keypad 9", VK_NUMPAD9, {}, WM_APP + 8, 30, false, false},
        {"Ctrl+keypad 4 still skips", VK_NUMPAD4, {VK_CONTROL}, WM_APP + 8, -15, false, false},
        {"Alt+keypad 4 reaches the dialog", VK_NUMPAD4, {VK_MENU}, 0, 0, true, true},
        {"keypad 0 is not handled", VK_NUMPAD0, {}, 0, 0, true, true},
        {"keypad +", VK_ADD, {}, WM_APP + 12, 0, false, false},
        {"Ctrl+keypad +", VK_ADD, {VK_CONTROL}, WM_APP + 16, 0, false, false},
        {"keypad -", VK_SUBTRACT, {}, WM_APP + 15, 0, false, false},
        {"Ctrl+keypad -", VK_SUBTRACT, {VK_CONTROL}, WM_APP + 17, 0, false, false},
        {"Alt+Home", VK_HOME, {VK_MENU}, WM_APP + 9, 0, false, false},
        {"Ctrl+Home", VK_HOME, {VK_CONTROL}, WM_APP + 13, 0, false, false},
        {"Ctrl+Alt+Home: Alt wins", VK_HOME, {VK_CONTROL, VK_MENU}, WM_APP + 9, 0, false, false},
        {"Home alone", VK_HOME, {}, 0, 0, true, true},
        {"Alt+End", VK_END, {VK_MENU}, WM_APP + 10, 0, false, false},
        {"Ctrl+End", VK_END, {VK_CONTROL}, WM_APP + 14, 0, false, false},
        {"End alone", VK_END, {}, 0, 0, true, true},
        // Alt+Delete goes down to the dialog and is taken on release.
        {"Alt+Delete", VK_DELETE, {VK_MENU}, WM_APP + 11, 0, true, false},
        {"Ctrl+Delete", VK_DELETE, {VK_CONTROL}, 0, 0, true, true},
        {"Delete", VK_DELETE, {}, 0, 0, true, true},
    };
    // Four null watched windows: no edit is watched for Ctrl+C.
    PickListKeyboardHook hook(host.hwnd, dialog.hwnd, {nullptr, nullptr, nullptr, nullptr});
    // Fatal, since no case can pass without the hook.
    ASSERT_TRUE(hook.Installed());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.log.clear();
        dialog.log.clear();
        Press(c.vk, c.held);
        Pump();
        auto posted = Playback();
        if (c.message == 0) {
            EXPECT_TRUE(posted.empty());
        } else {
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted[0].message, c.message);
            EXPECT_EQ(static_cast<LONG_PTR>(posted[0].wParam), c.wParam);
            EXPECT_EQ(posted[0].lParam, 0);
        }
        // Every key event, modifiers included, is reported to the host.
        EXPECT_EQ(Keystrokes(), 2 + 2 * c.held.size());
        EXPECT_EQ(Reached(dialog, c.vk), std::make_pair(c.pressReaches, c.releaseReaches));
    }
}

// A key handled with Ctrl or Alt posts its message on release even when the modifier was let go
// first, as people (and xdotool) often do; the key reaches the dialog neither way.
TEST_F(KeyboardHookTest, AModifierLetGoBeforeTheKeyStillCounts) {
    struct Case {
        const char* name;
        UINT modifier, vk, message;
    };
    const Case cases[] = {
        {"Ctrl+Home", VK_CONTROL, VK_HOME, WM_APP + 13},
        {"Ctrl+End", VK_CONTROL, VK_END, WM_APP + 14},
        {"Alt+Home", VK_MENU, VK_HOME, WM_APP + 9},
        {"Alt+End", VK_MENU, VK_END, WM_APP + 10},
    };
    PickListKeyboardHook hook(host.hwnd, dialog.hwnd, {nullptr, nullptr, nullptr, nullptr});
    auto post = [&](UINT vk, bool down, bool alt) {
        // Repeat count 1; bit 29 marks a key pressed while Alt is held, and bits 30 and 31 mark a
        // release.
        const LPARAM data = 1 | (alt ? LPARAM(1) << 29 : 0) | (down ? 0 : LPARAM(3) << 30);
        const UINT message = alt || vk == VK_MENU ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
        // Posting straight to the dialog skips real keyboard state, so the modifier is already up
        // when the key's release arrives.
        PostMessageW(dialog.hwnd, message, vk, data);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.log.clear();
        dialog.log.clear();
        const bool alt = c.modifier == VK_MENU;
        // The order is modifier down, key down, modifier up, key up; the key's release carries no
        // Alt bit.
        post(c.modifier, true, false);
        post(c.vk, true, alt);
        post(c.modifier, false, false);
        post(c.vk, false, false);
        Pump();
        const auto posted = Playback();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].message, c.message);
        EXPECT_EQ(Reached(dialog, c.vk), std::make_pair(false, false));
    }
}

TEST_F(KeyboardHookTest, KeystrokeReportCarriesTheKeyAndItsData) {
    // No dialog and no watched windows; the report is still sent.
    PickListKeyboardHook hook(host.hwnd, nullptr, {});
    platform::PressKey(VK_NUMPAD4);
    Pump();
    std::vector<uitest::Received> reports;
    for (auto& r : host.log)
        if (r.message == picklists::kHookKeystroke) reports.push_back(r);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].wParam, static_cast<WPARAM>(VK_NUMPAD4));
    // Bit 31 of lParam is clear for the press and set for the release.
    EXPECT_EQ(static_cast<DWORD>(reports[0].lParam) & 0x80000000u, 0u);
    EXPECT_NE(static_cast<DWORD>(reports[1].lParam) & 0x80000000u, 0u);
}

TEST_F(KeyboardHookTest, CtrlCCopiesOnlyFromAWatchedEditWithASelection) {
    HWND edit = CreateWindowExW(0, u"Edit", u"abc", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, dialog.hwnd, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    // The edit is watched in the second slot.
    PickListKeyboardHook hook(host.hwnd, dialog.hwnd, {nullptr, edit, nullptr, nullptr});

    struct Row {
        const char* name;
        HWND focus;
        int selStart, selEnd;
        bool copyPosted;
    };
    // The copy message is posted in every row except when the focused watched edit has a non-empty
    // selection.
    const Row rows[] = {
        {"selection in the focused edit", edit, 0, 3, false},
        {"empty selection", edit, 1, 1, true},
        {"focus elsewhere", dialog.hwnd, 0, 3, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetFocus(row.focus);
        // EM_SETSEL takes the start in wParam and the end in lParam; equal values give an empty
        // selection.
        SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(row.selStart), row.selEnd);
        host.log.clear();
        dialog.log.clear();
        platform::PressKey('C', {VK_CONTROL});
        Pump();
        auto posted = Playback();
        if (row.copyPosted) {
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted[0].message, static_cast<UINT>(WM_APP + 19));
        } else {
            EXPECT_TRUE(posted.empty());
        }
        // Ctrl down and up plus C down and up make four reports.
        EXPECT_EQ(Keystrokes(), 4u);
    }
}

// The hook sees every key of the thread: Ctrl+C typed into another window of the host (a dialog
// beside the pick list, a prompt over it) is that window's, and copies no record.
TEST_F(KeyboardHookTest, CtrlCInAnotherWindowOfTheThreadReachesItAndCopiesNothing) {
    // A window of the same thread that the hook does not know.
    RecordingWindow beside;
    PickListKeyboardHook hook(host.hwnd, dialog.hwnd, {nullptr, nullptr, nullptr, nullptr});
    SetFocus(beside.hwnd);
    platform::PressKey('C', {VK_CONTROL});
    Pump();
    EXPECT_TRUE(Playback().empty());
    EXPECT_EQ(Reached(beside, 'C'), std::make_pair(true, true));
    // Keypad keys stay the host's wherever they are typed.
    platform::PressKey(VK_NUMPAD6);
    Pump();
    ASSERT_EQ(Playback().size(), 1u);
    // Keypad 6 still posts WM_APP + 8 although the focus is beside the pick list.
    EXPECT_EQ(Playback()[0].message, static_cast<UINT>(WM_APP + 8));
}

TEST_F(KeyboardHookTest, EditedFlagReadsOnceAndOnlyForDeletions) {
    PickListKeyboardHook hook(host.hwnd, nullptr, {});
    // Static: the flag is kept for all hooks, not per object.
    EXPECT_FALSE(PickListKeyboardHook::ReadAndClearEdited());
    platform::PressKey('A');
    Pump();
    // A letter does not set the flag; only Backspace and plain Delete do, below.
    EXPECT_FALSE(PickListKeyboardHook::ReadAndClearEdited());
    platform::PressKey(VK_BACK);
    Pump();
    EXPECT_TRUE(PickListKeyboardHook::ReadAndClearEdited());
    // Reading clears, so a second read gives false.
    EXPECT_FALSE(PickListKeyboardHook::ReadAndClearEdited());
    platform::PressKey(VK_DELETE);
    Pump();
    EXPECT_TRUE(PickListKeyboardHook::ReadAndClearEdited());
    platform::PressKey(VK_DELETE, {VK_MENU});
    Pump();
    // Alt+Delete is a command of its own and does not count as a deletion.
    EXPECT_FALSE(PickListKeyboardHook::ReadAndClearEdited());
}

// A second dialog over the first: keys go to the newer dialog's host once each, and to the older
// one's again when the newer closes.
TEST_F(KeyboardHookTest, ADialogOverAnotherHasItsOwnHostAndTheOlderGetsItsBack) {
    RecordingWindow newerHost;
    auto skips = [](const RecordingWindow& w) {
        std::size_t n = 0;
        for (auto& r : w.log) n += r.message == picklists::kHookSkipSeconds;
        return n;
    };
    auto reports = [](const RecordingWindow& w) {
        std::size_t n = 0;
        for (auto& r : w.log) n += r.message == picklists::kHookKeystroke;
        return n;
    };
    PickListKeyboardHook older(host.hwnd, nullptr, {});
    {
        // Installed after older, so it sees keys first while it lives.
        PickListKeyboardHook newer(newerHost.hwnd, nullptr, {});
        platform::PressKey(VK_NUMPAD4);
        platform::PressKey(VK_END);  // not handled: passed on down the chain
        Pump();
        EXPECT_EQ(skips(newerHost), 1u);
        // Keypad 4 and End, each down and up, make four reports to the newer host and none to the
        // older one.
        EXPECT_EQ(reports(newerHost), 4u);  // each key event once
        EXPECT_TRUE(host.log.empty());
        // End is not handled, so it reaches the dialog, which has focus from SetUp.
        EXPECT_EQ(Reached(dialog, VK_END), std::make_pair(true, true));
    }
    // Destroying the newer hook leaves the older one installed and receiving keys again.
    EXPECT_TRUE(PickListKeyboardHook::AnyInstalled());
    platform::PressKey(VK_NUMPAD4);
    Pump();
    EXPECT_EQ(skips(host), 1u);
    EXPECT_EQ(reports(host), 2u);
}

TEST_F(KeyboardHookTest, RemovedWithItsObject) {
    {
        PickListKeyboardHook hook(host.hwnd, nullptr, {});
        EXPECT_TRUE(PickListKeyboardHook::AnyInstalled());
    }
    // No hook remains, so keypad 4 reaches the dialog both ways and the host gets nothing.
    EXPECT_FALSE(PickListKeyboardHook::AnyInstalled());
    platform::PressKey(VK_NUMPAD4);
    Pump();
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(Reached(dialog, VK_NUMPAD4), std::make_pair(true, true));
}

}  // namespace
