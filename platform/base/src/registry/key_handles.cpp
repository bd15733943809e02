/*
 * Maps HKEY values to KeyRef records: the four predefined roots are recognised by value and stand
 * for their root with an empty path and full access, while each handle made by NewHandle is the
 * address of a heap KeyRef kept in a process-wide table under one mutex. NewHandle adds an entry,
 * RefFromHandle copies one out and CloseHandle removes it, so such a handle is usable only between
 * those calls. Subkey strings are split here into path names, and generic access rights are turned
 * into key rights.
 */
#include "key_ref.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "winerror.h"

namespace platform::reg {
namespace {

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<HKEY, std::unique_ptr<KeyRef>> open;
};

HandleTable& Table() {
    static HandleTable table;
    return table;
}

bool PredefinedRoot(HKEY key, Root& root) {
    if (key == HKEY_CLASSES_ROOT) root = Root::ClassesRoot;
    else if (key == HKEY_CURRENT_USER) root = Root::CurrentUser;
    else if (key == HKEY_LOCAL_MACHINE) root = Root::LocalMachine;
    else if (key == HKEY_USERS) root = Root::Users;
    else return false;
    return true;
}

}  // namespace

bool IsPredefined(HKEY key) {
    Root root;
    return PredefinedRoot(key, root);
}

LONG RefFromHandle(HKEY key, KeyRef& ref) {
    Root root;
    if (PredefinedRoot(key, root)) {
        // A predefined root is never stored in the table, which is why closing one is a no-op.
        ref = KeyRef{root, {}, KEY_ALL_ACCESS};
        return ERROR_SUCCESS;
    }
    if (!key) return ERROR_INVALID_HANDLE;
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto found = table.open.find(key);
    if (found == table.open.end()) return ERROR_INVALID_HANDLE;
    // Copied while the lock is held, so a close on another thread cannot free the entry while it
    // is read.
    ref = *found->second;
    return ERROR_SUCCESS;
}

HKEY NewHandle(KeyRef ref) {
    auto entry = std::make_unique<KeyRef>(std::move(ref));
    // The entry's address is the handle: unique while open, and never one of the predefined
    // values, which lie outside user-space addresses.
    HKEY handle = reinterpret_cast<HKEY>(entry.get());
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    table.open.emplace(handle, std::move(entry));
    return handle;
}

LONG CloseHandle(HKEY key) {
    if (IsPredefined(key)) return ERROR_SUCCESS;
    // Declared before the lock so the removed KeyRef is destroyed after the mutex is released.
    std::unique_ptr<KeyRef> closing;
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto found = table.open.find(key);
    if (found == table.open.end()) return ERROR_INVALID_HANDLE;
    closing = std::move(found->second);
    table.open.erase(found);
    return ERROR_SUCCESS;
}

LONG AppendSubkey(KeyRef& ref, const char16_t* subKey) {
    if (!subKey) return ERROR_SUCCESS;
    return AppendSubkey(ref, std::u16string_view(subKey));
}

LONG AppendSubkey(KeyRef& ref, std::u16string_view subKey) {
    if (subKey.empty()) return ERROR_SUCCESS;
    if (subKey.back() == u'\\') subKey.remove_suffix(1);
    // Names are gathered apart and appended only at the end, so a failing subkey leaves ref.path
    // unchanged; "A\B\" adds A and B, while "\A" or "A\\B" fail on the empty name.
    KeyPath added;
    std::size_t start = 0;
    while (true) {
        auto end = subKey.find(u'\\', start);
        auto name = subKey.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
        if (name.empty()) return ERROR_BAD_PATHNAME;
        if (name.size() > 255) return ERROR_INVALID_PARAMETER;
        added.emplace_back(name);
        if (end == std::u16string_view::npos) break;
        start = end + 1;
    }
    ref.path.insert(ref.path.end(), added.begin(), added.end());
    return ERROR_SUCCESS;
}

REGSAM NormalizeAccess(REGSAM desired) {
    REGSAM access = desired & ~(KEY_WOW64_RES | GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL | MAXIMUM_ALLOWED);
    if (desired & (GENERIC_READ | GENERIC_EXECUTE)) access |= KEY_READ;
    if (desired & GENERIC_WRITE) access |= KEY_WRITE;
    if (desired & (GENERIC_ALL | MAXIMUM_ALLOWED)) access |= KEY_ALL_ACCESS;
    return access;
}

}  // namespace platform::reg
