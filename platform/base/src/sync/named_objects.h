#pragma once
// The process's namespace of named kernel objects (events, mutexes, and this process's view of
// named semaphores). Entries are weak: an object disappears when its last handle closes.

#include <functional>
#include <memory>
#include <string>

#include "winhandle.h"

namespace platform {

// The name as stored: "Local\" and "Global\" prefixes name the same namespace here.
std::u16string NormalName(LPCWSTR name);

// Converts a narrow (UTF-8) name; nullptr stays nullptr.
struct NarrowName {
    explicit NarrowName(LPCSTR name);
    LPCWSTR get() const { return present_ ? text_.c_str() : nullptr; }

private:
    std::u16string text_;
    bool present_ = false;
};

enum class NameLookup { kCreated, kOpened, kWrongKind, kFailed };

// Finds the live object under `name` (kOpened when it passes `is_kind`, kWrongKind when not),
// or stores the object `make` returns (kCreated; kFailed when it returns null). Runs under the
// namespace lock, so two threads creating one name get one object.
NameLookup FindOrCreateNamed(const std::u16string& name,
                             const std::function<bool(const std::shared_ptr<KernelObject>&)>& is_kind,
                             const std::function<std::shared_ptr<KernelObject>()>& make,
                             std::shared_ptr<KernelObject>& result);

// Puts a creation result in the handle table and sets the last error the platform's way:
// ERROR_ALREADY_EXISTS after opening, 0 after creating, ERROR_INVALID_HANDLE for the wrong
// kind; kFailed keeps the error the maker set.
HANDLE HandleForLookup(NameLookup lookup, std::shared_ptr<KernelObject> object);

}  // namespace platform
