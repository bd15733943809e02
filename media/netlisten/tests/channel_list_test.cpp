// The field recorder's channel list on the peer, the proxy-port test, the socket-object test and
// the browser's SOCKS proxy.
#include <dlfcn.h>

#include <thread>

#include "netlisten_fixture.h"
#include "platform_net.h"
#include "testsupport/temp_root.h"
#include "utf.h"

namespace netlistentest {
namespace {

using NetlistenChannelTest = NetlistenTest;

std::u16string Text(const CComVariant& v) {
    return v.vt == VT_BSTR && v.bstrVal ? std::u16string(v.bstrVal, SysStringLen(v.bstrVal)) : std::u16string(u"<none>");
}

TEST_F(NetlistenChannelTest, StationsFromTheRecorderInBothRecordSizes) {
    struct Case {
        std::vector<std::string> switches;
        std::u16string stations;
    };
    const Case cases[] = {
        {{"--inactive-stations", "42"}, std::u16string(u"K007\0Radio 07\0", 14)},
        // The old record's name fills its 8 bytes without a NUL; the 3 bytes after the record are not read.
        {{"--channel-reply", "9"}, std::u16string(u"K007\0Radio 07\0K042\0Radio 42\0", 28)},
        {{"--inactive-stations", "7,42"}, u""},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh peer and player, so the switches of one case do not carry into
        // the next.
        StartPeer(c.switches);
        player_ = NewPlayer();
        const CallResult r = Call(player_, u"GetStationsFromRecorder", {PeerHost()});
        ASSERT_EQ(r.hr, S_OK) << r.error;
        EXPECT_EQ(Text(r.value), c.stations);
        ReleaseWithin(player_);
    }
}

TEST_F(NetlistenChannelTest, TwoLookUpsAtOnceKeepTheirOwnLists) {
    StartPeer({"--stations", "7,42,101"});
    player_ = NewPlayer();
    // Three stations at 14 char16_t each gives 42.
    const std::u16string expected(u"K007\0Radio 07\0K042\0Radio 42\0K101\0Radio 01\0", 42);
    std::vector<std::thread> callers;
    std::vector<std::u16string> answers(4);
    for (size_t i = 0; i < answers.size(); ++i)
        callers.emplace_back([&, i] { answers[i] = Text(Call(player_, u"GetStationsFromRecorder", {PeerHost()}).value); });
    for (auto& caller : callers) caller.join();
    for (const auto& answer : answers) EXPECT_EQ(answer, expected);
}

TEST_F(NetlistenChannelTest, BadRepliesAndNoRecorderFailTheLookUp) {
    // Replies that are of an unknown kind, too short or too long all fail with the same error as
    // an unreachable recorder.
    for (const char* reply : {"unknown", "short", "oversized"}) {
        SCOPED_TRACE(reply);
        StartPeer({"--channel-reply", reply});
        player_ = NewPlayer();
        const CallResult r = Call(player_, u"GetStationsFromRecorder", {PeerHost()});
        EXPECT_EQ(r.hr, E_FAIL);
        EXPECT_EQ(r.error, "Could not contact recorder for stations list");
        ReleaseWithin(player_);
    }
    // Port 4006 is the channel-list port, so closing it leaves nothing to ask.
    StartPeer({"--closed-ports", "4006"});
    player_ = NewPlayer();
    EXPECT_EQ(Call(player_, u"GetStationsFromRecorder", {PeerHost()}).error, "Could not contact recorder for stations list");
}

TEST_F(NetlistenChannelTest, TestSocketsNamesTheFirstClosedPort) {
    StartPeer({"--closed-ports", "4002"});
    player_ = NewPlayer();
    const CComVariant nobody(u"127.255.255.254");
    struct Case {
        CComVariant host;
        bool internal;
        LONG port;
    };
    // With the peer's port 4002 closed, only the internal check reports it. On an unreachable
    // address every port is closed, so each check names its first port.
    const Case cases[] = {
        {PeerHost(), false, 0}, {PeerHost(), true, 4002}, {nobody, false, 4011}, {nobody, true, 4000}};
    for (const Case& c : cases) {
        const CallResult r = Call(player_, u"TestSockets", {c.host, CComVariant(c.internal)});
        EXPECT_EQ(r.hr, S_OK);
        EXPECT_TRUE(r.value == CComVariant(c.port)) << c.port << " internal " << c.internal;
    }
    const CallResult created = Call(player_, u"TestObjectCreation");
    // With every module registered, object creation reports no error.
    EXPECT_TRUE(created.value == CComVariant(LONG{ISonitrakNetlisten_ObjectCreationError_None}));
}

TEST_F(NetlistenChannelTest, WithoutTheSocketObjectsEveryCheckSaysSo) {
    StartPeer();
    void* module = dlopen((testsupport::BuildLibDir() / "libsockets.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr);
    // Unregistering the socket objects makes every later check of this test fail at its first
    // step.
    auto unregister = reinterpret_cast<HRESULT (*)()>(dlsym(module, "DllUnregisterServer"));
    ASSERT_EQ(unregister(), S_OK);
    player_ = NewPlayer();
    EXPECT_TRUE(Call(player_, u"TestSockets", {PeerHost(), CComVariant(true)}).value == CComVariant(LONG{4000}));
    EXPECT_TRUE(Call(player_, u"TestSockets", {PeerHost(), CComVariant(false)}).value == CComVariant(LONG{4011}));
    EXPECT_TRUE(Call(player_, u"TestObjectCreation").value ==
                CComVariant(LONG{ISonitrakNetlisten_ObjectCreationError_Sockets}));
    EXPECT_EQ(Call(player_, u"GetStationsFromRecorder", {PeerHost()}).error, "Could not contact recorder for stations list");
}

TEST_F(NetlistenChannelTest, BrowserProxyTable) {
    player_ = NewPlayer();
    struct Case {
        DWORD access;
        const char16_t* list;
        bool used;
        const char16_t* host;
        const char16_t* port;  // nullptr: NULL
    };
    const Case cases[] = {
        {3, u"http=web:80 https=web:443", false, u"", u""},
        {3, u"http=web:80 socks=sox.example:1080 ftp=f:21", true, u"sox.example", u"1080"},
        {3, u"plain.example:8080", true, u"plain.example", u"8080"},
        {3, u"plain.example other.example:3128", true, u"plain.example", nullptr},
        {1, u"plain.example:8080", false, u"", u""},
    };
    for (const Case& c : cases) {
        platform::ProxySettings settings;
        settings.access_type = c.access;
        settings.proxy = c.list;
        platform::SetProxySettingsForTesting(settings);
        const CallResult r = Call(player_, u"TestGetBrowserProxyServer");
        EXPECT_EQ(r.hr, S_OK);
        EXPECT_TRUE(r.value == CComVariant(c.used)) << platform::Utf16ToUtf8(c.list);
        EXPECT_EQ(Text(Get(player_, u"BrowserProxyServer").value), c.host);
        const CComVariant port = Get(player_, u"BrowserProxyPort").value;
        if (c.port) {
            EXPECT_EQ(Text(port), c.port);
        } else {
            // A missing port is a VT_BSTR holding null, not an empty string and not VT_EMPTY.
            EXPECT_TRUE(port.vt == VT_BSTR && port.bstrVal == nullptr);
        }
    }
}

}  // namespace
}  // namespace netlistentest
