// DMO registration in HKEY_CLASSES_ROOT\DirectShow\MediaObjects (layout in dmo.h).
#include <cstring>
#include <string>

#include "dmo.h"
#include "objbase.h"
#include "winreg.h"

namespace {

// Relative to HKEY_CLASSES_ROOT; each object has a key under it named by its braced CLSID, and
// each category under Categories lists its objects as empty subkeys.
const std::u16string kRoot = u"DirectShow\\MediaObjects";

std::u16string GuidText(REFGUID guid) {
    // 39 holds the 38 characters of the braced GUID form plus the terminator.
    OLECHAR text[39];
    StringFromGUID2(guid, text, 39);
    return text;
}

// Subkey names that do not parse as GUIDs make this false, and the enumeration skips them.
bool GuidFromText(const std::u16string& text, GUID* guid) { return SUCCEEDED(IIDFromString(text.c_str(), guid)); }

HRESULT FromWin32(LONG error) { return error == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(error); }

// Owns one registry handle and closes it when the Key goes out of scope, on every return path.
class Key {
public:
    ~Key() {
        if (h_) RegCloseKey(h_);
    }
    // Opens the key when it exists, creating it and any missing parents otherwise.
    LONG Create(HKEY root, const std::u16string& path) {
        return RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h_, nullptr);
    }
    LONG Open(HKEY root, const std::u16string& path) { return RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &h_); }
    HKEY get() const { return h_; }

private:
    HKEY h_ = nullptr;
};

// Missing or non-binary values give an empty list.
std::vector<DMO_PARTIAL_MEDIATYPE> ReadTypes(HKEY key, const char16_t* name) {
    std::vector<DMO_PARTIAL_MEDIATYPE> types;
    DWORD type = 0;
    DWORD size = 0;
    // The first query only asks for the stored size.
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_BINARY) return types;
    // The stored size never sizes more than whole records.
    types.resize(size / sizeof(DMO_PARTIAL_MEDIATYPE));
    // The buffer holds only whole records: 64 bytes gives two records; 40 bytes gives one 32-byte
    // buffer, the second query fails for want of room and the list comes back empty; under 32
    // bytes gives zero and empty.
    DWORD got = static_cast<DWORD>(types.size() * sizeof(DMO_PARTIAL_MEDIATYPE));
    if (got == 0 ||
        RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(types.data()), &got) != ERROR_SUCCESS)
        types.clear();
    return types;
}

std::vector<std::u16string> SubKeys(HKEY key) {
    std::vector<std::u16string> names;
    // Enumerates by index until the call fails, which ends the list.
    for (DWORD i = 0;; ++i) {
        char16_t name[256];
        DWORD length = 256;
        if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        // The returned length excludes the terminator, so the string takes exactly the name.
        names.emplace_back(name, length);
    }
    return names;
}

}  // namespace

extern "C" {

// Writes the object's key (its name as the default value, input types, output types, flags) and
// then the empty key that lists it in the category.
PLATFORM_API HRESULT DMORegister(LPCWSTR szName, REFCLSID clsidDMO, REFGUID guidCategory, DWORD dwFlags,
                                 DWORD cInTypes, const DMO_PARTIAL_MEDIATYPE* pInTypes, DWORD cOutTypes,
                                 const DMO_PARTIAL_MEDIATYPE* pOutTypes) {
    // Null type arrays are accepted when their counts are zero; they store empty binary values.
    if (!szName || (cInTypes && !pInTypes) || (cOutTypes && !pOutTypes)) return E_POINTER;
    Key object;
    LONG error = object.Create(HKEY_CLASSES_ROOT, kRoot + u"\\" + GuidText(clsidDMO));
    if (error != ERROR_SUCCESS) return FromWin32(error);
    // Counts the terminator in bytes: a three-character name stores 8 bytes.
    const DWORD nameBytes = static_cast<DWORD>((std::char_traits<char16_t>::length(szName) + 1) * sizeof(char16_t));
    error = RegSetValueExW(object.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(szName), nameBytes);
    // Each write runs only if every earlier one succeeded; the first error is returned, and the
    // category entry is made only after all the object's values are written.
    if (error == ERROR_SUCCESS)
        error = RegSetValueExW(object.get(), u"InputTypes", 0, REG_BINARY, reinterpret_cast<const BYTE*>(pInTypes),
                               cInTypes * sizeof(DMO_PARTIAL_MEDIATYPE));
    if (error == ERROR_SUCCESS)
        error = RegSetValueExW(object.get(), u"OutputTypes", 0, REG_BINARY, reinterpret_cast<const BYTE*>(pOutTypes),
                               cOutTypes * sizeof(DMO_PARTIAL_MEDIATYPE));
    if (error == ERROR_SUCCESS)
        error = RegSetValueExW(object.get(), u"Flags", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwFlags),
                               sizeof(dwFlags));
    if (error != ERROR_SUCCESS) return FromWin32(error);
    Key category;
    error = category.Create(HKEY_CLASSES_ROOT,
                            kRoot + u"\\Categories\\" + GuidText(guidCategory) + u"\\" + GuidText(clsidDMO));
    return FromWin32(error);
}

