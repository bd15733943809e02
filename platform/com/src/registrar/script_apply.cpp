// Writes a parsed registration script into the registry, or removes what it wrote.
#include <string>

#include "registry_key.h"
#include "script.h"
#include "utf.h"
#include "winreg.h"

namespace platform::com {

namespace {

// Decimal text of a number, used for the registry status in messages.
std::u16string Number(long value) { return Utf8ToUtf16(std::to_string(value)); }

// For example, action "create the key", path HKCR\CLSID and status 5 give "Could not create the
// key HKCR\CLSID (registry error 5).".
std::u16string Failure(const std::u16string& action, const std::u16string& path, LONG status) {
    return u"Could not " + action + u" " + path + u" (registry error " + Number(status) + u").";
}

// An empty name writes the key's default value. Any type other than REG_DWORD is written as
// REG_SZ, with a size in bytes that includes the terminating null: text "ab" gives (2 + 1) * 2 =
// 6.
LONG SetValue(HKEY key, const ScriptValue& value, const std::u16string& path, std::u16string& error) {
    LONG status;
    if (value.type == REG_DWORD) {
        status = RegSetValueExW(key, value.name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value.number),
                                sizeof(value.number));
    } else {
        status = RegSetValueExW(key, value.name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text.c_str()),
                                static_cast<DWORD>((value.text.size() + 1) * sizeof(char16_t)));
    }
    if (status != ERROR_SUCCESS) {
        const std::u16string what = value.name.empty() ? u"the default value of" : u"the value " + value.name + u" of";
        error = Failure(u"write " + what, path, status);
    }
    return status;
}

// Both codes mean there is nothing left to remove, so removal counts them as success and a second
// unregistration still succeeds.
bool IsGone(LONG status) { return status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND; }

// path only names the key in messages. ForceRemove first deletes the key's whole tree, so nothing
// from before survives the recreation, and Delete deletes it and stops there. Otherwise the key is
// created or opened, and its default value, its values and then its subkeys are written. The first
// failure ends the walk and leaves what was already written.
LONG RegisterKey(HKEY parent, const ScriptKey& key, const std::u16string& parentPath, std::u16string& error) {
    const std::u16string path = parentPath + u"\\" + key.name;
    if (key.flag == KeyFlag::ForceRemove || key.flag == KeyFlag::Delete) {
        const LONG status = RegDeleteTreeW(parent, key.name.c_str());
        if (status != ERROR_SUCCESS && !IsGone(status)) {
            error = Failure(u"remove the old key", path, status);
            return status;
        }
        if (key.flag == KeyFlag::Delete) return ERROR_SUCCESS;
    }
    RegistryKey handle;
    LONG status = RegCreateKeyExW(parent, key.name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                  nullptr, handle.Out(), nullptr);
    if (status != ERROR_SUCCESS) {
        error = Failure(u"create the key", path, status);
        return status;
    }
    if (key.defaultValue && (status = SetValue(handle.Get(), *key.defaultValue, path, error)) != ERROR_SUCCESS)
        return status;
    for (const auto& value : key.values)
        if ((status = SetValue(handle.Get(), value, path, error)) != ERROR_SUCCESS) return status;
    for (const auto& subkey : key.subkeys)
        if ((status = RegisterKey(handle.Get(), subkey, path, error)) != ERROR_SUCCESS) return status;
    return ERROR_SUCCESS;
}

// Delete keys are skipped and ForceRemove keys lose their whole tree. Otherwise a missing key
// counts as success. Listed subkeys and values go first, because the key itself is removed only
// once it has no subkeys left. NoRemove keeps the key but still removes what the script listed
// under it.
LONG UnregisterKey(HKEY parent, const ScriptKey& key, const std::u16string& parentPath, std::u16string& error) {
    const std::u16string path = parentPath + u"\\" + key.name;
    LONG status;
    if (key.flag == KeyFlag::Delete) return ERROR_SUCCESS;  // removed at registration already
    if (key.flag == KeyFlag::ForceRemove) {
        status = RegDeleteTreeW(parent, key.name.c_str());
        if (status != ERROR_SUCCESS && !IsGone(status)) {
            error = Failure(u"remove the key", path, status);
            return status;
        }
        return ERROR_SUCCESS;
    }
    RegistryKey handle;
    status = RegOpenKeyExW(parent, key.name.c_str(), 0, KEY_ALL_ACCESS, handle.Out());
    if (IsGone(status)) return ERROR_SUCCESS;
    if (status != ERROR_SUCCESS) {
        error = Failure(u"open the key", path, status);
        return status;
    }
    for (const auto& subkey : key.subkeys)
        if ((status = UnregisterKey(handle.Get(), subkey, path, error)) != ERROR_SUCCESS) return status;
    for (const auto& value : key.values) {
        status = RegDeleteValueW(handle.Get(), value.name.c_str());
        if (status != ERROR_SUCCESS && !IsGone(status)) {
            error = Failure(u"remove the value " + value.name + u" of", path, status);
            return status;
        }
    }
    if (key.flag == KeyFlag::NoRemove) return ERROR_SUCCESS;

    // A key stays while something the script did not write is still under it.
    DWORD subkeyCount = 0;
    // Only subkeys are counted, so values under the key do not keep it.
    status = RegQueryInfoKeyW(handle.Get(), nullptr, nullptr, nullptr, &subkeyCount, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr);
    // The handle is closed before the key is deleted through its parent.
    handle.Close();
    if (status != ERROR_SUCCESS) {
        error = Failure(u"read", path, status);
        return status;
    }
    if (subkeyCount != 0) return ERROR_SUCCESS;
    status = RegDeleteKeyW(parent, key.name.c_str());
    if (status != ERROR_SUCCESS && !IsGone(status)) {
        error = Failure(u"remove the key", path, status);
        return status;
    }
    return ERROR_SUCCESS;
}

}  // namespace

// Roots are handled in script order, each root's values before its keys. The first failure stops
// the walk and leaves earlier writes in place.
LONG RegisterScript(const ParsedScript& parsed, std::u16string& error) {
    for (const auto& root : parsed.roots) {
        LONG status;
        for (const auto& value : root.values)
            if ((status = SetValue(root.root, value, root.rootName, error)) != ERROR_SUCCESS) return status;
        for (const auto& key : root.keys)
            if ((status = RegisterKey(root.root, key, root.rootName, error)) != ERROR_SUCCESS) return status;
    }
    return ERROR_SUCCESS;
}

// Within a root, keys are removed before the root's own values, the reverse of registration.
LONG UnregisterScript(const ParsedScript& parsed, std::u16string& error) {
    for (const auto& root : parsed.roots) {
        LONG status;
        for (const auto& key : root.keys)
            if ((status = UnregisterKey(root.root, key, root.rootName, error)) != ERROR_SUCCESS) return status;
        for (const auto& value : root.values) {
            status = RegDeleteValueW(root.root, value.name.c_str());
            if (status != ERROR_SUCCESS && !IsGone(status)) {
                error = Failure(u"remove the value " + value.name + u" of", root.rootName, status);
                return status;
            }
        }
    }
    return ERROR_SUCCESS;
}

}  // namespace platform::com
