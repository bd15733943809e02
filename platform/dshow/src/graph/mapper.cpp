// The filter mapper: filters registered in HKCR\CLSID\{category}\Instance\{clsid} with their
// friendly name, merit and pins (choice of layout: plain values, not the platform's packed
// FilterData blob), and the lookup graph building uses.
#include <atomic>
#include <new>

#include "dshow_platform.h"
#include "objbase.h"
#include "winreg.h"

namespace {

// The buffer of 39 holds the braced 38-character GUID form plus its terminator.
std::u16string GuidText(REFGUID guid) {
    OLECHAR text[39];
    StringFromGUID2(guid, text, 39);
    return text;
}

// Turns a registry status into an HRESULT, with ERROR_SUCCESS becoming S_OK.
HRESULT FromWin32(LONG error) { return error == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(error); }

// A null category falls back to the legacy filter category, the one EnumRegisteredFilters reads,
// giving CLSID\{category}\Instance\{filter}.
std::u16string InstanceKey(const CLSID* category, REFCLSID filter) {
    return u"CLSID\\" + GuidText(category ? *category : CLSID_LegacyAmFilterCategory) + u"\\Instance\\" +
           GuidText(filter);
}

// Owns one registry handle, opened or created through it, and closes it on destruction; each Key
// here is opened once and then dropped.
class Key {
public:
    ~Key() {
        if (h_) RegCloseKey(h_);
    }
    LONG Create(HKEY root, const std::u16string& path) {
        return RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h_, nullptr);
    }
    LONG Open(HKEY root, const std::u16string& path) { return RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &h_); }
    HKEY get() const { return h_; }
    LONG SetDword(const char16_t* name, DWORD value) {
        return RegSetValueExW(h_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    }
    // The size counts the terminating null: a 4-character value writes 10 bytes.
    LONG SetString(const char16_t* name, const std::u16string& value) {
        return RegSetValueExW(h_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                              static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
    }
    // Returns fallback when the value is absent, unreadable or not a REG_DWORD.
    DWORD GetDword(const char16_t* name, DWORD fallback) const {
        DWORD value = 0, type = 0, size = sizeof(value);
        if (RegQueryValueExW(h_, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
            type != REG_DWORD)
            return fallback;
        return value;
    }

private:
    HKEY h_ = nullptr;
};

// Enumerates by index until RegEnumKeyExW fails, normally with ERROR_NO_MORE_ITEMS; a name longer
// than 255 characters also ends the walk.
std::vector<std::u16string> SubKeys(HKEY key) {
    std::vector<std::u16string> names;
    for (DWORD i = 0;; ++i) {
        char16_t name[256];
        DWORD length = 256;
        if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        // length comes back without the terminator, so the string holds exactly the name.
        names.emplace_back(name, length);
    }
    return names;
}

// COM object exposing IUnknown and IFilterMapper2; registration writes plain values under the
// instance key that EnumRegisteredFilters reads back.
class FilterMapper final : public IFilterMapper2 {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IFilterMapper2) {
            *ppv = static_cast<IFilterMapper2*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    // Deletes itself when the last reference goes; refs_ is atomic so AddRef and Release may run
    // on different threads.
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    // Creates or opens CLSID\{category}; FriendlyName is written only when Description is given,
    // and a failed write skips the later ones.
    HRESULT STDMETHODCALLTYPE CreateCategory(REFCLSID clsidCategory, DWORD dwCategoryMerit, LPCWSTR Description) override {
        Key key;
        LONG error = key.Create(HKEY_CLASSES_ROOT, u"CLSID\\" + GuidText(clsidCategory));
        if (error == ERROR_SUCCESS && Description) error = key.SetString(u"FriendlyName", Description);
        if (error == ERROR_SUCCESS) error = key.SetDword(u"Merit", dwCategoryMerit);
        return FromWin32(error);
    }
    HRESULT STDMETHODCALLTYPE UnregisterFilter(const CLSID* pclsidCategory, LPCOLESTR, REFCLSID Filter) override {
        const LONG error = RegDeleteTreeW(HKEY_CLASSES_ROOT, InstanceKey(pclsidCategory, Filter).c_str());
        // Removing a filter that was never registered counts as success.
        return error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND ? S_OK : FromWin32(error);
    }
    HRESULT STDMETHODCALLTYPE RegisterFilter(REFCLSID clsidFilter, LPCWSTR Name, IMoniker** ppMoniker,
                                             const CLSID* pclsidCategory, LPCOLESTR, const REGFILTER2* prf2) override {
        if (!Name || !prf2) return E_POINTER;
        // Only version 1 of REGFILTER2, the rgPins layout, is accepted; a non-zero pin count needs
        // a pin array.
        if (prf2->dwVersion != 1 || (prf2->cPins && !prf2->rgPins)) return E_INVALIDARG;
        // No moniker is produced, so a caller asking for one gets null.
        if (ppMoniker) *ppMoniker = nullptr;
        const std::u16string path = InstanceKey(pclsidCategory, clsidFilter);
        // Clears any earlier registration first so pins from a previous call do not remain; the
        // result is ignored because the key may not exist yet.
        RegDeleteTreeW(HKEY_CLASSES_ROOT, path.c_str());
        Key instance;
        LONG error = instance.Create(HKEY_CLASSES_ROOT, path);
        if (error == ERROR_SUCCESS) error = instance.SetString(u"FriendlyName", Name);
        if (error == ERROR_SUCCESS) error = instance.SetString(u"CLSID", GuidText(clsidFilter));
        if (error == ERROR_SUCCESS) error = instance.SetDword(u"Merit", prf2->dwMerit);
        // The loop stops at the first failed write, and that code is returned.
        for (ULONG i = 0; error == ERROR_SUCCESS && i < prf2->cPins; ++i) {
            const REGFILTERPINS& pin = prf2->rgPins[i];
            Key pinKey;
            // An unnamed pin is named from its index modulo 10: the unnamed pin at index 12 is
            // stored as Pin2.
            const std::u16string name = pin.strName && *pin.strName ? pin.strName : u"Pin" + std::u16string(1, char16_t(u'0' + i % 10));
            error = pinKey.Create(HKEY_CLASSES_ROOT, path + u"\\Pins\\" + name);
            if (error == ERROR_SUCCESS) error = pinKey.SetDword(u"Output", pin.bOutput ? 1 : 0);
            if (error == ERROR_SUCCESS) error = pinKey.SetDword(u"Rendered", pin.bRendered ? 1 : 0);
            if (error == ERROR_SUCCESS) error = pinKey.SetDword(u"Zero", pin.bZero ? 1 : 0);
            if (error == ERROR_SUCCESS) error = pinKey.SetDword(u"Many", pin.bMany ? 1 : 0);
            if (error == ERROR_SUCCESS && pin.strConnectsToPin)
                error = pinKey.SetString(u"ConnectsToPin", pin.strConnectsToPin);
            // Types is a flat GUID array, major then minor for each media type, with GUID_NULL for
            // a missing half; EnumRegisteredFilters pairs them back up.
            std::vector<GUID> types;
            for (UINT t = 0; t < pin.nMediaTypes && pin.lpMediaType; ++t) {
                types.push_back(pin.lpMediaType[t].clsMajorType ? *pin.lpMediaType[t].clsMajorType : GUID_NULL);
                types.push_back(pin.lpMediaType[t].clsMinorType ? *pin.lpMediaType[t].clsMinorType : GUID_NULL);
            }
            // A pin with no media types gets an empty Types value.
            if (error == ERROR_SUCCESS)
                error = RegSetValueExW(pinKey.get(), u"Types", 0, REG_BINARY, reinterpret_cast<const BYTE*>(types.data()),
                                       static_cast<DWORD>(types.size() * sizeof(GUID)));
        }
        return FromWin32(error);
    }
    HRESULT STDMETHODCALLTYPE EnumMatchingFilters(IEnumMoniker** ppEnum, DWORD, BOOL, DWORD, BOOL, DWORD,
                                                  const GUID*, const REGPINMEDIUM*, const CLSID*, BOOL, BOOL, DWORD,
                                                  const GUID*, const REGPINMEDIUM*, const CLSID*) override {
        // Monikers are not part of this platform; graph building reads the registry itself.
        if (ppEnum) *ppEnum = nullptr;
        return E_NOTIMPL;
    }

private:
    // Starts at 1 for the creator's reference, which CreateFilterMapper releases after
    // QueryInterface.
    std::atomic<ULONG> refs_{1};
};

// Aggregation is refused. QueryInterface takes its own reference and Release then drops the
// initial one, so for an unsupported riid the object is deleted and *ppv stays null.
HRESULT CreateFilterMapper(IUnknown* pUnkOuter, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    auto* mapper = new (std::nothrow) FilterMapper;
    if (!mapper) return E_OUTOFMEMORY;
    const HRESULT hr = mapper->QueryInterface(riid, ppv);
    mapper->Release();
    return hr;
}

}  // namespace

namespace platform::dshow {

// Exported entry point that forwards to the file-local factory.
HRESULT CreateFilterMapperInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) {
    return CreateFilterMapper(pUnkOuter, riid, ppv);
}

// Reads back each instance under the legacy filter category; subkeys whose names do not parse as a
// GUID or that cannot be opened are skipped, and a missing category key yields an empty list.
PLATFORM_API std::vector<RegisteredFilter> EnumRegisteredFilters() {
    std::vector<RegisteredFilter> filters;
    const std::u16string root = u"CLSID\\" + GuidText(CLSID_LegacyAmFilterCategory) + u"\\Instance";
    Key instances;
    if (instances.Open(HKEY_CLASSES_ROOT, root) != ERROR_SUCCESS) return filters;
    for (const auto& clsidText : SubKeys(instances.get())) {
        RegisteredFilter filter{};
        if (FAILED(IIDFromString(clsidText.c_str(), &filter.clsid))) continue;
        Key instance;
        if (instance.Open(HKEY_CLASSES_ROOT, root + u"\\" + clsidText) != ERROR_SUCCESS) continue;
        // A missing Merit reads as MERIT_DO_NOT_USE, and a missing FriendlyName gives an empty
        // name.
        filter.merit = instance.GetDword(u"Merit", MERIT_DO_NOT_USE);
        filter.name = platform::RegistryReadString(HKEY_CLASSES_ROOT, root + u"\\" + clsidText, u"FriendlyName")
                          .value_or(u"");
        Key pins;
        if (pins.Open(HKEY_CLASSES_ROOT, root + u"\\" + clsidText + u"\\Pins") == ERROR_SUCCESS) {
            for (const auto& pinName : SubKeys(pins.get())) {
                Key pinKey;
                if (pinKey.Open(HKEY_CLASSES_ROOT, root + u"\\" + clsidText + u"\\Pins\\" + pinName) != ERROR_SUCCESS)
                    continue;
                // Only Output and Rendered are read back; Zero, Many and ConnectsToPin written by
                // RegisterFilter are not.
                RegisteredPin pin{pinName, pinKey.GetDword(u"Output", 0) != 0, pinKey.GetDword(u"Rendered", 0) != 0, {}};
                DWORD type = 0, size = 0;
                // The first query passes no buffer and only fetches type and size; a value shorter
                // than one GUID pair is ignored.
                if (RegQueryValueExW(pinKey.get(), u"Types", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
                    type == REG_BINARY && size >= 2 * sizeof(GUID)) {
                    // The size is rounded down to whole GUIDs: 64 bytes gives 4 GUIDs, that is two
                    // type pairs.
                    std::vector<GUID> guids(size / sizeof(GUID));
                    DWORD got = static_cast<DWORD>(guids.size() * sizeof(GUID));
                    if (RegQueryValueExW(pinKey.get(), u"Types", nullptr, &type, reinterpret_cast<BYTE*>(guids.data()),
                                         &got) == ERROR_SUCCESS)
                        for (size_t g = 0; g + 1 < guids.size(); g += 2) pin.types.emplace_back(guids[g], guids[g + 1]);
                }
                // A pin is kept even when its Types value is missing or unreadable, with an empty
                // type list.
                filter.pins.push_back(std::move(pin));
            }
        }
        filters.push_back(std::move(filter));
    }
    return filters;
}

}  // namespace platform::dshow
