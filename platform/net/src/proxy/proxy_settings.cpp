// The provider behind InternetQueryOption: the test setter, the Internet Settings key, the
// environment.
#include <cstdlib>
#include <mutex>
#include <vector>

#include "dpapi.h"
#include "platform_net.h"
#include "proxy_url.h"
#include "utf.h"
#include "winmemory.h"
#include "winreg.h"

namespace platform {
namespace {

struct Override {
    std::mutex lock;
    std::optional<ProxySettings> settings;
};

Override& TheOverride() {
    static Override instance;
    return instance;
}

constexpr char16_t kInternetSettingsKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

class Key {
public:
    Key() = default;
    ~Key() {
        if (key_) RegCloseKey(key_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    bool Open(HKEY root, const char16_t* path) {
        return RegOpenKeyExW(root, path, 0, KEY_READ, &key_) == ERROR_SUCCESS;
    }

    // The value's bytes when it exists with `type`.
    std::optional<std::vector<BYTE>> Read(const char16_t* name, DWORD type) const {
        DWORD found = 0;
        DWORD size = 0;
        if (RegQueryValueExW(key_, name, nullptr, &found, nullptr, &size) != ERROR_SUCCESS || found != type)
            return std::nullopt;
        std::vector<BYTE> data(size);
        if (RegQueryValueExW(key_, name, nullptr, &found, data.data(), &size) != ERROR_SUCCESS || found != type)
            return std::nullopt;
        data.resize(size);
        return data;
    }

    std::optional<DWORD> ReadDword(const char16_t* name) const {
        auto data = Read(name, REG_DWORD);
        if (!data || data->size() < sizeof(DWORD)) return std::nullopt;
        return static_cast<DWORD>((*data)[0] | ((*data)[1] << 8) | ((*data)[2] << 16) |
                                  (static_cast<DWORD>((*data)[3]) << 24));
    }

    std::u16string ReadText(const char16_t* name) const {
        auto data = Read(name, REG_SZ);
        if (!data) return {};
        return TextFromBytes(*data);
    }

    std::u16string ReadSealedText(const char16_t* name) const {
        auto sealed = Read(name, REG_BINARY);
        if (!sealed || sealed->empty()) return {};
        DATA_BLOB in{static_cast<DWORD>(sealed->size()), sealed->data()};
        DATA_BLOB out{};
        if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return {};
        std::vector<BYTE> plain(out.pbData, out.pbData + out.cbData);
        SecureZero(out.pbData, out.cbData);
        LocalFree(out.pbData);
        std::u16string text = TextFromBytes(plain);
        SecureZero(plain.data(), plain.size());
        return text;
    }

private:
    static std::u16string TextFromBytes(const std::vector<BYTE>& data) {
        std::u16string text(data.size() / 2, u'\0');
        for (std::size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
        if (const auto end = text.find(u'\0'); end != std::u16string::npos) text.resize(end);
        return text;
    }
    static void SecureZero(BYTE* data, std::size_t size) {
        volatile BYTE* p = data;
        while (size--) *p++ = 0;
    }

    HKEY key_ = nullptr;
};

std::optional<ProxySettings> FromRegistry() {
    Key key;
    if (!key.Open(HKEY_CURRENT_USER, kInternetSettingsKey)) return std::nullopt;
    const auto enabled = key.ReadDword(u"ProxyEnable");
    if (!enabled) return std::nullopt;
    ProxySettings settings;
    settings.proxy = key.ReadText(u"ProxyServer");
    settings.proxy_bypass = key.ReadText(u"ProxyOverride");
    settings.user_name = key.ReadText(u"ProxyUserName");
    settings.password = key.ReadSealedText(u"ProxyPassword");
    settings.access_type = (*enabled != 0 && !settings.proxy.empty()) ? 3 : 1;
    return settings;
}

const char* Environment(const char* upper, const char* lower) {
    const char* value = std::getenv(upper);
    if (!value || !*value) value = std::getenv(lower);
    return (value && *value) ? value : nullptr;
}

ProxySettings FromEnvironment() {
    ProxySettings settings;
    if (const char* url = Environment("ALL_PROXY", "all_proxy")) {
        if (auto parsed = net::ProxySettingsFromUrl(url)) settings = std::move(*parsed);
    }
    if (const char* bypass = Environment("NO_PROXY", "no_proxy")) settings.proxy_bypass = Utf8ToUtf16(bypass);
    return settings;
}

}  // namespace

void SetProxySettingsForTesting(std::optional<ProxySettings> settings) {
    Override& override_settings = TheOverride();
    std::lock_guard<std::mutex> guard(override_settings.lock);
    override_settings.settings = std::move(settings);
}

ProxySettings CurrentProxySettings() {
    {
        Override& override_settings = TheOverride();
        std::lock_guard<std::mutex> guard(override_settings.lock);
        if (override_settings.settings) return *override_settings.settings;
    }
    if (auto settings = FromRegistry()) return std::move(*settings);
    return FromEnvironment();
}

}  // namespace platform
