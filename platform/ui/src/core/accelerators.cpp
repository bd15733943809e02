// Accelerator tables and TranslateAccelerator.
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "dialog_template.h"
#include "resource_lookup.h"
#include "window.h"

namespace {

// `tables` holds the live handles' entries; `resources` holds registered tables by module and id,
// which loading copies into a new handle.
struct Tables {
    std::mutex lock;
    std::map<HACCEL, std::vector<ACCEL>> tables;
    std::map<std::pair<HINSTANCE, int>, std::vector<ACCEL>> resources;
    // Handles count up by 4 from this value and are never reused.
    std::uintptr_t next = 0x60000;
};
Tables& TheTables() {
    // Allocated once and never destroyed.
    static auto* t = new Tables;
    return *t;
}

HACCEL Insert(std::vector<ACCEL> entries) {
    auto& t = TheTables();
    std::lock_guard lock(t.lock);
    HACCEL h = reinterpret_cast<HACCEL>(t.next);
    t.next += 4;
    t.tables[h] = std::move(entries);
    return h;
}

}  // namespace

namespace platform {
void RegisterAccelerators(HINSTANCE module, int id, std::vector<ACCEL> table) {
    auto& t = TheTables();
    std::lock_guard lock(t.lock);
    // Registering the same module and id again replaces the table.
    t.resources[{module, id}] = std::move(table);
}
}  // namespace platform

extern "C" {

HACCEL CreateAcceleratorTableW(LPACCEL entries, int count) {
    if (!entries || count <= 0) return nullptr;
    return Insert(std::vector<ACCEL>(entries, entries + count));
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    auto& t = TheTables();
    std::lock_guard lock(t.lock);
    return t.tables.erase(table) ? TRUE : FALSE;
}

HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name) {
    // Only integer resource ids are looked up; a string name returns null.
    if (!IS_INTRESOURCE(name)) return nullptr;
    int id = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
    std::vector<ACCEL> entries;
    {
        auto& t = TheTables();
        std::lock_guard lock(t.lock);
        auto it = platform::ui::FindResourceEntry(t.resources, instance, id);
        if (it == t.resources.end()) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return nullptr;
        }
        entries = it->second;
    }
    // Inserted after the lock is let go, because Insert takes the same non-recursive mutex.
    return Insert(std::move(entries));
}

int TranslateAcceleratorW(HWND hwnd, HACCEL table, LPMSG msg) {
    if (!msg || !hwnd) return FALSE;
    bool key = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool character = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!key && !character) return FALSE;
    std::vector<ACCEL> entries;
    {
        auto& t = TheTables();
        std::lock_guard lock(t.lock);
        auto it = t.tables.find(table);
        if (it == t.tables.end()) return FALSE;
        // The entries are copied so the lock is not held while WM_COMMAND runs.
        entries = it->second;
    }
    BYTE held = static_cast<BYTE>((GetKeyState(VK_SHIFT) < 0 ? FSHIFT : 0) | (GetKeyState(VK_CONTROL) < 0 ? FCONTROL : 0) |
                                  (GetKeyState(VK_MENU) < 0 ? FALT : 0));
    for (const ACCEL& a : entries) {
        bool virtualKey = (a.fVirt & FVIRTKEY) != 0;
        // FVIRTKEY entries match only key-down messages, the others only character messages.
        if (virtualKey != key || a.key != static_cast<WORD>(msg->wParam)) continue;
        // Virtual-key entries need exactly the held Shift, Ctrl and Alt; character entries ignore
        // modifiers.
        if (virtualKey && (a.fVirt & (FSHIFT | FCONTROL | FALT)) != held) continue;
        // A high word of 1 marks the command as coming from an accelerator; the first matching
        // entry wins.
        SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return TRUE;
    }
    return FALSE;
}

}  // extern "C"
