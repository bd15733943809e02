// GetProfileString and friends, wide and narrow, over the UTF-8 profile files.
#include <algorithm>
#include <climits>
#include <optional>
#include <string>

#include "profile_file.h"
#include "utf.h"
#include "winerror.h"
#include "winlasterror.h"
#include "winprofile.h"

using namespace platform;
using namespace platform::profile;

namespace {

using Text = std::optional<std::string>;

// A null pointer becomes nullopt, so Read, ReadInt and Write can tell an omitted argument from an
// empty string; wide text is converted to UTF-8 first.
Text Narrow(const char* text) { return text ? Text(text) : std::nullopt; }
Text Narrow(const char16_t* text) { return text ? Text(Utf16ToUtf8(text)) : std::nullopt; }

// What a read produces: one value, or a NUL-separated list of names (each ends with a NUL).
struct Answer {
    // The value, or each name followed by one NUL; sections "a" and "bc" give the five bytes a,
    // NUL, b, c, NUL.
    std::string text;
    bool list = false;
};

// Reads the whole profile on every call. A null section lists the section names, a null key lists
// that section's key names (an absent section gives an empty list), and otherwise one value is
// looked up, with the default as fallback.
Answer Read(const Text& section, const Text& key, const Text& fallback, const Text& fileName) {
    Answer answer;
    // A null default reads as empty; a default " x \t" gives " x".
    auto useDefault = [&] {
        // Only trailing blanks of the default go, as on the platform.
        answer.text = fallback.value_or("");
        while (!answer.text.empty() && (answer.text.back() == ' ' || answer.text.back() == '\t')) answer.text.pop_back();
    };
    IniDocument document;
    bool missing = false;
    // ProfilePath may throw; the caller's Boundary turns that into a Win32 error.
    DWORD error = ReadProfile(ProfilePath(fileName ? fileName->c_str() : nullptr), document, missing);
    // A missing or unreadable file is not fatal: the last error is recorded and the read goes on
    // with the empty document, so the caller still gets the default or an empty list. When the
    // read succeeds, the last error is left as it was.
    if (error != ERROR_SUCCESS || missing) SetLastError(missing ? ERROR_FILE_NOT_FOUND : error);
    if (!section || !key) {
        answer.list = true;
        std::vector<std::string> names;
        if (!section) names = document.Sections();
        else if (auto keys = document.Keys(*section)) names = std::move(*keys);
        for (const auto& name : names) {
            answer.text += name;
            answer.text += '\0';
        }
        return answer;
    }
    if (auto value = document.Value(*section, *key)) answer.text = std::move(*value);
    else useDefault();
    return answer;
}

// Where a cut at `count` characters keeps whole characters.
std::size_t WholeCut(const std::u16string& text, std::size_t count) {
    // A cut right after a high surrogate would split a pair, so it moves back one unit; for "a"
    // followed by one surrogate pair (three units), count 2 becomes 1.
    if (count > 0 && count < text.size() && text[count - 1] >= 0xD800 && text[count - 1] <= 0xDBFF) --count;
    return count;
}
// Moves the cut back while it lands on a continuation byte (10xxxxxx); for "a" followed by a
// two-byte letter, count 2 becomes 1.
std::size_t WholeCut(const std::string& text, std::size_t count) {
    while (count > 0 && count < text.size() && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80) --count;
    return count;
}

// Copies into a buffer of `size` units and returns the units written before the final NUL; with no
// buffer or a size of 0 it writes nothing and returns 0.
template <class Char>
DWORD CopyAnswer(const std::basic_string<Char>& text, bool list, Char* buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    if (!list) {
        // A value that does not fit is cut to size - 1 units at a whole character, so "hello" into
        // size 3 gives "he" and returns 2.
        std::size_t count = text.size() < size ? text.size() : WholeCut(text, size - 1);
        std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(count), buffer);
        buffer[count] = Char(0);
        return static_cast<DWORD>(count);
    }
    // A list that fits gets one NUL after its last name's NUL, ending it with two; "a\0bc\0" in
    // size 6 returns 5. An empty list still gets two NULs when there is room.
    if (text.size() + 1 <= size) {
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = Char(0);
        if (text.empty() && size >= 2) buffer[1] = Char(0);
        return static_cast<DWORD>(text.size());
    }
    if (size < 2) {
        buffer[0] = Char(0);
        return 0;
    }
    // A list that does not fit is cut to size - 2 units and closed with two NULs; "a\0bc\0" in
    // size 4 gives "a\0" plus two NULs and returns 2.
    std::copy(text.begin(), text.begin() + (size - 2), buffer);
    buffer[size - 2] = Char(0);
    buffer[size - 1] = Char(0);
    return size - 2;
}

