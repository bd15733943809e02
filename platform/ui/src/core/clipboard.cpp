// The process's clipboard.
#include <map>
#include <mutex>

#include "window.h"

namespace {

// openThread is the id of the thread that has the clipboard open, 0 when closed; data holds one
// handle per format, which the clipboard frees with GlobalFree.
struct Clipboard {
    std::mutex lock;
    DWORD openThread = 0;
    std::map<UINT, HANDLE> data;
};
Clipboard& TheClipboard() {
    static auto* c = new Clipboard;
    return *c;
}

void FreeAll(Clipboard& c) {
    for (auto& [format, handle] : c.data) GlobalFree(handle);
    c.data.clear();
}

}  // namespace

extern "C" {

BOOL OpenClipboard(HWND) {
    auto& c = TheClipboard();
    std::lock_guard lock(c.lock);
    // The thread that already holds it may open it again; any other thread gets
    // ERROR_ACCESS_DENIED until CloseClipboard.
    if (c.openThread && c.openThread != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    c.openThread = GetCurrentThreadId();
    return TRUE;
}

BOOL CloseClipboard() {
    auto& c = TheClipboard();
    std::lock_guard lock(c.lock);
    if (c.openThread != GetCurrentThreadId()) return FALSE;
    c.openThread = 0;
    return TRUE;
}

BOOL EmptyClipboard() {
    auto& c = TheClipboard();
    std::lock_guard lock(c.lock);
    if (c.openThread != GetCurrentThreadId()) return FALSE;
    FreeAll(c);
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    auto& c = TheClipboard();
    std::lock_guard lock(c.lock);
    // Null data, or a thread that has not opened the clipboard, returns null and changes nothing;
    // a handle stored earlier for the same format is freed before being replaced.
    if (c.openThread != GetCurrentThreadId() || !data) return nullptr;
    auto it = c.data.find(format);
    if (it != c.data.end()) GlobalFree(it->second);
    c.data[format] = data;
    return data;
}

HANDLE GetClipboardData(UINT format) {
    auto& c = TheClipboard();
    std::lock_guard lock(c.lock);
    if (c.openThread != GetCurrentThreadId()) return nullptr;
    auto it = c.data.find(format);
    return it == c.data.end() ? nullptr : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    auto& c = TheClipboard();
    std::lock_guard lock(c.lock);
    // Answers without the clipboard being open.
    return c.data.count(format) ? TRUE : FALSE;
}

}  // extern "C"
