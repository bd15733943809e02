/*
 * Carries out the registry tool's query, add and delete requests, each returning the tool's exit
 * status. Every operation opens or creates the request's key through a RegistryKey handle, then
 * reads, writes or deletes with the Reg* calls. Errors are sorted two ways: a missing key or value
 * goes to NotFound, and any other code goes to Failed, which adds the system's message and, for a
 * sharing violation, the hive file. Add checks type, separator and data before writing anything,
 * and takes back keys it created when the value write fails. Overwriting or deleting asks on
 * standard input unless the request forces it.
 */
#include "reg_operations.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "platform_root.h"
#include "reg_data.h"
#include "registry_key.h"
#include "utf.h"
#include "winerror.h"
#include "winmessage.h"

namespace regtool {
namespace {

// kFailed covers refusals, registry failures and a cancel alike.
constexpr int kDone = 0;
constexpr int kFailed = 1;
// Key names are at most 255 characters; the buffer holds one more for the terminator.
constexpr DWORD kKeyNameBuffer = 256;

// A null subkey makes the Reg* open and create calls act on the root itself, as when the key named
// is only a hive.
const char16_t* SubKeyOrNull(const KeyName& key) { return key.subKey.empty() ? nullptr : key.subKey.c_str(); }

// Returns kFailed so callers can hand the result straight back as the exit status.
int Refuse(const std::string& text) {
    std::fprintf(stderr, "ERROR: %s\n", text.c_str());
    return kFailed;
}

int NotFound(const std::string& what) {
    return Refuse("The system was unable to find the specified registry key or value: " + what + ".");
}

// The empty name is the key's default value.
std::string ValueShown(const std::string& name) { return name.empty() ? "(Default)" : name; }

// Precondition: request.valueName is set, since it is dereferenced; a named value is quoted, the
// default one is not.
std::string NoValue(const Request& request) {
    return "the key " + request.key.shown + " has no value " +
           (request.valueName->empty() ? std::string("(Default)") : "\"" + *request.valueName + "\"");
}

// The file that holds the key's hive, for a person to look for who holds it.
std::string HiveFile(const KeyName& key) {
    // HKEY_LOCAL_MACHINE maps to machine.db; every other root maps to user.db.
    return (platform::PlatformRootLocation() / "registry" / (key.root == HKEY_LOCAL_MACHINE ? "machine.db" : "user.db"))
        .string();
}

// A registry call that failed for another reason than a missing key or value.
int Failed(LONG code, const std::string& doing, const KeyName& key) {
    // Trailing CR and LF are trimmed from the system's text so that "(while ...)" follows on the
    // same line.
    std::string text = platform::Utf16ToUtf8(platform::SystemMessageText(HRESULT_FROM_WIN32(code)));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    text += " (while " + doing + ")";
    // Only a sharing violation gets the hint naming the locked hive file.
    if (code == ERROR_SHARING_VIOLATION)
        text += ": another program kept the registry file " + HiveFile(key) +
                " locked all the while; try again once it has finished with it.";
    return Refuse(text);
}

// Asks on standard input; only "y" or "yes" (any case) agrees.
bool Confirm(const std::string& question) {
    std::printf("%s (Yes/No)? ", question.c_str());
    std::fflush(stdout);
    // fgets keeps at most 63 characters; end of input or a read error counts as No, with a newline
    // so later output starts on its own line.
    char line[64] = {};
    if (!std::fgets(line, sizeof line, stdin)) {
        std::printf("\n");
        return false;
    }
    std::string answer;
    // Stopping at CR as well as LF lets "Yes\r\n" agree; lowering lets "YES" agree.
    for (const char* c = line; *c && *c != '\n' && *c != '\r'; ++c) answer += static_cast<char>(std::tolower(*c));
    return answer == "y" || answer == "yes";
}

int Cancelled() {
    // The question went to stdout without a newline, so stdout is flushed before stderr is
    // written; this keeps the cancel message after the question on a shared terminal.
    std::fflush(stdout);  // the question first
    std::fprintf(stderr, "The operation was cancelled by the user.\n");
    return kFailed;
}

int Completed() {
    std::printf("The operation completed successfully.\n");
    return kDone;
}

// The Reg* code is returned as is, and the handle lands in `key` through Out.
LONG OpenKey(const Request& request, REGSAM access, platform::RegistryKey& key) {
    return RegOpenKeyExW(request.key.root, SubKeyOrNull(request.key), 0, access, key.Out());
}

// The outermost key of the request's path that is not there yet (empty when all are, or when
// it cannot be told): what creating the key makes, and what a refused value write takes back.
std::u16string FirstMissingKey(const KeyName& key) {
    // Opens each prefix of the subkey at its backslashes. For "A\B\C" with A present and B absent,
    // "A" opens, "A\B" gives ERROR_FILE_NOT_FOUND, and "A\B" is returned. An empty subkey skips
    // the loop.
    std::u16string partial;
    std::size_t from = 0;
    while (from < key.subKey.size()) {
        // find gives npos after the last backslash; min clamps it so the final prefix is the whole
        // path.
        const std::size_t end = std::min(key.subKey.find(u'\\', from), key.subKey.size());
        partial = key.subKey.substr(0, end);
        platform::RegistryKey opened;
        const LONG rc = RegOpenKeyExW(key.root, partial.c_str(), 0, KEY_READ, opened.Out());
        if (rc == ERROR_FILE_NOT_FOUND) return partial;
        // Any other error gives empty, so a failed write then deletes nothing.
        if (rc != ERROR_SUCCESS) return {};
        // Skips the backslash; after the last part, from becomes size + 1 and the loop ends.
        from = end + 1;
    }
    return {};
}

// Asks for the size, then reads; if the value grew between the two calls, it starts over. The last
// resize trims to the bytes actually returned, and `type` comes from the final call.
LONG ReadValue(HKEY key, const std::u16string& name, DWORD& type, std::vector<BYTE>& data) {
    for (;;) {
        DWORD size = 0;
        LONG rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
        if (rc != ERROR_SUCCESS) return rc;
        data.resize(size);
        rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, data.data(), &size);
        if (rc == ERROR_MORE_DATA) continue;  // written again in between
        data.resize(size);
        return rc;
    }
}

void PrintValue(const std::string& name, DWORD type, const std::vector<BYTE>& data) {
    std::printf("    %s    %s    %s\n", ValueShown(name).c_str(), TypeName(type).c_str(), FormatData(type, data).c_str());
}

LONG PrintValues(HKEY key) {
    DWORD longestName = 0, largestData = 0;
    // The longest value name is counted in characters without the terminator, hence the + 1 below.
    LONG rc = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName,
                               &largestData, nullptr, nullptr);
    if (rc != ERROR_SUCCESS) return rc;
    std::vector<char16_t> name(longestName + 1);
    std::vector<BYTE> data(largestData);
    for (DWORD index = 0;; ++index) {
        // The lengths are reset on each pass because RegEnumValueW overwrites them with what it
        // returned.
        DWORD nameLength = static_cast<DWORD>(name.size()), size = static_cast<DWORD>(data.size()), type = 0;
        rc = RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, data.data(), &size);
        if (rc == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
        // The index is decremented so the loop's ++ retries the same value. At index 0 the
        // unsigned wrap-around comes back to 0.
        if (rc == ERROR_MORE_DATA) {  // written again in between: take it with room enough
            name.resize(name.size() * 2 + kKeyNameBuffer);
            data.resize(data.size() * 2 + size);
            --index;
            continue;
        }
        if (rc != ERROR_SUCCESS) return rc;
        // Only the first `size` bytes belong to this value; the buffer may be larger.
        PrintValue(platform::Utf16ToUtf8(std::u16string_view(name.data(), nameLength)), type,
                   std::vector<BYTE>(data.begin(), data.begin() + size));
    }
}

