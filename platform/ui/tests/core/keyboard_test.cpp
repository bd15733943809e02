/*
 * These tests drive keyboard behaviour through this thread's windows. Keyboard hooks see keys
 * before the focus window, can swallow them, run newest first and chain through CallNextHookEx.
 * Key state follows the messages as they are retrieved, and focus and activation refuse disabled
 * windows. Accelerators need their exact modifiers, and edit controls copy and paste through the
 * clipboard but never from a password edit. Hook procedures are plain callbacks, so each test
 * points a global at its own record before installing a hook.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "uitest/test_window.h"
#include "ui_platform.h"

using uitest::Pump;
using uitest::RecordingWindow;

namespace {

// keys holds each HC_ACTION call's key and data, and controlDown shows whether Ctrl was down at
// that call. hook is the handle passed on, and eat is the key the hook swallows.
struct HookLog {
    std::vector<std::pair<WPARAM, LPARAM>> keys;
    std::vector<bool> controlDown;
    HHOOK hook = nullptr;
    WPARAM eat = 0;
};
// The callbacks use these pointers without checking them, so a test must set one before installing
// a hook that reads it.
HookLog* g_log = nullptr;
std::vector<int>* g_order = nullptr;

// Only HC_ACTION calls are recorded; every other code goes straight down the chain.
LRESULT CALLBACK RecordingHook(int code, WPARAM vk, LPARAM data) {
    if (code == HC_ACTION) {
        g_log->keys.emplace_back(vk, data);
        // A negative GetKeyState means the key's high bit is set, so the key is down.
        g_log->controlDown.push_back(GetKeyState(VK_CONTROL) < 0);
        // Returning 1 without calling the next hook swallows the key: X's press and release are
        // both logged, yet the window never gets X.
        if (vk == g_log->eat) return 1;
    }
    return CallNextHookEx(g_log->hook, code, vk, data);
}

// The handles are kept so each procedure passes its own handle to CallNextHookEx.
HHOOK g_first = nullptr, g_second = nullptr;
LRESULT CALLBACK FirstHook(int code, WPARAM vk, LPARAM data) {
    g_order->push_back(1);
    return CallNextHookEx(g_first, code, vk, data);
}
LRESULT CALLBACK SecondHook(int code, WPARAM vk, LPARAM data) {
    g_order->push_back(2);
    return CallNextHookEx(g_second, code, vk, data);
}

// One procedure installed twice, as two dialogs of one module install it: it passes whichever
// handle it last kept. Past a bound it stops, so a chain that comes back to a hook fails the
// test instead of overflowing the stack.
constexpr int kRunBound = 16;
// runs records the nesting depth at each call; depth rises around the nested CallNextHookEx and
// falls after it.
struct SharedHook {
    std::vector<int> runs;  // the chain depth of each run
    int depth = 0;
    HHOOK passed = nullptr;
};
SharedHook* g_shared = nullptr;
LRESULT CALLBACK SharedProc(int code, WPARAM vk, LPARAM data) {
    // Past kRunBound the procedure returns without recording or passing on, so runs never grows
    // beyond 16 entries.
    if (static_cast<int>(g_shared->runs.size()) >= kRunBound) return 0;
    g_shared->runs.push_back(g_shared->depth);
    ++g_shared->depth;
    const LRESULT result = CallNextHookEx(g_shared->passed, code, vk, data);
    --g_shared->depth;
    return result;
}

}  // namespace

TEST(KeyboardHook, SeesKeysBeforeTheFocusWindowAndCanEatThem) {
    RecordingWindow w;
    // The focus must be on w for the pressed keys to reach its log.
    SetFocus(w.hwnd);
    HookLog log;
    g_log = &log;
    log.eat = 'X';
    // The hook is scoped to this thread, so only keys this thread retrieves reach it.
    log.hook = SetWindowsHookExW(WH_KEYBOARD, RecordingHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(log.hook, nullptr);

    platform::PressKey('C', {VK_CONTROL});
    platform::PressKey('X');
    Pump();

    // Ctrl down, C down, C up, Ctrl up, X down, X up.
    ASSERT_EQ(log.keys.size(), 6u);
    // Entry 1 is C's press, following Ctrl's press at entry 0.
    EXPECT_EQ(log.keys[1].first, static_cast<WPARAM>('C'));
    EXPECT_TRUE(log.controlDown[1]);  // the hook sees Ctrl held during Ctrl+C
    // Entry 5 is X's release, after Ctrl's release at entry 3, so Ctrl reads up there.
    EXPECT_FALSE(log.controlDown[5]);
    EXPECT_NE(log.keys[2].second & (LPARAM(1) << 31), 0);  // bit 31 marks a release
    // The window got Ctrl and C, and never X.
    std::vector<WPARAM> seen;
    for (auto& r : w.log)
        if (r.message == WM_KEYDOWN) seen.push_back(r.wParam);
    EXPECT_EQ(seen, (std::vector<WPARAM>{VK_CONTROL, 'C'}));
    // Ctrl+C translates to the control character 3.
    std::vector<WPARAM> chars;
    for (auto& r : w.log)
        if (r.message == WM_CHAR) chars.push_back(r.wParam);
    EXPECT_EQ(chars, (std::vector<WPARAM>{3}));

    EXPECT_TRUE(UnhookWindowsHookEx(log.hook));
    // A second unhook of the same handle fails, since the first call already removed it.
    EXPECT_FALSE(UnhookWindowsHookEx(log.hook));
}

TEST(KeyboardHook, TheLastInstalledRunsFirstAndPassesOnThroughCallNextHookEx) {
    RecordingWindow w;
    SetFocus(w.hwnd);
    std::vector<int> order;
    g_order = &order;
    g_first = SetWindowsHookExW(WH_KEYBOARD, FirstHook, nullptr, GetCurrentThreadId());
    // Installed last, SecondHook is called first and passes on to FirstHook.
    g_second = SetWindowsHookExW(WH_KEYBOARD, SecondHook, nullptr, GetCurrentThreadId());
    // lParam 1 is a repeat count of one; the hooks run when Pump takes the key.
    PostMessageW(w.hwnd, WM_KEYDOWN, VK_F5, 1);
    Pump();
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    UnhookWindowsHookEx(g_first);
    UnhookWindowsHookEx(g_second);
}

// The next hook is the one below the hook running, whatever handle that hook passes.
TEST(KeyboardHook, TwoHooksOfOneProcedureEachRunOncePerKeyWhateverHandleTheyPass) {
    // Each case picks which handle both installs pass on: the newer, the older, or none.
    enum class Passed { Newer, Older, None };
    const std::pair<const char*, Passed> cases[] = {
        {"the newer handle", Passed::Newer}, {"the older handle", Passed::Older}, {"no handle", Passed::None}};
    for (const auto& [name, passed] : cases) {
        SCOPED_TRACE(name);
        RecordingWindow w;
        SetFocus(w.hwnd);
        SharedHook shared;
        g_shared = &shared;
        // The same procedure is installed twice; the newer hook runs first.
        HHOOK older = SetWindowsHookExW(WH_KEYBOARD, SharedProc, nullptr, GetCurrentThreadId());
        HHOOK newer = SetWindowsHookExW(WH_KEYBOARD, SharedProc, nullptr, GetCurrentThreadId());
        // One passed value serves both installs, as a single procedure keeping one handle would.
        shared.passed = passed == Passed::Newer ? newer : passed == Passed::Older ? older : nullptr;
        PostMessageW(w.hwnd, WM_KEYDOWN, VK_F5, 1);
        Pump();
        // {0, 1} means the newer hook ran at depth 0 and the older once, nested inside it,
        // whatever handle was passed, including none.
        EXPECT_EQ(shared.runs, (std::vector<int>{0, 1}));
        // Past the chain's end the key reaches the window.
        EXPECT_TRUE(std::any_of(w.log.begin(), w.log.end(), [](const uitest::Received& r) {
            return r.message == WM_KEYDOWN && r.wParam == VK_F5;
        }));
        UnhookWindowsHookEx(newer);
        UnhookWindowsHookEx(older);
    }
}

TEST(KeyState, FollowsKeysAsTheyAreRetrieved) {
    RecordingWindow w;
    SHORT during = 0;
    // The handler samples Shift's state at the moment 'A' is handled.
    w.handler = [&](UINT m, WPARAM vk, LPARAM, LRESULT&) {
        if (m == WM_KEYDOWN && vk == 'A') during = GetKeyState(VK_SHIFT);
        return false;
    };
    PostMessageW(w.hwnd, WM_KEYDOWN, VK_SHIFT, 1);
    PostMessageW(w.hwnd, WM_KEYDOWN, 'A', 1);
    // Nothing retrieved yet: Shift is not down.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    Pump();
    // By the time 'A' is handled, the earlier Shift press has been retrieved, so Shift reads down.
    EXPECT_LT(during, 0);
    // A shifted letter translates to upper case.
    std::vector<WPARAM> chars;
    for (auto& r : w.log)
        if (r.message == WM_CHAR) chars.push_back(r.wParam);
    EXPECT_EQ(chars, (std::vector<WPARAM>{'A'}));
    // In 0xC0000001, bit 31 marks a release and bit 30 a key that was down, with a repeat count of
    // one.
    PostMessageW(w.hwnd, WM_KEYUP, VK_SHIFT, LPARAM(0xC0000001));
    Pump();
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST(KeyState, ASignedWParamReadsBackAsInt) {
    RecordingWindow w;
    // -3 wraps to a large unsigned WPARAM; casting back to int restores -3.
    PostMessageW(w.hwnd, WM_APP + 8, static_cast<WPARAM>(-3), 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<int>(msg.wParam), -3);
}

TEST(Focus, MovesWithKillAndSetFocusAndIsNullForAnotherThreadsFocus) {
    RecordingWindow a, b;
    SetFocus(a.hwnd);
    EXPECT_EQ(GetFocus(), a.hwnd);
    // SetFocus answers the window that had the focus, and a gets exactly one WM_KILLFOCUS while b
    // gets one WM_SETFOCUS.
    EXPECT_EQ(SetFocus(b.hwnd), a.hwnd);
    EXPECT_EQ(a.Messages(WM_KILLFOCUS, WM_KILLFOCUS).size(), 1u);
    EXPECT_EQ(b.Messages(WM_SETFOCUS, WM_SETFOCUS).size(), 1u);
    // The other thread focuses its own window; afterwards this thread's GetFocus answers null
    // until this thread sets its own focus again.
    std::thread other([] {
        RecordingWindow c;
        SetFocus(c.hwnd);
    });
    other.join();
    EXPECT_EQ(GetFocus(), nullptr);
    SetFocus(b.hwnd);
    EXPECT_EQ(GetFocus(), b.hwnd);
}

// A disabled window, or a window inside one, never takes the keyboard or the activation: the
// focus and the active window stay where they were and the calls answer no window.
TEST(Focus, ADisabledWindowTakesNeitherTheFocusNorTheActivation) {
    RecordingWindow front, behind;
    RecordingWindow child(behind.hwnd, WS_CHILD | WS_VISIBLE);
    struct Case {
        const char* name;
        HWND disabled;
        HWND asked;
        bool activate;  // SetActiveWindow, else SetFocus
    };
    const Case cases[] = {
        {"focus on the disabled window", behind.hwnd, behind.hwnd, false},
        {"focus inside the disabled window", behind.hwnd, child.hwnd, false},
        {"focus on a disabled child", child.hwnd, child.hwnd, false},
        {"activation of the disabled window", behind.hwnd, behind.hwnd, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from front active and focused, then disables its window and pumps, so
        // the logs cleared next hold only the refused call's messages.
        SetActiveWindow(front.hwnd);
        SetFocus(front.hwnd);
        EnableWindow(c.disabled, FALSE);
        Pump();
        behind.log.clear();
        child.log.clear();
        // The refused call answers no window, whether it is SetActiveWindow or SetFocus.
        EXPECT_EQ(c.activate ? SetActiveWindow(c.asked) : SetFocus(c.asked), nullptr);
        EXPECT_EQ(GetFocus(), front.hwnd);
        EXPECT_EQ(GetActiveWindow(), front.hwnd);
        EXPECT_TRUE(behind.Messages(WM_ACTIVATE, WM_ACTIVATE).empty());
        EXPECT_TRUE(child.Messages(WM_SETFOCUS, WM_SETFOCUS).empty());
        // Re-enabling the window keeps one case's disabled window from carrying into the next.
        EnableWindow(c.disabled, TRUE);
    }
}

TEST(Accelerators, KeysWithTheirExactModifiersBecomeCommands) {
    RecordingWindow w;
    SetFocus(w.hwnd);
    // FVIRTKEY makes each key a virtual-key code, and FCONTROL requires Ctrl; an entry without
    // FCONTROL does not match when Ctrl is held.
    ACCEL table[] = {{FVIRTKEY | FCONTROL, 'C', 501}, {FVIRTKEY, VK_ADD, 502}, {FVIRTKEY | FCONTROL, VK_HOME, 503}};
    HACCEL accel = CreateAcceleratorTableW(table, 3);
    std::vector<int> commands;
    w.handler = [&](UINT m, WPARAM wp, LPARAM, LRESULT&) {
        if (m == WM_COMMAND) commands.push_back(LOWORD(wp));
        return false;
    };
    platform::PressKey('C');                  // no Ctrl: not the accelerator
    platform::PressKey('C', {VK_CONTROL});     // 501
    platform::PressKey(VK_ADD);                // 502
    platform::PressKey(VK_ADD, {VK_CONTROL});  // Ctrl is not in the entry: nothing
    platform::PressKey(VK_HOME, {VK_CONTROL}); // 503
    MSG msg;
    // A message that TranslateAcceleratorW turns into a command is neither translated nor
    // dispatched again; every other message goes through the usual translate-and-dispatch path.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (TranslateAcceleratorW(w.hwnd, accel, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Only the three exact matches produce commands, in press order.
    EXPECT_EQ(commands, (std::vector<int>{501, 502, 503}));
    EXPECT_TRUE(DestroyAcceleratorTable(accel));
}

TEST(Clipboard, EditsCopyAndPasteThroughItButPasswordsNever) {
    RecordingWindow parent;
    HWND edit = CreateWindowExW(0, WC_EDITW, u"hello world", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent.hwnd, nullptr, nullptr, nullptr);
    HWND secret = CreateWindowExW(0, WC_EDITW, u"hidden", WS_CHILD | WS_VISIBLE | ES_PASSWORD, 0, 30, 100, 20, parent.hwnd, nullptr, nullptr, nullptr);
    // Selection 6 to the end covers "world", which WM_COPY puts on the clipboard.
    SendMessageW(edit, EM_SETSEL, 6, -1);
    SendMessageW(edit, WM_COPY, 0, 0);
    SendMessageW(secret, EM_SETSEL, 0, -1);
    SendMessageW(secret, WM_COPY, 0, 0);  // leaves the clipboard as it was
    // Selecting "hello" and pasting over it gives "world world".
    SendMessageW(edit, EM_SETSEL, 0, 5);
    SendMessageW(edit, WM_PASTE, 0, 0);
    char16_t text[64];
    GetWindowTextW(edit, text, 64);
    EXPECT_EQ(std::u16string(text), u"world world");
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The clipboard must still hold "world", so the password edit's copy left it unchanged.
    auto* p = static_cast<const char16_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT)));
    EXPECT_EQ(std::u16string(p), u"world");
    // GetClipboardData is called again for the same handle so the locked memory is unlocked before
    // the clipboard closes.
    GlobalUnlock(GetClipboardData(CF_UNICODETEXT));
    CloseClipboard();
}
