#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dpapi.h"
#include "platform_net.h"
#include "wininet.h"
#include "winlasterror.h"
#include "winmemory.h"
#include "winreg.h"

namespace {

constexpr char16_t kKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

std::u16string Wide(const char16_t* text) { return text ? std::u16string(text) : std::u16string(u"(null)"); }
std::string Narrow(const char* text) { return text ? std::string(text) : std::string("(null)"); }

struct Answer {
    DWORD access_type = 0;
    std::u16string proxy;
    std::u16string bypass;
    std::u16string user;
    std::u16string password;
};

std::u16string QueryText(DWORD option) {
    DWORD size = 0;
    EXPECT_FALSE(InternetQueryOptionW(nullptr, option, nullptr, &size));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    std::vector<char16_t> text(size / sizeof(char16_t));
    EXPECT_TRUE(InternetQueryOptionW(nullptr, option, text.data(), &size));
    EXPECT_EQ(size, (text.size() - 1) * sizeof(char16_t));  // the bytes without the terminator
    return std::u16string(text.data());
}

// The two-step query every caller makes: the size, then the data.
Answer Query() {
    Answer answer;
    DWORD size = 0;
    EXPECT_FALSE(InternetQueryOptionW(nullptr, INTERNET_OPTION_PROXY, nullptr, &size));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    EXPECT_GE(size, sizeof(INTERNET_PROXY_INFOW));
    std::vector<unsigned char> buffer(size);
    DWORD short_size = size - 1;
    EXPECT_FALSE(InternetQueryOptionW(nullptr, INTERNET_OPTION_PROXY, buffer.data(), &short_size));
    EXPECT_EQ(size, short_size);
    EXPECT_TRUE(InternetQueryOptionW(nullptr, INTERNET_OPTION_PROXY, buffer.data(), &size));
    const auto* info = reinterpret_cast<const INTERNET_PROXY_INFOW*>(buffer.data());
    answer.access_type = info->dwAccessType;
    if (info->lpszProxy) answer.proxy = Wide(info->lpszProxy);
    if (info->lpszProxyBypass) answer.bypass = Wide(info->lpszProxyBypass);
    answer.user = QueryText(INTERNET_OPTION_PROXY_USERNAME);
    answer.password = QueryText(INTERNET_OPTION_PROXY_PASSWORD);
    return answer;
}

class ProxySettings : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"ALL_PROXY", "all_proxy", "NO_PROXY", "no_proxy"}) unsetenv(name);
        RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
    }
    void TearDown() override { platform::SetProxySettingsForTesting(std::nullopt); }

    static void WriteKey(DWORD enable, const char16_t* server, const char16_t* bypass, const char16_t* user,
                         const char16_t* password) {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS,
                  RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, u"ProxyEnable", 0, REG_DWORD,
                                                reinterpret_cast<const BYTE*>(&enable), sizeof(enable)));
        auto set_text = [&](const char16_t* name, const char16_t* value) {
            if (!value) return;
            const std::u16string text(value);
            ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                                    static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))));
        };
        set_text(u"ProxyServer", server);
        set_text(u"ProxyOverride", bypass);
        set_text(u"ProxyUserName", user);
        if (password) {
            std::u16string text(password);
            DATA_BLOB in{static_cast<DWORD>(text.size() * sizeof(char16_t)), reinterpret_cast<BYTE*>(text.data())};
            DATA_BLOB sealed{};
            ASSERT_TRUE(CryptProtectData(&in, u"proxy", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &sealed));
            ASSERT_EQ(ERROR_SUCCESS,
                      RegSetValueExW(key, u"ProxyPassword", 0, REG_BINARY, sealed.pbData, sealed.cbData));
            LocalFree(sealed.pbData);
        }
        RegCloseKey(key);
    }
};

TEST_F(ProxySettings, NothingConfiguredIsDirect) {
    const Answer answer = Query();
    EXPECT_EQ(static_cast<DWORD>(INTERNET_OPEN_TYPE_DIRECT), answer.access_type);
    EXPECT_EQ(u"", answer.proxy);
    EXPECT_EQ(u"", answer.user);
}

TEST_F(ProxySettings, FromTheInternetSettingsKey) {
    WriteKey(1, u"ftp=p1:21 socks=p2:1081", u"<local>;*.corp", u"alice", u"s3cret p\u00e4ss");
    setenv("ALL_PROXY", "socks5://bob:x@10.0.0.1:1080", 1);  // the key wins
    const Answer answer = Query();
    EXPECT_EQ(static_cast<DWORD>(INTERNET_OPEN_TYPE_PROXY), answer.access_type);
    EXPECT_EQ(u"ftp=p1:21 socks=p2:1081", answer.proxy);
    EXPECT_EQ(u"<local>;*.corp", answer.bypass);
    EXPECT_EQ(u"alice", answer.user);
    EXPECT_EQ(u"s3cret p\u00e4ss", answer.password);

    // The narrow form answers UTF-8.
    DWORD size = 0;
    EXPECT_FALSE(InternetQueryOptionA(nullptr, INTERNET_OPTION_PROXY, nullptr, &size));
    std::vector<unsigned char> buffer(size);
    ASSERT_TRUE(InternetQueryOptionA(nullptr, INTERNET_OPTION_PROXY, buffer.data(), &size));
    const auto* info = reinterpret_cast<const INTERNET_PROXY_INFOA*>(buffer.data());
    EXPECT_EQ("ftp=p1:21 socks=p2:1081", Narrow(info->lpszProxy));
    char password[32] = {};
    DWORD password_size = sizeof(password);
    ASSERT_TRUE(InternetQueryOptionA(nullptr, INTERNET_OPTION_PROXY_PASSWORD, password, &password_size));
    EXPECT_EQ("s3cret p\xc3\xa4ss", std::string(password));
    EXPECT_EQ(12u, password_size);
}

