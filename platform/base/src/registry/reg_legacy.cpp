// The old default-value forms and the small string helpers of namespace platform.
#include "key_ref.h"
#include "utf.h"
#include "reg_calls.h"
#include "value_data.h"
#include "winerror.h"

using namespace platform;
using namespace platform::reg;

namespace {

// Closes a handle this file opened, whatever path the call leaves by.
struct OwnedKey {
    // The handle Reach produced: either the caller's own handle or one opened or created here.
    HKEY key = nullptr;
    // True only when Reach opened the handle itself, so the destructor never closes a handle the
    // caller passed in.
    bool owned = false;
    ~OwnedKey() {
        if (owned) CloseHandle(key);
    }
};

// hKey itself for a NULL or empty subkey, else the subkey opened (or created).
LONG Reach(HKEY hKey, LPCWSTR subKey, bool create, OwnedKey& out) {
    // With no subkey, hKey is only checked to resolve through RefFromHandle and is then reused
    // unowned; the caller's handle stays open afterwards.
    if (!subKey || !*subKey) {
        KeyRef ref;
        if (LONG r = RefFromHandle(hKey, ref); r != ERROR_SUCCESS) return r;
        out.key = hKey;
        return ERROR_SUCCESS;
    }
    // Writers create the subkey with KEY_ALL_ACCESS; readers open it with KEY_QUERY_VALUE only,
    // which is all QueryValue checks for.
    LONG r = create ? CreateKeyW(hKey, subKey, 0, KEY_ALL_ACCESS, &out.key, nullptr)
                    : OpenKeyW(hKey, subKey, KEY_QUERY_VALUE, &out.key);
    // Ownership is taken only on success, because after a failed open or create out.key is not a
    // handle to close.
    out.owned = r == ERROR_SUCCESS;
    return r;
}

}  // namespace

extern "C" {

PLATFORM_API LSTATUS RegOpenKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult) {
    return Guarded([&]() -> LONG {
        if (!phkResult) return ERROR_INVALID_PARAMETER;
        // A predefined root with no subkey is handed back as it is, so no new handle is made and
        // the caller's result equals hKey.
        if ((!lpSubKey || !*lpSubKey) && IsPredefined(hKey)) {
            *phkResult = hKey;
            return ERROR_SUCCESS;
        }
        // MAXIMUM_ALLOWED asks for whatever access OpenKeyW will grant, since this form takes no
        // access mask.
        return OpenKeyW(hKey, lpSubKey, MAXIMUM_ALLOWED, phkResult);
    });
}

PLATFORM_API LSTATUS RegCreateKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult) {
    return Guarded([&]() -> LONG {
        if (!phkResult) return ERROR_INVALID_PARAMETER;
        // A predefined root with no subkey is returned unchanged, the same as in RegOpenKeyW.
        if ((!lpSubKey || !*lpSubKey) && IsPredefined(hKey)) {
            *phkResult = hKey;
            return ERROR_SUCCESS;
        }
        return CreateKeyW(hKey, lpSubKey, 0, MAXIMUM_ALLOWED, phkResult, nullptr);
    });
}

PLATFORM_API LSTATUS RegSetValueW(HKEY hKey, LPCWSTR lpSubKey, DWORD dwType, LPCWSTR lpData, DWORD) {
    return Guarded([&]() -> LONG {
        // This form stores only REG_SZ text, so any other type is rejected before a key is
        // created.
        if (dwType != REG_SZ || !lpData) return ERROR_INVALID_PARAMETER;
        OwnedKey key;
        if (LONG r = Reach(hKey, lpSubKey, true, key); r != ERROR_SUCCESS) return r;
        // The size comes from the text, terminator included; the caller's count is not used.
        auto bytes = BytesFromWide(std::u16string_view(lpData, WideLength(lpData) + 1));
        // The empty name u"" addresses the key's default value.
        return SetValue(key.key, u"", REG_SZ, bytes.data(), bytes.size());
    });
}

PLATFORM_API LSTATUS RegQueryValueW(HKEY hKey, LPCWSTR lpSubKey, LPWSTR lpData, PLONG lpcbData) {
    return Guarded([&]() -> LONG {
        // A buffer without a size is invalid, but a NULL lpcbData alone is accepted; CopyOut then
        // copies nothing and reports success.
        if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
        if (lpcbData && *lpcbData < 0) return ERROR_INVALID_PARAMETER;
        OwnedKey key;
        if (LONG r = Reach(hKey, lpSubKey, false, key); r != ERROR_SUCCESS) return r;
        ValueRecord value;
        LONG r = QueryValue(key.key, u"", value);
        // A missing default value reads as an empty REG_SZ; TerminatedWide turns its zero bytes
        // into one NUL, so the caller is told 2 bytes.
        if (r == ERROR_FILE_NOT_FOUND) value = {u"", REG_SZ, {}};
        else if (r != ERROR_SUCCESS) return r;
        // REG_EXPAND_SZ is returned unexpanded, and both string types are terminated as REG_SZ.
        if (value.type != REG_SZ && value.type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
        DWORD size = lpcbData ? static_cast<DWORD>(*lpcbData) : 0;
        r = CopyOut(TerminatedWide(REG_SZ, value.data), reinterpret_cast<BYTE*>(lpData), lpcbData ? &size : nullptr);
        if (lpcbData) *lpcbData = static_cast<LONG>(size);
        return r;
    });
}

}  // extern "C"

namespace platform {

std::optional<std::u16string> RegistryReadString(HKEY root, std::u16string_view subKey,
                                                 std::u16string_view valueName) {
    try {
        // Copying the view gives Reach a NUL-terminated name through c_str(), which a string_view
        // does not promise.
        std::u16string path(subKey);
        OwnedKey key;
        if (Reach(root, path.c_str(), false, key) != ERROR_SUCCESS) return std::nullopt;
        ValueRecord value;
        if (QueryValue(key.key, valueName, value) != ERROR_SUCCESS) return std::nullopt;
        if (value.type != REG_SZ && value.type != REG_EXPAND_SZ) return std::nullopt;
        auto text = WideFromBytes(TerminatedWide(value.type, value.data));
        // TerminatedWide always leaves a NUL, so find succeeds and the text stops at the first
        // one; stored "ab\0cd" yields "ab".
        text.resize(text.find(u'\0'));
        return text;
    } catch (...) {
        return std::nullopt;
    }
}

LONG RegistryWriteString(HKEY root, std::u16string_view subKey, std::u16string_view valueName,
                         std::u16string_view value) {
    return Guarded([&]() -> LONG {
        std::u16string path(subKey);
        OwnedKey key;
        if (LONG r = Reach(root, path.c_str(), true, key); r != ERROR_SUCCESS) return r;
        std::u16string text(value);
        // The copy makes c_str() end in a NUL, so size() + 1 stores the terminator; "ab" becomes 6
        // bytes.
        auto bytes = BytesFromWide(std::u16string_view(text.c_str(), text.size() + 1));
        return SetValue(key.key, valueName, REG_SZ, bytes.data(), bytes.size());
    });
}

}  // namespace platform

