#pragma once
// The Sockets module as the tests reach it: registered with regsvr into the test's platform
// root, the factory created by ProgID, and the error info and event-log records a call left.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "atlbase.h"
#include "sockets/sockets.h"

namespace sockettest {

std::filesystem::path ModulePath();

// Registers the module with regsvr; false (with regsvr's output) when it failed.
::testing::AssertionResult RegisterModule();

// The thread's error info, taken (and so cleared) by the call.
struct ErrorInfo {
    std::string source;
    std::string description;
    GUID guid{};
};
ErrorInfo TakeErrorInfo();

// Whether the event log holds a record of the type whose text contains part.
bool HasRecord(WORD type, const std::string& part);
// Every record text of the log joined by new lines (for failure messages).
std::string RecordTexts();

// While it lives, the platform's resolver never answers for a host name (as a name server that
// never replies); the look-ups still waiting end when it goes.
class SilentResolver {
public:
    SilentResolver();
    ~SilentResolver();
    SilentResolver(const SilentResolver&) = delete;
    SilentResolver& operator=(const SilentResolver&) = delete;

private:
    struct Gate;
    std::shared_ptr<Gate> gate_;
};

// A test with the module registered, the factory created by ProgID and direct proxy settings
// (so the machine's proxy environment never reaches a test).
class SocketsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets one of the connect bounds of the current user (a DWORD value in milliseconds under
    // "Software\Orvix\Sockets"), as a user would to change it.
    static void SetConnectBound(const char16_t* value, DWORD milliseconds);

    // The factory's CreateClientSocketWithTimeouts for 127.0.0.1:port.
    HRESULT Connect(int port, CComPtr<IRWSocket>& socket, LONG readTimeout = -1, LONG writeTimeout = -1);
    // The factory's connect with a bound on making the connection, for host:port.
    HRESULT ConnectWithin(int port, LONG connectTimeout, CComPtr<IRWSocket>& socket, const char16_t* host = u"127.0.0.1");

    CComPtr<ISocketFactory> factory_;
};

}  // namespace sockettest