LONG PrintSubkeys(HKEY key, const std::string& shown) {
    // 256 characters hold any key name with its terminator, so no growing is needed here.
    char16_t name[kKeyNameBuffer];
    for (DWORD index = 0;; ++index) {
        DWORD length = kKeyNameBuffer;
        const LONG rc = RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
        if (rc != ERROR_SUCCESS) return rc;
        // Each subkey is printed as a full path under the shown key name.
        std::printf("%s\\%s\n", shown.c_str(), platform::Utf16ToUtf8(std::u16string_view(name, length)).c_str());
    }
}

}  // namespace

// With a value name, prints only that value. Without one, prints every value, a blank line, then
// every subkey as a full path.
int Query(const Request& request) {
    platform::RegistryKey key;
    LONG rc = OpenKey(request, KEY_READ, key);
    if (rc == ERROR_FILE_NOT_FOUND) return NotFound("there is no key " + request.key.shown);
    if (rc != ERROR_SUCCESS) return Failed(rc, "opening " + request.key.shown, request.key);
    if (request.valueName) {
        DWORD type = 0;
        std::vector<BYTE> data;
        rc = ReadValue(key.Get(), platform::Utf8ToUtf16(*request.valueName), type, data);
        if (rc == ERROR_FILE_NOT_FOUND) return NotFound(NoValue(request));
        if (rc != ERROR_SUCCESS) return Failed(rc, "reading a value of " + request.key.shown, request.key);
        std::printf("\n%s\n", request.key.shown.c_str());
        PrintValue(*request.valueName, type, data);
        std::printf("\n");
        return kDone;
    }
    std::printf("\n%s\n", request.key.shown.c_str());
    rc = PrintValues(key.Get());
    if (rc != ERROR_SUCCESS) return Failed(rc, "reading the values of " + request.key.shown, request.key);
    std::printf("\n");
    rc = PrintSubkeys(key.Get(), request.key.shown);
    if (rc != ERROR_SUCCESS) return Failed(rc, "reading the keys under " + request.key.shown, request.key);
    return kDone;
}

