#include "named_objects.h"

#include <map>
#include <mutex>

#include "../handle/process_static.h"
#include "utf.h"
#include "winlasterror.h"

namespace platform {
namespace {

// The lock and the map live in one struct, so both come from the same ProcessStatic instance.
struct NamespaceState {
    std::mutex lock;
    std::map<std::u16string, std::weak_ptr<KernelObject>> names;
};

std::mutex& NamespaceLock() { return ProcessStatic<NamespaceState>().lock; }

std::map<std::u16string, std::weak_ptr<KernelObject>>& Namespace() { return ProcessStatic<NamespaceState>().names; }

bool StartsWith(const std::u16string& text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && std::u16string_view(text).substr(0, prefix.size()) == prefix;
}

}  // namespace

std::u16string NormalName(LPCWSTR name) {
    std::u16string text(name, WideLength(name));
    // Only the first matching prefix is removed: "Local\Global\x" becomes "Global\x".
    for (std::u16string_view prefix : {std::u16string_view(u"Local\\"), std::u16string_view(u"Global\\")})
        if (StartsWith(text, prefix)) return text.substr(prefix.size());
    return text;
}

NarrowName::NarrowName(LPCSTR name) : present_(name != nullptr) {
    if (name) text_ = Utf8ToUtf16(name);
}

NameLookup FindOrCreateNamed(const std::u16string& name,
                             const std::function<bool(const std::shared_ptr<KernelObject>&)>& is_kind,
                             const std::function<std::shared_ptr<KernelObject>()>& make,
                             std::shared_ptr<KernelObject>& result) {
    std::lock_guard<std::mutex> guard(NamespaceLock());
    auto& names = Namespace();
    if (auto found = names.find(name); found != names.end()) {
        // A name whose object has already died counts as free and is replaced below.
        if (auto live = found->second.lock()) {
            if (!is_kind(live)) return NameLookup::kWrongKind;
            result = std::move(live);
            return NameLookup::kOpened;
        }
    }
    // With no maker, a missing name gives kFailed and leaves the last error untouched.
    if (!make) return NameLookup::kFailed;
    result = make();
    if (!result) return NameLookup::kFailed;
    // This overwrites the expired entry if the lookup found one.
    names[name] = result;
    // Drop entries whose objects are gone, so the map does not grow with every unique name.
    for (auto it = names.begin(); it != names.end();) it = it->second.expired() ? names.erase(it) : std::next(it);
    return NameLookup::kCreated;
}

HANDLE HandleForLookup(NameLookup lookup, std::shared_ptr<KernelObject> object) {
    switch (lookup) {
    case NameLookup::kWrongKind:
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    case NameLookup::kFailed:
        return nullptr;
    case NameLookup::kCreated:
    case NameLookup::kOpened:
        break;
    }
    // If InsertHandle fails, null is returned and the last error is not set here.
    HANDLE handle = InsertHandle(std::move(object));
    if (handle) SetLastError(lookup == NameLookup::kOpened ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

}  // namespace platform