// GUID_NULL for the category removes the object from every category. Failed deletions are ignored
// and the result is always S_OK.
PLATFORM_API HRESULT DMOUnregister(REFCLSID clsidDMO, REFGUID guidCategory) {
    const std::u16string clsid = GuidText(clsidDMO);
    const std::u16string categories = kRoot + u"\\Categories";
    if (guidCategory != GUID_NULL) {
        RegDeleteKeyW(HKEY_CLASSES_ROOT, (categories + u"\\" + GuidText(guidCategory) + u"\\" + clsid).c_str());
    } else {
        Key all;
        if (all.Open(HKEY_CLASSES_ROOT, categories) == ERROR_SUCCESS)
            for (const auto& category : SubKeys(all.get()))
                RegDeleteKeyW(HKEY_CLASSES_ROOT, (categories + u"\\" + category + u"\\" + clsid).c_str());
    }
    // The object's own key goes once no category lists it.
    bool listed = false;
    // Every category is looked at again after the deletions, so one still holding the object keeps
    // its key.
    Key all;
    if (all.Open(HKEY_CLASSES_ROOT, categories) == ERROR_SUCCESS) {
        for (const auto& category : SubKeys(all.get())) {
            Key entry;
            if (entry.Open(HKEY_CLASSES_ROOT, categories + u"\\" + category + u"\\" + clsid) == ERROR_SUCCESS)
                listed = true;
        }
    }
    // Deletes the object's key together with its values and any subkeys.
    if (!listed) RegDeleteTreeW(HKEY_CLASSES_ROOT, (kRoot + u"\\" + clsid).c_str());
    return S_OK;
}

PLATFORM_API HRESULT DMOGetName(REFCLSID clsidDMO, WCHAR szName[80]) {
    if (!szName) return E_POINTER;
    // The object key's default value is the name DMORegister stored.
    auto name = platform::RegistryReadString(HKEY_CLASSES_ROOT, kRoot + u"\\" + GuidText(clsidDMO), u"");
    if (!name) return REGDB_E_CLASSNOTREG;
    // At most 79 characters fit beside the terminator: a 100-character name is cut to 79, then
    // szName[79] is set to zero.
    const size_t n = std::min<size_t>(name->size(), 79);
    std::memcpy(szName, name->data(), n * sizeof(char16_t));
    szName[n] = 0;
    return S_OK;
}

}  // extern "C"

namespace platform::dshow {

// Yields one entry per category and object pair, so an object listed in two categories appears
// twice, once per category.
PLATFORM_API std::vector<RegisteredDmo> EnumRegisteredDmos(REFGUID category) {
    std::vector<RegisteredDmo> found;
    const std::u16string categories = kRoot + u"\\Categories";
    std::vector<std::u16string> categoryNames;
    if (category != GUID_NULL) {
        categoryNames.push_back(GuidText(category));
    } else {
        Key all;
        if (all.Open(HKEY_CLASSES_ROOT, categories) == ERROR_SUCCESS) categoryNames = SubKeys(all.get());
    }
    for (const auto& categoryName : categoryNames) {
        Key listKey;
        if (listKey.Open(HKEY_CLASSES_ROOT, categories + u"\\" + categoryName) != ERROR_SUCCESS) continue;
        for (const auto& clsidText : SubKeys(listKey.get())) {
            RegisteredDmo dmo{};
            // Entries whose names are not GUIDs, or whose object key is missing, are left out.
            if (!GuidFromText(clsidText, &dmo.clsid) || !GuidFromText(categoryName, &dmo.category)) continue;
            Key object;
            if (object.Open(HKEY_CLASSES_ROOT, kRoot + u"\\" + clsidText) != ERROR_SUCCESS) continue;
            dmo.inputTypes = ReadTypes(object.get(), u"InputTypes");
            dmo.outputTypes = ReadTypes(object.get(), u"OutputTypes");
            // Kept unless the object's CLSID key holds a DWORD MERIT value, which replaces it.
            dmo.merit = 0x600000;
            Key classKey;
            if (classKey.Open(HKEY_CLASSES_ROOT, u"CLSID\\" + clsidText) == ERROR_SUCCESS) {
                DWORD merit = 0;
                DWORD type = 0;
                DWORD size = sizeof(merit);
                if (RegQueryValueExW(classKey.get(), u"MERIT", nullptr, &type, reinterpret_cast<BYTE*>(&merit),
                                     &size) == ERROR_SUCCESS &&
                    type == REG_DWORD)
                    dmo.merit = merit;
            }
            found.push_back(std::move(dmo));
        }
    }
    return found;
}

}  // namespace platform::dshow