int Add(const Request& request) {
    // Everything is checked before anything is written.
    const std::optional<DWORD> type = request.typeName ? WritableType(*request.typeName) : REG_SZ;
    if (!type)
        return Refuse("Invalid type \"" + *request.typeName + "\": the types a value can have are " +
                      WritableTypeNames() + ".");
    if (request.separator && *type != REG_MULTI_SZ)
        return Refuse("Invalid syntax: /s separates the strings of a REG_MULTI_SZ value only.");
    if (request.separator && request.separator->size() != 1)
        return Refuse("Invalid syntax: /s takes one character, the separator of the strings.");
    std::vector<BYTE> bytes;
    std::string why;
    // Without /d, the text is parsed as empty; without /s, an empty separator is passed.
    if (!ParseData(*type, request.data.value_or(""), request.separator.value_or(""), bytes, why))
        return Refuse("Invalid data \"" + request.data.value_or("") + "\" for " + TypeName(*type) + ": " + why);
    // Data or a type without a value name are the key's default value's.
    std::optional<std::string> valueName = request.valueName;
    // With neither /v nor /d nor /t, only the key is made; Completed is returned before any value
    // write.
    if (!valueName && (request.data || request.typeName)) valueName = "";

    // Taken before RegCreateKeyExW, since afterwards every key of the path exists and nothing
    // would show as made.
    const std::u16string made = FirstMissingKey(request.key);
    platform::RegistryKey key;
    LONG rc = RegCreateKeyExW(request.key.root, SubKeyOrNull(request.key), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_READ | KEY_WRITE, nullptr, key.Out(), nullptr);
    if (rc != ERROR_SUCCESS) return Failed(rc, "creating " + request.key.shown, request.key);
    if (!valueName) return Completed();
    const std::u16string name = platform::Utf8ToUtf16(*valueName);
    // A query with null outputs only tests existence; any result other than success is taken as no
    // value and written without asking.
    if (!request.force && RegQueryValueExW(key.Get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
        !Confirm("Value " + ValueShown(*valueName) + " exists, overwrite"))
        return Cancelled();
    rc = RegSetValueExW(key.Get(), name.c_str(), 0, *type, bytes.data(), static_cast<DWORD>(bytes.size()));
    if (rc != ERROR_SUCCESS) {
        // The tool changes nothing when it fails: keys made for the value go again.
        key.Close();
        // An empty `made` means the key already existed (or this could not be told), so nothing is
        // removed.
        if (!made.empty()) RegDeleteTreeW(request.key.root, made.c_str());
        return Failed(rc, "writing a value of " + request.key.shown, request.key);
    }
    return Completed();
}

int Delete(const Request& request) {
    platform::RegistryKey key;
    if (!request.valueName) {
        // An empty subkey means the request names a root.
        if (request.key.subKey.empty())
            return Refuse("Invalid key name \"" + request.key.shown + "\": a root cannot be deleted; name a key under it.");
        // Opened first so a missing key is reported before the user is asked.
        const LONG rc = OpenKey(request, KEY_READ, key);
        if (rc == ERROR_FILE_NOT_FOUND) return NotFound("there is no key " + request.key.shown);
        if (rc != ERROR_SUCCESS) return Failed(rc, "opening " + request.key.shown, request.key);
        if (!request.force && !Confirm("Permanently delete the registry key " + request.key.shown)) return Cancelled();
        // Deletes the key with all its subkeys and values, by its path under the root.
        const LONG deleted = RegDeleteTreeW(request.key.root, request.key.subKey.c_str());
        if (deleted != ERROR_SUCCESS) return Failed(deleted, "deleting " + request.key.shown, request.key);
        return Completed();
    }
    // KEY_SET_VALUE is the access RegDeleteValueW needs.
    LONG rc = OpenKey(request, KEY_READ | KEY_SET_VALUE, key);
    if (rc == ERROR_FILE_NOT_FOUND) return NotFound("there is no key " + request.key.shown);
    if (rc != ERROR_SUCCESS) return Failed(rc, "opening " + request.key.shown, request.key);
    const std::u16string name = platform::Utf8ToUtf16(*request.valueName);
    // Checks that the value exists so a missing one is reported without asking.
    rc = RegQueryValueExW(key.Get(), name.c_str(), nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_FILE_NOT_FOUND) return NotFound(NoValue(request));
    if (rc != ERROR_SUCCESS) return Failed(rc, "reading a value of " + request.key.shown, request.key);
    if (!request.force && !Confirm("Delete the registry value " + ValueShown(*request.valueName))) return Cancelled();
    rc = RegDeleteValueW(key.Get(), name.c_str());
    if (rc != ERROR_SUCCESS) return Failed(rc, "deleting a value of " + request.key.shown, request.key);
    return Completed();
}

}  // namespace regtool