TEST_F(ProxySettings, KeyWithProxyDisabledIsDirect) {
    WriteKey(0, u"socks=p2:1081", nullptr, nullptr, nullptr);
    setenv("ALL_PROXY", "socks5://10.0.0.1:1080", 1);
    const Answer answer = Query();
    EXPECT_EQ(static_cast<DWORD>(INTERNET_OPEN_TYPE_DIRECT), answer.access_type);
}

TEST_F(ProxySettings, PasswordInClearTextIsNotTaken) {
    WriteKey(1, u"socks=p2:1081", nullptr, u"alice", nullptr);
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, &key));
    const std::u16string clear = u"plain";
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetValueExW(key, u"ProxyPassword", 0, REG_SZ, reinterpret_cast<const BYTE*>(clear.c_str()),
                             static_cast<DWORD>((clear.size() + 1) * sizeof(char16_t))));
    RegCloseKey(key);
    EXPECT_EQ(u"", Query().password);
}

TEST_F(ProxySettings, FromAllProxy) {
    struct Case {
        const char* variable;
        const char* url;
        DWORD access_type;
        const char16_t* proxy;
        const char16_t* user;
        const char16_t* password;
    };
    const Case cases[] = {
        {"ALL_PROXY", "socks5://user:pa%40ss@proxy.example:1080", 3, u"socks=proxy.example:1080", u"user", u"pa@ss"},
        {"ALL_PROXY", "socks5h://10.1.2.3:9050/", 3, u"socks=10.1.2.3:9050", u"", u""},
        {"ALL_PROXY", "SOCKS4A://only-user@p2", 3, u"socks=p2", u"only-user", u""},
        {"all_proxy", "http://p3:8080", 3, u"p3:8080", u"", u""},
        {"all_proxy", "p4:3128", 3, u"p4:3128", u"", u""},
        {"ALL_PROXY", "ftp://p5:21", 1, u"", u"", u""},
        {"ALL_PROXY", "socks5://:1080", 1, u"", u"", u""},
        {"ALL_PROXY", "   ", 1, u"", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        unsetenv("ALL_PROXY");
        unsetenv("all_proxy");
        setenv(c.variable, c.url, 1);
        const Answer answer = Query();
        EXPECT_EQ(c.access_type, answer.access_type);
        EXPECT_EQ(std::u16string(c.proxy), answer.proxy);
        EXPECT_EQ(std::u16string(c.user), answer.user);
        EXPECT_EQ(std::u16string(c.password), answer.password);
    }
    setenv("ALL_PROXY", "socks5://p6:1080", 1);
    setenv("all_proxy", "socks5://p7:1080", 1);
    setenv("no_proxy", "localhost,127.0.0.1", 1);
    const Answer answer = Query();
    EXPECT_EQ(u"socks=p6:1080", answer.proxy);  // the upper-case name first
    EXPECT_EQ(u"localhost,127.0.0.1", answer.bypass);
}

TEST_F(ProxySettings, TestSetterWinsUntilCleared) {
    WriteKey(1, u"socks=p2:1081", nullptr, nullptr, nullptr);
    platform::ProxySettings injected;
    injected.access_type = INTERNET_OPEN_TYPE_PROXY;
    injected.proxy = u"socks=127.0.0.1:1089";
    injected.user_name = u"tester";
    injected.password = u"pw";
    platform::SetProxySettingsForTesting(injected);
    Answer answer = Query();
    EXPECT_EQ(u"socks=127.0.0.1:1089", answer.proxy);
    EXPECT_EQ(u"tester", answer.user);
    EXPECT_EQ(u"pw", answer.password);
    EXPECT_EQ(u"", answer.bypass);

    platform::SetProxySettingsForTesting(std::nullopt);
    answer = Query();
    EXPECT_EQ(u"socks=p2:1081", answer.proxy);
}

TEST_F(ProxySettings, RefusedQueries) {
    DWORD size = 64;
    unsigned char buffer[64];
    EXPECT_FALSE(InternetQueryOptionW(reinterpret_cast<HINTERNET>(1), INTERNET_OPTION_PROXY, buffer, &size));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INTERNET_INCORRECT_HANDLE_TYPE), GetLastError());
    EXPECT_FALSE(InternetQueryOptionW(nullptr, 31 /* security flags */, buffer, &size));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INTERNET_INVALID_OPTION), GetLastError());
    EXPECT_FALSE(InternetQueryOptionW(nullptr, INTERNET_OPTION_PROXY, buffer, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
}

}  // namespace
