/*
 * Registers the Sockets module, creates its factory for each test, and lets tests read the error
 * info and event log a call left, set per-user connect bounds and stall name resolution.
 * SocketsTest::SetUp turns syslog off, forces empty proxy settings, registers the module and
 * creates the factory by ProgID. TearDown deletes the registry key the bounds go under, releases
 * the factory and hands proxy settings back to the platform. SilentResolver and the resolver it
 * installs share the gate through a shared_ptr, so a look-up still blocked after the resolver is
 * removed keeps the gate alive.
 */
#include "sockettest/com_helpers.h"

#include "winreg.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "objbase.h"
#include "oaidl.h"
#include "sockettest/peers.h"
#include "platform_net.h"
#include "testsupport/temp_root.h"
#include "utf.h"
#include "winsockdefs.h"
#include "wineventlog.h"

namespace sockettest {

std::filesystem::path ModulePath() { return (testsupport::BuildLibDir() / "libsockets.so").lexically_normal(); }

::testing::AssertionResult RegisterModule() {
    // Wait gives -1 on a 60 s timeout or a signal, which shows as a failure together with whatever
    // output was collected.
    Program regsvr(testsupport::BuildBinDir() / "regsvr", {"/s", ModulePath().string()});
    const int exitCode = regsvr.Wait(60000);
    if (exitCode == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "regsvr exit " << exitCode << ": " << regsvr.Output();
}

struct SilentResolver::Gate {
    std::mutex lock;
    std::condition_variable opened;
    bool open = false;
};

SilentResolver::SilentResolver() : gate_(std::make_shared<Gate>()) {
    // Each look-up blocks until the gate opens and then reports a temporary failure, WSATRY_AGAIN.
    platform::SetNameResolverForTesting([gate = gate_](const std::string&, std::vector<std::string>&) {
        std::unique_lock lock(gate->lock);
        gate->opened.wait(lock, [&] { return gate->open; });
        return WSATRY_AGAIN;
    });
}

SilentResolver::~SilentResolver() {
    // The resolver is removed before the gate opens, so later look-ups no longer reach it; open
    // stays true, so a look-up that enters the gate late passes straight through, and setting it
    // under the lock keeps a waiter from missing the notification.
    platform::SetNameResolverForTesting({});
    std::lock_guard lock(gate_->lock);
    gate_->open = true;
    gate_->opened.notify_all();
}

ErrorInfo TakeErrorInfo() {
    ErrorInfo result;
    CComPtr<IErrorInfo> info;
    // When the thread has no error info, the result is empty with a zero GUID.
    if (GetErrorInfo(0, &info) != S_OK || !info) return result;
    BSTR text = nullptr;
    if (SUCCEEDED(info->GetSource(&text)) && text) result.source = platform::Utf16ToUtf8(text);
    // Freed and reset between the two calls, so the second call writes into a fresh pointer;
    // SysFreeString accepts null.
    SysFreeString(text);
    text = nullptr;
    if (SUCCEEDED(info->GetDescription(&text)) && text) result.description = platform::Utf16ToUtf8(text);
    SysFreeString(text);
    info->GetGUID(&result.guid);
    return result;
}

// Only the first string of each record is searched.
bool HasRecord(WORD type, const std::string& part) {
    for (const auto& record : platform::ReadEventLog())
        if (record.type == type && !record.strings.empty() && record.strings[0].find(part) != std::string::npos)
            return true;
    return false;
}

std::string RecordTexts() {
    std::string texts;
    for (const auto& record : platform::ReadEventLog()) {
        texts += std::to_string(record.type) + " [" + record.source + "] ";
        if (!record.strings.empty()) texts += record.strings[0];
        texts += "\n";
    }
    return texts;
}

void SocketsTest::SetUp() {
    setenv("SONITRAK_NO_SYSLOG", "1", 1);
    platform::SetProxySettingsForTesting(platform::ProxySettings{});
    ASSERT_TRUE(RegisterModule());
    ASSERT_EQ(factory_.CoCreateInstance(kSocketFactoryProgId), S_OK);
}

void SocketsTest::TearDown() {
    RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Orvix\\Sockets");  // the bounds a test set
    factory_.Release();
    platform::SetProxySettingsForTesting(std::nullopt);
}

void SocketsTest::SetConnectBound(const char16_t* value, DWORD milliseconds) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Orvix\\Sockets", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    // sizeof milliseconds is the four bytes a REG_DWORD value holds.
    EXPECT_EQ(RegSetValueExW(key, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&milliseconds), sizeof milliseconds),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

HRESULT SocketsTest::Connect(int port, CComPtr<IRWSocket>& socket, LONG readTimeout, LONG writeTimeout) {
    CComBSTR host(u"127.0.0.1");
    // Released first, so the factory writes into an empty pointer and an earlier socket is let go.
    socket.Release();
    return factory_->CreateClientSocketWithTimeouts(host, port, readTimeout, writeTimeout, &socket);
}

HRESULT SocketsTest::ConnectWithin(int port, LONG connectTimeout, CComPtr<IRWSocket>& socket, const char16_t* hostName) {
    CComBSTR host(hostName);
    socket.Release();
    CComPtr<ISocketFactoryConnectBound> bounded;
    // A factory without the connect-bound interface returns the QueryInterface failure; the -1
    // read and write timeouts are the same values Connect defaults to.
    const HRESULT hr = factory_->QueryInterface(IID_ISocketFactoryConnectBound, reinterpret_cast<void**>(&bounded));
    if (FAILED(hr)) return hr;
    return bounded->CreateClientSocketWithConnectTimeout(host, port, connectTimeout, -1, -1, &socket);
}

}  // namespace sockettest
