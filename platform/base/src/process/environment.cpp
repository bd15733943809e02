// Environment variables. The C library's environment is not safe against concurrent changes,
// so this layer's reads and writes take one lock (other code calling getenv is not covered).

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

#include "process_internal.h"
#include "utf.h"
#include "winlasterror.h"
#include "winprocess.h"

namespace {

// The mutex is a function-local static, so it exists before its first use. Lookup and
// SetEnvironmentVariableW take this one lock, so every read and write in this file goes through
// it.
std::mutex& EnvironmentLock() {
    static std::mutex lock;
    return lock;
}

// The value is copied while the lock is held, because the pointer getenv returns may be
// invalidated by a later setenv or unsetenv on another thread. A defined but empty variable gives
// an empty string; only an undefined one gives nullopt.
std::optional<std::string> Lookup(const std::string& name) {
    std::lock_guard<std::mutex> guard(EnvironmentLock());
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

// Char picks whether the UTF-8 value is copied as it is or converted to UTF-16 first. For example,
// a value "abc" with size 4 is copied and answers 3; with size 3 nothing is copied and the answer
// is 4.
template <class Char>
DWORD GetVariable(const std::string& name, Char* buffer, DWORD size) {
    std::optional<std::string> value = Lookup(name);
    if (!value) {
        // A missing variable and an empty one both answer 0, so callers can tell them apart only
        // by the last error.
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    SetLastError(ERROR_SUCCESS);  // an empty value also answers 0
    if constexpr (sizeof(Char) == 1)
        return platform::process::CopyOrSizeNeeded(*value, buffer, size);
    else
        return platform::process::CopyOrSizeNeeded(platform::Utf8ToUtf16(*value), buffer, size);
}

}  // namespace

extern "C" {

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return GetVariable(platform::Utf16ToUtf8(name), buffer, size);
}

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return GetVariable(std::string(name), buffer, size);
}

BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) {
    // An empty name is refused here; a name holding '=' is refused after conversion, since setenv
    // cannot store such a name.
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string key = platform::Utf16ToUtf8(name);
    if (key.find('=') != std::string::npos) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(EnvironmentLock());
    // A null value deletes the variable, and the 1 overwrites an existing value. Any failure is
    // reported as ERROR_NOT_ENOUGH_MEMORY, whatever errno holds.
    int result = value ? setenv(key.c_str(), platform::Utf16ToUtf8(value).c_str(), 1) : unsetenv(key.c_str());
    if (result != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return TRUE;
}

// Each %name% whose name is defined is replaced with its value, and all other text is kept as it
// is. The answer is the size needed including the terminator, so a caller can pass no buffer to
// learn the size.
DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size) {
    if (!source) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string text(source);
    std::u16string out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t open = text.find(u'%', at);
        if (open == std::u16string::npos) {
            out.append(text, at, std::u16string::npos);
            break;
        }
        out.append(text, at, open - at);
        std::size_t close = text.find(u'%', open + 1);
        if (close == std::u16string::npos) {
            out.append(text, open, std::u16string::npos);
            break;
        }
        std::optional<std::string> value;
        // An empty name, as in "%%", is never looked up, so it stays as text.
        if (close > open + 1) value = Lookup(platform::Utf16ToUtf8(text.substr(open + 1, close - open - 1)));
        if (value) {
            out += platform::Utf8ToUtf16(*value);
            at = close + 1;
        } else {
            // Not a defined name: keep the text; the closing '%' may open the next reference.
            out.append(text, open, close - open);
            // Example: with X undefined and Y set to 1, "%X%Y%" keeps "%X", restarts at the second
            // '%', then expands "%Y%", giving "%X1".
            at = close;
        }
    }
    // This counts the terminator and is returned even when the buffer was too small and nothing
    // was copied; no last error is set in that case.
    const DWORD needed = static_cast<DWORD>(out.size() + 1);
    if (destination && size >= needed) {
        out.copy(destination, out.size());
        destination[out.size()] = u'\0';
    }
    return needed;
}

}  // extern "C"
