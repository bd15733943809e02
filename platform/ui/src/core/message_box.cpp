// Message boxes and beeps: a box sounds for its kind (beep_sound.h) and is answered by the
// installed hook (tests) without a window, or shown as this layer's own modal dialog, on a display
// or headless alike; a beep is heard and seen by the installed hook.
#include <mutex>

#include "beep_sound.h"
#include "internal.h"
#include "queue.h"
#include "ui_platform.h"
#include "utf.h"
#include "winprocess.h"

namespace {

std::mutex& HookLock() {
    static auto* m = new std::mutex;
    return *m;
}
platform::MessageBoxHook& BoxHook() {
    static auto* h = new platform::MessageBoxHook;
    return *h;
}
std::function<void(UINT)>& BeepHookSlot() {
    static auto* h = new std::function<void(UINT)>;
    return *h;
}
std::u16string& AppNameSlot() {
    static auto* s = new std::u16string;
    return *s;
}

}  // namespace

namespace platform {

void SetMessageBoxHook(MessageBoxHook hook) {
    std::lock_guard lock(HookLock());
    BoxHook() = std::move(hook);
}

void SetBeepHook(std::function<void(UINT)> hook) {
    std::lock_guard lock(HookLock());
    BeepHookSlot() = std::move(hook);
}

void SetApplicationName(std::u16string_view name) {
    std::lock_guard lock(HookLock());
    AppNameSlot() = name;
}

std::u16string ApplicationName() {
    {
        std::lock_guard lock(HookLock());
        if (!AppNameSlot().empty()) return AppNameSlot();
    }
    char16_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::u16string_view p(path, n);
    auto slash = p.find_last_of(u"/\\");
    if (slash != std::u16string_view::npos) p.remove_prefix(slash + 1);
    auto dot = p.rfind(u'.');
    if (dot != std::u16string_view::npos && dot > 0) p = p.substr(0, dot);
    return std::u16string(p);
}

}  // namespace platform

extern "C" {

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    platform::MessageBoxHook hook;
    {
        std::lock_guard lock(HookLock());
        hook = BoxHook();
    }
    // The box takes the focus while it is open, so the focused control hears it leave.
    HWND focus = GetFocus();
    if (focus) SetFocus(nullptr);
    std::u16string_view body = text ? std::u16string_view(text) : std::u16string_view();
    std::u16string_view title = caption ? std::u16string_view(caption) : std::u16string_view(u"Error");
    // The box sounds for its icon's kind as it opens, whoever answers it. Its sound is no
    // MessageBeep of the program's, so the beep hook does not see it.
    platform::ui::PlayBeep(type);
    int answer = hook ? hook(owner, body, title, type) : platform::ui::RunMessageBoxDialog(owner, body, title, type);
    if (focus && IsWindow(focus)) SetFocus(focus);
    return answer;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    std::u16string t = platform::Utf8ToUtf16(text ? text : "");
    std::u16string c = platform::Utf8ToUtf16(caption ? caption : "");
    return MessageBoxW(owner, t.c_str(), caption ? c.c_str() : nullptr, type);
}

BOOL MessageBeep(UINT type) {
    std::function<void(UINT)> hook;
    {
        std::lock_guard lock(HookLock());
        hook = BeepHookSlot();
    }
    if (hook) hook(type);
    platform::ui::PlayBeep(type);
    return TRUE;
}

}  // extern "C"
