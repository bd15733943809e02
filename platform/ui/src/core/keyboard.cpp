// Key state, keyboard hooks and TranslateMessage.
#include <atomic>

#include "internal.h"
#include "queue.h"
#include "window.h"

namespace platform::ui {

// Bit 0x80 of a key's byte means down and bit 0x01 is its toggle. The toggle flips only when an up
// key goes down, so auto-repeated key-downs leave it alone. For example, Caps Lock goes from 0x00
// to 0x81 on its first press, stays 0x81 while repeating, and becomes 0x01 on release.
void UpdateKeyState(ThreadQueue& q, const MSG& msg, const std::optional<LockToggles>& toggles) {
    BYTE vk = static_cast<BYTE>(msg.wParam);
    bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    if (down) {
        if (!(q.keys[vk] & 0x80)) q.keys[vk] ^= 0x01;
        q.keys[vk] |= 0x80;
    } else {
        q.keys[vk] &= static_cast<BYTE>(~0x80);
    }
    // Without toggles from the display, the lock keys keep the toggle bits tracked from their own
    // presses above.
    if (!toggles) return;
    // Sets only bit 0x01 to the display's lock state and keeps the key's down bit as it is.
    const auto toggle = [&](int key, bool on) { q.keys[key] = static_cast<BYTE>((q.keys[key] & ~0x01) | (on ? 0x01 : 0)); };
    toggle(VK_CAPITAL, toggles->caps);
    toggle(VK_NUMLOCK, toggles->num);
    toggle(VK_SCROLL, toggles->scroll);
}

// Only the left and right buttons are tracked. A double click counts as a press, on the client
// area or the frame alike.
void UpdateButtonState(ThreadQueue& q, const MSG& msg) {
    switch (msg.message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK:
        q.keys[VK_LBUTTON] |= 0x80;
        break;
    case WM_LBUTTONUP: case WM_NCLBUTTONUP:
        q.keys[VK_LBUTTON] &= static_cast<BYTE>(~0x80);
        break;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: case WM_NCRBUTTONDOWN:
        q.keys[VK_RBUTTON] |= 0x80;
        break;
    case WM_RBUTTONUP: case WM_NCRBUTTONUP:
        q.keys[VK_RBUTTON] &= static_cast<BYTE>(~0x80);
        break;
    default:
        break;
    }
}

namespace {

// Calls the first keyboard hook at or below `index`, marked as running while it runs (it reaches
// those further down through CallNextHookEx); 0 when there is none.
LRESULT CallHookFrom(ThreadQueue& q, int index, int code, WPARAM wParam, LPARAM lParam) {
    // The hook is copied by value and its handle pushed on runningHooks. CallNextHookEx uses that
    // handle to find where the chain goes on, even if the hook is unhooked while it runs.
    for (; index >= 0; --index) {
        const Hook hook = q.hooks[static_cast<std::size_t>(index)];
        if (hook.type != WH_KEYBOARD) continue;
        q.runningHooks.push_back(hook.handle);
        // Pops the running handle once the hook has returned or thrown, so runningHooks stays
        // matched with the calls in progress.
        struct Done {
            ThreadQueue& q;
            ~Done() { q.runningHooks.pop_back(); }
        } done{q};
        return hook.proc(code, wParam, lParam);
    }
    return 0;
}

// Searches from the most recently installed hook. It returns -1 when the handle is no longer
// installed.
int HookIndex(const ThreadQueue& q, HHOOK handle) {
    for (int i = static_cast<int>(q.hooks.size()) - 1; i >= 0; --i)
        if (q.hooks[static_cast<std::size_t>(i)].handle == handle) return i;
    return -1;
}

}  // namespace

// A nonzero answer swallows the key: Retrieve then drops the message and looks again.
bool RunKeyboardHooks(ThreadQueue& q, const MSG& msg) {
    // The last installed decides.
    return CallHookFrom(q, static_cast<int>(q.hooks.size()) - 1, HC_ACTION, msg.wParam, msg.lParam) != 0;
}

namespace {

// Yields the character for a key from the thread's key state, or 0 for none. For example, 'A'
// gives 'A' with Shift down or Caps Lock on, but 'a' with both. Control+'C' gives 3.
char16_t CharForKey(const BYTE* keys, UINT vk) {
    bool shift = (keys[VK_SHIFT] & 0x80) != 0;
    bool control = (keys[VK_CONTROL] & 0x80) != 0;
    bool caps = (keys[VK_CAPITAL] & 0x01) != 0;
    if (vk >= 'A' && vk <= 'Z') {
        if (control) return static_cast<char16_t>(vk - 'A' + 1);
        return (shift != caps) ? static_cast<char16_t>(vk) : static_cast<char16_t>(vk - 'A' + 'a');
    }
    if (vk >= '0' && vk <= '9') {
        // Indexed by the digit, so '1' with Shift gives '!' and '0' gives ')'.
        static const char16_t shifted[] = u")!@#$%^&*(";
        return shift ? shifted[vk - '0'] : static_cast<char16_t>(vk);
    }
    // Numeric-pad digits ignore both Shift and Num Lock.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<char16_t>('0' + vk - VK_NUMPAD0);
    switch (vk) {
    case VK_SPACE: return u' ';
    case VK_RETURN: return u'\r';
    case VK_BACK: return 8;
    case VK_TAB: return u'\t';
    case VK_ESCAPE: return 27;
    case VK_ADD: return u'+';
    case VK_SUBTRACT: return u'-';
    case VK_MULTIPLY: return u'*';
    case VK_DIVIDE: return u'/';
    case VK_DECIMAL: return u'.';
    default: return 0;
    }
}

// Handles are shared by all threads, so the counter is atomic. Stepping by 4 gives 0x20000,
// 0x20004 and so on.
std::atomic<std::uintptr_t> g_nextHook{0x20000};

}  // namespace
}  // namespace platform::ui

