// Resource tables: dialog templates, strings and cursors, by module and id (icons: gdi/icons.cpp).
#include <cstring>
#include <map>
#include <mutex>

#include "../core/internal.h"
#include "../core/queue.h"
#include "../core/resource_lookup.h"
#include "../core/window.h"
#include "dialog_template.h"
#include "utf.h"
#include "winfile.h"
#include "winhandle.h"
#include "wintext.h"

namespace platform {
namespace {

struct Resources {
    std::mutex lock;
    std::map<std::pair<HINSTANCE, int>, DialogTemplate> dialogs;
    std::map<std::pair<HINSTANCE, UINT>, std::u16string> strings;
};
Resources& TheResources() {
    static auto* r = new Resources;
    return *r;
}

template <class Map, class Key>
auto FindIn(Map& map, HINSTANCE module, Key id) -> decltype(&map.begin()->second) {
    auto it = ui::FindResourceEntry(map, module, id);
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace

void RegisterDialogTemplate(HINSTANCE module, int id, DialogTemplate dialog) {
    auto& r = TheResources();
    std::lock_guard lock(r.lock);
    r.dialogs[{module, id}] = std::move(dialog);
}

const DialogTemplate* FindDialogTemplate(HINSTANCE module, LPCWSTR name) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    auto& r = TheResources();
    std::lock_guard lock(r.lock);
    return FindIn(r.dialogs, module, static_cast<int>(reinterpret_cast<ULONG_PTR>(name)));
}

void RegisterString(HINSTANCE module, UINT id, std::u16string text) {
    auto& r = TheResources();
    std::lock_guard lock(r.lock);
    r.strings[{module, id}] = std::move(text);
}

}  // namespace platform

using namespace platform;

extern "C" {

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size) {
    auto& r = TheResources();
    std::lock_guard lock(r.lock);
    const std::u16string* text = FindIn(r.strings, instance, id);
    if (!text) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    if (size == 0 && buffer) {  // a read-only pointer to the text itself
        *reinterpret_cast<LPCWSTR*>(buffer) = text->c_str();
        return static_cast<int>(text->size());
    }
    if (!buffer || size <= 0) return 0;
    int n = std::min<int>(static_cast<int>(text->size()), size - 1);
    std::copy_n(text->begin(), n, buffer);
    buffer[n] = 0;
    return n;
}

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    LPCWSTR text = nullptr;
    int length = LoadStringW(instance, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (!text) {
        buffer[0] = 0;
        return 0;
    }
    std::string narrow = Utf16ToUtf8(std::u16string_view(text, static_cast<std::size_t>(length)));
    std::size_t n = std::min<std::size_t>(narrow.size(), static_cast<std::size_t>(size - 1));
    while (n > 0 && n < narrow.size() && (static_cast<unsigned char>(narrow[n]) & 0xC0) == 0x80) --n;
    std::copy_n(narrow.begin(), n, buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
}

}  // extern "C"

extern "C" {

HCURSOR LoadCursorW(HINSTANCE, LPCWSTR name) {
    // Cursors are their resource number; the display driver maps them to its own.
    if (!IS_INTRESOURCE(name)) return nullptr;
    return reinterpret_cast<HCURSOR>(reinterpret_cast<ULONG_PTR>(name));
}

HCURSOR LoadCursorFromFileW(LPCWSTR file) {
    // Only an animated cursor file (a RIFF "ACON" form) loads; it becomes the busy cursor, which
    // the display driver draws. A missing or unreadable file, or any other content, fails.
    if (!file) return nullptr;
    HANDLE in = CreateFileW(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (in == INVALID_HANDLE_VALUE) return nullptr;
    char header[12] = {};
    DWORD read = 0;
    const BOOL ok = ReadFile(in, header, sizeof header, &read, nullptr);
    CloseHandle(in);
    if (!ok || read != sizeof header) return nullptr;
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "ACON", 4) != 0) return nullptr;
    return LoadCursorW(nullptr, IDC_WAIT);
}

// The cursor is the thread's: the display shows it over the thread's windows, even while the
// thread is in a long call.
HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = platform::ui::CurrentQueue()->cursor.exchange(cursor);
    if (old != cursor) platform::ui::CursorChangedOnDisplay();
    return old;
}

HCURSOR GetCursor() { return platform::ui::CurrentQueue()->cursor.load(); }

}  // extern "C"
