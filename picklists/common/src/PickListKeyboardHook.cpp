#include "picklists/common/PickListKeyboardHook.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace picklists {
namespace {

struct HookState {
    HWND target = nullptr;
    HWND dialog = nullptr;
    std::array<HWND, 4> watched{};
    HHOOK handle = nullptr;
    bool edited = false;
    // The modifiers each key went down with (kAltHeld, kCtrlHeld): its message goes on release,
    // and a person, or a tool, often lets go of Ctrl or Alt first.
    std::array<std::uint8_t, 256> pressedWith{};
};

constexpr std::uint8_t kAltHeld = 1, kCtrlHeld = 2;

// One thread installs, runs and removes the hooks (modal dialogs), so no lock. A dialog opened
// over another one installs its own: the newest state acts, and the older one is back when the
// newer dialog closes.
std::vector<HookState> g_states;
// True while a hook passes its key on: an older hook of this module below it in the chain passes
// the key on too, so that the key is reported and handled once.
bool g_passingOn = false;
HookState g_none;

HookState& Current() { return g_states.empty() ? g_none : g_states.back(); }

bool HasSelection(HWND edit) {
    if (!edit || !IsWindow(edit) || GetFocus() != edit) return false;
    DWORD start = static_cast<DWORD>(-1);
    DWORD end = static_cast<DWORD>(-1);
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return start != static_cast<DWORD>(-1) && end != static_cast<DWORD>(-1) && start != end;
}

bool AnyWatchedSelection() {
    for (HWND edit : Current().watched)
        if (HasSelection(edit)) return true;
    return false;
}

// Whether Ctrl+C copies the host's record: only when typed into the pick-list dialog (the hook
// sees every key of the thread) and no watched edit has a selection to copy. Typed into another
// window of the host, a dialog beside the pick list or a prompt over it, it is that window's.
bool CopiesTheRecord() {
    const HWND dialog = Current().dialog;
    const HWND focus = GetFocus();
    const bool inDialog = !dialog || (focus && (focus == dialog || IsChild(dialog, focus)));
    return inDialog && !AnyWatchedSelection();
}

struct KeyMessage {
    UINT message;
    WPARAM wParam;
};

// The message a released key posts, or none (message 0) when the key is not handled so.
KeyMessage ReleaseMessage(UINT vk, bool alt, bool ctrl) {
    auto seconds = [](long s) { return static_cast<WPARAM>(static_cast<LONG_PTR>(s)); };
    switch (vk) {
    case VK_END:
        if (alt) return {kHookToEnd, 0};
        if (ctrl) return {kHookCtrlEnd, 0};
        return {};
    case VK_HOME:
        if (alt) return {kHookToStart, 0};
        if (ctrl) return {kHookCtrlHome, 0};
        return {};
    case VK_DELETE:
        return alt ? KeyMessage{kHookDeleteKey, 0} : KeyMessage{};
    case 'C':
        return ctrl && CopiesTheRecord() ? KeyMessage{kHookCopy, 0} : KeyMessage{};
    case VK_ADD:
        return {ctrl ? kHookCtrlPlus : kHookVolumeUp, 0};
    case VK_SUBTRACT:
        return {ctrl ? kHookCtrlMinus : kHookVolumeDown, 0};
    default:
        break;
    }
    if (vk >= VK_NUMPAD1 && vk <= VK_NUMPAD9 && !alt) {
        static constexpr KeyMessage keypad[9] = {
            {kHookSkipSeconds, 0}, {kHookPlayPause, 0}, {kHookSkipSeconds, 0},  // 1 2 3
            {kHookSkipSeconds, 0}, {kHookStop, 0},      {kHookSkipSeconds, 0},  // 4 5 6
            {kHookSkipSeconds, 0}, {kHookPlayPause, 0}, {kHookSkipSeconds, 0},  // 7 8 9
        };
        static constexpr long keypadSeconds[9] = {-3, 0, 3, -15, 0, 15, -30, 0, 30};
        KeyMessage m = keypad[vk - VK_NUMPAD1];
        m.wParam = seconds(keypadSeconds[vk - VK_NUMPAD1]);
        return m;
    }
    return {};
}

// Whether a pressed key is eaten (its message goes on release).
bool EatenOnPress(UINT vk, bool alt, bool ctrl) {
    switch (vk) {
    case VK_END:
    case VK_HOME:
        return alt || ctrl;
    case 'C':
        return ctrl && CopiesTheRecord();
    case VK_ADD:
    case VK_SUBTRACT:
        return true;
    default:
        return vk >= VK_NUMPAD1 && vk <= VK_NUMPAD9 && !alt;
    }
}

LRESULT PassOn(int code, WPARAM wParam, LPARAM lParam) {
    const bool outer = g_passingOn;
    g_passingOn = true;
    const LRESULT result = CallNextHookEx(Current().handle, code, wParam, lParam);
    g_passingOn = outer;
    return result;
}

LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (g_passingOn) return CallNextHookEx(Current().handle, code, wParam, lParam);
    HookState& state = Current();
    UINT vk = static_cast<UINT>(wParam);
    if (code == HC_ACTION) PostMessageW(state.target, kHookKeystroke, wParam, lParam);
    bool alt = (lParam & (LPARAM(1) << 29)) != 0;
    bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    bool released = (static_cast<DWORD>(lParam) & 0x80000000u) != 0;
    std::uint8_t& pressedWith = state.pressedWith[vk & 0xFF];
    if (released) {
        alt = alt || (pressedWith & kAltHeld);
        ctrl = ctrl || (pressedWith & kCtrlHeld);
        pressedWith = 0;
        KeyMessage m = ReleaseMessage(vk, alt, ctrl);
        if (m.message) {
            PostMessageW(state.target, m.message, m.wParam, 0);
            return 1;
        }
    } else {
        pressedWith = static_cast<std::uint8_t>((alt ? kAltHeld : 0) | (ctrl ? kCtrlHeld : 0));
        if ((vk == VK_BACK || vk == VK_DELETE) && !alt)
            state.edited = true;
        else if (EatenOnPress(vk, alt, ctrl))
            return 1;
    }
    return PassOn(code, wParam, lParam);
}

}  // namespace

PickListKeyboardHook::PickListKeyboardHook(HWND target, HWND dialog, std::initializer_list<HWND> watchedEdits) {
    HookState state;
    state.target = target;
    state.dialog = dialog;
    std::size_t i = 0;
    for (HWND edit : watchedEdits) {
        if (i == state.watched.size()) break;
        state.watched[i++] = edit;
    }
    // A thread hook: the module handle is not needed to reach the procedure.
    m_handle = SetWindowsHookExW(WH_KEYBOARD, HookProc, nullptr, GetCurrentThreadId());
    state.handle = m_handle;
    if (m_handle) g_states.push_back(state);
}

PickListKeyboardHook::~PickListKeyboardHook() {
    if (!m_handle) return;
    UnhookWindowsHookEx(m_handle);
    std::erase_if(g_states, [&](const HookState& state) { return state.handle == m_handle; });
}

bool PickListKeyboardHook::ReadAndClearEdited() {
    HookState& state = Current();
    bool edited = state.edited;
    state.edited = false;
    return edited;
}

bool PickListKeyboardHook::AnyInstalled() { return !g_states.empty(); }

}  // namespace picklists