using namespace platform::ui;

extern "C" {

// The generic Shift, Control and Alt keys also count as down when either sided key is. A down key
// returns 0xFF80 (negative as a SHORT), with the toggle bit in bit 0. For example, only VK_LSHIFT
// down gives GetKeyState(VK_SHIFT) = -128.
SHORT GetKeyState(int vk) {
    auto q = CurrentQueue();
    BYTE state = q->keys[static_cast<BYTE>(vk)];
    if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) {
        BYTE left = q->keys[vk == VK_SHIFT ? VK_LSHIFT : vk == VK_CONTROL ? VK_LCONTROL : VK_LMENU];
        BYTE right = q->keys[vk == VK_SHIFT ? VK_RSHIFT : vk == VK_CONTROL ? VK_RCONTROL : VK_RMENU];
        state |= static_cast<BYTE>((left | right) & 0x80);
    }
    return static_cast<SHORT>(((state & 0x80) ? 0xFF80 : 0) | (state & 0x01));
}

// Answers from the same per-thread state as GetKeyState.
SHORT GetAsyncKeyState(int vk) { return GetKeyState(vk); }

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    auto q = CurrentQueue();
    // The display driver posts the text of such keys itself (WM_CHAR from the keyboard layout):
    // translating the key lets that text through.
    if (msg->lParam & kTextPostedSeparately) {
        // No character is queued here; the text arrives as its own posted message.
        q->lastKeyText = ThreadQueue::KeyText::Translated;
        return TRUE;
    }
    char16_t c = CharForKey(q->keys, static_cast<UINT>(msg->wParam));
    // A key with no character queues nothing and reports that it was not translated.
    if (!c) return FALSE;
    UINT charMessage = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    {
        std::lock_guard lock(q->lock);
        // The character comes next, before anything posted after the key.
        q->posted.push_front(Posted{MSG{msg->hwnd, charMessage, c, msg->lParam, msg->time, msg->pt}});
        // The version bump makes a Retrieve that compares versions look at the queue again.
        q->version++;
    }
    return TRUE;
}

HHOOK SetWindowsHookExW(int type, HOOKPROC proc, HINSTANCE, DWORD threadId) {
    // Only keyboard hooks are accepted, and only for the calling thread (0 also means the calling
    // thread).
    if (!proc || type != WH_KEYBOARD || (threadId != 0 && threadId != GetCurrentThreadId())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto q = CurrentQueue();
    HHOOK h = reinterpret_cast<HHOOK>(g_nextHook.fetch_add(4));
    // Appended last, so it is called first and decides the key.
    q->hooks.push_back(Hook{h, type, proc});
    return h;
}
HHOOK SetWindowsHookExA(int type, HOOKPROC proc, HINSTANCE module, DWORD threadId) {
    return SetWindowsHookExW(type, proc, module, threadId);
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    auto q = CurrentQueue();
    auto before = q->hooks.size();
    // Removes every entry with that handle. A handle not found sets ERROR_INVALID_HOOK_HANDLE.
    std::erase_if(q->hooks, [&](const Hook& h) { return h.handle == hook; });
    if (q->hooks.size() == before) {
        SetLastError(ERROR_INVALID_HOOK_HANDLE);
        return FALSE;
    }
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    auto q = CurrentQueue();
    // The next hook is the one installed before the hook running now; the handle passed counts
    // only when called outside a hook. A running hook removed meanwhile ends the chain.
    const HHOOK from = q->runningHooks.empty() ? hook : q->runningHooks.back();
    const int index = HookIndex(*q, from);
    // The search starts at the hook below the one found. If that hook is gone (-1), the chain ends
    // with 0.
    return index < 0 ? 0 : CallHookFrom(*q, index - 1, code, wParam, lParam);
}

}  // extern "C"