// Unlike the string read, a null section or key returns the default without opening the file.
UINT ReadInt(const Text& section, const Text& key, INT fallback, const Text& fileName) {
    if (!section || !key) return static_cast<UINT>(fallback);
    IniDocument document;
    bool missing = false;
    DWORD error = ReadProfile(ProfilePath(fileName ? fileName->c_str() : nullptr), document, missing);
    if (error != ERROR_SUCCESS || missing) SetLastError(missing ? ERROR_FILE_NOT_FOUND : error);
    auto value = document.Value(*section, *key);
    // Only an absent key gives the default; a value with no leading digits reads as 0, and "12abc"
    // reads as 12.
    if (!value) return static_cast<UINT>(fallback);
    std::string_view text = *value;
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        // The cap at INT_MAX + 1 stops the long long from overflowing on long digit runs, yet
        // still lets "-2147483648" reach INT_MIN once negated.
        number = std::min<long long>(number * 10 + (c - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    if (negative) number = -number;
    // Out-of-range values saturate, so "+99999999999" gives INT_MAX; the INT is then returned bit
    // for bit, so -1 comes back as 0xFFFFFFFF.
    number = std::clamp<long long>(number, INT_MIN, INT_MAX);
    return static_cast<UINT>(static_cast<INT>(number));
}

// Which arguments are null picks the edit: no key deletes the section, no value deletes the key,
// otherwise the value is set. The edit's result decides whether UpdateProfile rewrites the file,
// so deleting something absent still returns TRUE.
BOOL Write(const Text& section, const Text& key, const Text& value, const Text& fileName) {
    if (!section) {
        if (!key && !value) return TRUE;  // "flush the cache": nothing is cached here
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD error = UpdateProfile(ProfilePath(fileName ? fileName->c_str() : nullptr), [&](IniDocument& document) {
        if (!key) return document.DeleteSection(*section);
        if (!value) return document.DeleteKey(*section, *key);
        return document.Set(*section, *key, *value);
    });
    if (error == ERROR_SUCCESS) return TRUE;
    SetLastError(error);
    return FALSE;
}

// Stops C++ exceptions at the extern "C" functions: bad_alloc sets ERROR_NOT_ENOUGH_MEMORY,
// anything else sets ERROR_GEN_FAILURE, and the caller's failure value is returned.
template <class F, class R>
R Boundary(R failure, F&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    } catch (...) {
        SetLastError(ERROR_GEN_FAILURE);
    }
    return failure;
}

// The UTF-8 answer is turned back into UTF-16 before copying, so `size`, the cut and the returned
// count are all in UTF-16 units; the narrow variant below counts bytes.
DWORD GetStringW(LPCWSTR app, LPCWSTR key, LPCWSTR fallback, LPWSTR buffer, DWORD size, LPCWSTR file) {
    return Boundary(DWORD(0), [&] {
        auto answer = Read(Narrow(app), Narrow(key), Narrow(fallback), Narrow(file));
        return CopyAnswer(Utf8ToUtf16(answer.text), answer.list, buffer, size);
    });
}

DWORD GetStringA(LPCSTR app, LPCSTR key, LPCSTR fallback, LPSTR buffer, DWORD size, LPCSTR file) {
    return Boundary(DWORD(0), [&] {
        auto answer = Read(Narrow(app), Narrow(key), Narrow(fallback), Narrow(file));
        return CopyAnswer(answer.text, answer.list, buffer, size);
    });
}

}  // namespace

extern "C" {

// The GetProfile and WriteProfile entry points pass no file name, which ProfilePath resolves to
// win.ini.
PLATFORM_API DWORD GetProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                                     LPWSTR lpReturnedString, DWORD nSize) {
    return GetStringW(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize, nullptr);
}

PLATFORM_API DWORD GetProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                                     DWORD nSize) {
    return GetStringA(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize, nullptr);
}

// If anything throws, the default comes back as UINT.
PLATFORM_API UINT GetProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault) {
    return Boundary(static_cast<UINT>(nDefault),
                    [&] { return ReadInt(Narrow(lpAppName), Narrow(lpKeyName), nDefault, std::nullopt); });
}

PLATFORM_API UINT GetProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault) {
    return Boundary(static_cast<UINT>(nDefault),
                    [&] { return ReadInt(Narrow(lpAppName), Narrow(lpKeyName), nDefault, std::nullopt); });
}

PLATFORM_API BOOL WriteProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString) {
    return Boundary(BOOL(FALSE), [&] { return Write(Narrow(lpAppName), Narrow(lpKeyName), Narrow(lpString), std::nullopt); });
}

PLATFORM_API BOOL WriteProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString) {
    return Boundary(BOOL(FALSE), [&] { return Write(Narrow(lpAppName), Narrow(lpKeyName), Narrow(lpString), std::nullopt); });
}

// The private variants pass the caller's file name on; a name without "/" is looked up in the
// platform's Windows folder.
PLATFORM_API DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                                            LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName) {
    return GetStringW(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize, lpFileName);
}

PLATFORM_API DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                            LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
    return GetStringA(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize, lpFileName);
}

PLATFORM_API UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName) {
    return Boundary(static_cast<UINT>(nDefault),
                    [&] { return ReadInt(Narrow(lpAppName), Narrow(lpKeyName), nDefault, Narrow(lpFileName)); });
}

PLATFORM_API UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
    return Boundary(static_cast<UINT>(nDefault),
                    [&] { return ReadInt(Narrow(lpAppName), Narrow(lpKeyName), nDefault, Narrow(lpFileName)); });
}

PLATFORM_API BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString,
                                             LPCWSTR lpFileName) {
    return Boundary(BOOL(FALSE),
                    [&] { return Write(Narrow(lpAppName), Narrow(lpKeyName), Narrow(lpString), Narrow(lpFileName)); });
}

PLATFORM_API BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                                             LPCSTR lpFileName) {
    return Boundary(BOOL(FALSE),
                    [&] { return Write(Narrow(lpAppName), Narrow(lpKeyName), Narrow(lpString), Narrow(lpFileName)); });
}

}  // extern "C"
