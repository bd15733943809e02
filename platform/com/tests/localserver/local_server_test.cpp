// Local servers: activation starts the test server as a process of its own (once, however many
// activations race), calls cross exactly and run concurrently, a killed client's objects are
// released, a killed server fails calls at once, a server that cannot start is reported, and an
// interface crosses only while its proxy/stub is registered.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "localservertest/client_process.h"
#include "objbase.h"
#include "oleauto.h"
#include "channel.h"
#include "test_strip.h"
#include "test_strip_ps.h"
#include "testsupport/bounded.h"
#include "testsupport/temp_root.h"
#include "testsupport/waits.h"
#include "utf.h"
#include "winreg.h"
#include "wire.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using localservertest::ClientProcess;
using localservertest::ProcessGone;
using namespace std::chrono_literals;

// Builds the registry key CLSID\{...} for the test class; 39 characters hold the 38-character
// braced GUID and its terminator.
std::u16string ClassKey() {
    OLECHAR text[39];
    StringFromGUID2(CLSID_TestStrip, text, 39);
    return std::u16string(u"CLSID\\") + text;
}

// Fixture that points the platform at an empty temporary root and registers the test server as the
// class's local server. Unless a derived fixture turns it off, it also registers the proxy/stub
// module. lastServer_ remembers the process of the latest activation so TearDown can wait for it
// to end.
class LocalServer : public testing::Test {
protected:
    void SetUp() override {
        // Set before anything is registered, so each test's registrations go into its own
        // temporary root.
        setenv("SONITRAK_PLATFORM_ROOT", root_.path().c_str(), 1);
        // The path is quoted; AServerThatCannotStartIsReported shows that an unterminated quote is
        // refused.
        Register(u"\"" + platform::Utf8ToUtf16(server_.string()) + u"\"");
        platform::SetLocalServerStartTimeout(20000);
        // Read in SetUp, which runs after construction, so a derived fixture's constructor can
        // clear it first.
        if (registerProxyStub_) {
            ASSERT_TRUE(localservertest::RegisterModule(kProxyStubModule));
        }
    }
    void TearDown() override {
        // Each test's server ends with its objects; none is left for the next test.
        if (lastServer_ > 0) {
            // Fails the test if the server outlives its last object by more than 15 seconds.
            EXPECT_TRUE(testsupport::WaitForProcessEnd(lastServer_, 15s));
        }
    }

    void Register(const std::u16string& command) {
        ASSERT_EQ(platform::RegistryWriteString(HKEY_CLASSES_ROOT, ClassKey() + u"\\LocalServer32", u"", command),
                  ERROR_SUCCESS);
    }

    // Activates the test class, checks the result against expected and, when an object comes back,
    // records its server's process id for TearDown and for tests that compare servers.
    ITestStrip* Create(HRESULT expected = S_OK, DWORD context = CLSCTX_LOCAL_SERVER) {
        ITestStrip* strip = nullptr;
        EXPECT_EQ(CoCreateInstance(CLSID_TestStrip, nullptr, context, IID_ITestStrip, reinterpret_cast<void**>(&strip)),
                  expected);
        if (strip) lastServer_ = static_cast<pid_t>(platform::LocalServerProcessId(strip));
        return strip;
    }

    static constexpr const char* kProxyStubModule = "libcom_test_strip_ps.so";
    bool registerProxyStub_ = true;
    testsupport::TempDir root_{"sonitrak-localserver"};
    const fs::path server_ = testsupport::BuildBinDir() / "com_test_server";
    pid_t lastServer_ = 0;
};

// Calls a member by name as a script does; the result goes to *result.
HRESULT CallByName(IDispatch* object, const char16_t* name, std::vector<VARIANT> args, VARIANT* result,
                   EXCEPINFO* exception = nullptr) {
    DISPID id = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    // One name and locale 0; an unknown name returns its failure, such as DISP_E_UNKNOWNNAME,
    // without invoking.
    HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    if (FAILED(hr)) return hr;
    // IDispatch takes arguments last to first, so args given in call order are reversed: (a, b)
    // becomes rgvarg {b, a}.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // No named arguments.
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    return object->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, result, exception, nullptr);
}

VARIANT Long64(LONGLONG v) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_I8;
    x.llVal = v;
    return x;
}

VARIANT Long(LONG v) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_I4;
    x.lVal = v;
    return x;
}

// The variant holds b itself, not a copy, so whoever frees b must not also clear this variant.
VARIANT Text(BSTR b) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_BSTR;
    x.bstrVal = b;
    return x;
}

// A SetSource that waits in the server for Display(kAwaitedDisplay), on a thread of its own.
class WaitingCall {
public:
    explicit WaitingCall(ITestStrip* strip)
        : thread_([this, strip] {
              BSTR wait = SysAllocString(kWaitForDisplay);
              // Registers the calling thread with the probe just before the call, so InTheServer
              // watches the thread that blocks.
              probe_.Here();
              result_ = strip->SetSource(wait, nullptr);
              SysFreeString(wait);
          }) {}
    // Joining here keeps a test that leaves early on a failed assertion from destroying a joinable
    // thread, which would call std::terminate.
    ~WaitingCall() {
        if (thread_.joinable()) thread_.join();
    }
    // The calling thread is blocked, waiting for the reply.
    bool InTheServer() { return probe_.WaitUntilAsleep(10s); }
    // Joins first, so the result is read only after the reply has arrived.
    HRESULT Result() {
        thread_.join();
        return result_;
    }

private:
    testsupport::ThreadProbe probe_;
    HRESULT result_ = E_UNEXPECTED;
    std::thread thread_;
};

TEST_F(LocalServer, RacingActivationsStartOneProcessThatEveryClientSharesUntilTheLastRelease) {
    std::vector<std::unique_ptr<ClientProcess>> clients;
    // Three client processes activate at about the same time.
    for (int i = 0; i < 3; ++i) clients.push_back(std::make_unique<ClientProcess>(1));
    std::vector<pid_t> servers;
    for (auto& client : clients) servers.push_back(client->ServerPid());
    ASSERT_GT(servers[0], 0);
    EXPECT_NE(servers[0], getpid());
    // Every client must report the same server process, and it is not this one.
    for (pid_t pid : servers) EXPECT_EQ(pid, servers[0]);

    // CLSCTX_ALL reaches it too, as there is no in-process server.
    ITestStrip* mine = Create(S_OK, CLSCTX_ALL);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(lastServer_, servers[0]);
    // The clients finish, but our object still keeps the server alive.
    for (auto& client : clients) client->Finish();
    EXPECT_FALSE(ProcessGone(servers[0]));
    mine->Release();
    // Our release was the last one, so the server must now exit.
    ASSERT_TRUE(testsupport::WaitForProcessEnd(servers[0], 15s));

    // The old server is gone, so a fresh activation starts a new process with a different id.
    ITestStrip* next = Create();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(lastServer_, servers[0]);
    next->Release();
}

TEST_F(LocalServer, StringsIntegersAndFlagsCrossExactlyAndFailuresKeepTheirErrorInfo) {
    ITestStrip* strip = Create();
    ASSERT_NE(strip, nullptr);

    // One mebibyte of a single repeated byte, far larger than any small buffer.
    const std::string big(1 << 20, '\x5A');
    struct Case {
        const char* what;
        const char* bytes;  // nullptr: a NULL BSTR
        size_t length;
    } cases[] = {{"null", nullptr, 0},         {"empty", "", 0},          {"odd length", "\x01\x00\x02", 3},
                 {"inner NULs", "a\0\0b", 4},  {"a mebibyte", big.data(), big.size()}};
    for (const auto& c : cases) {
        // SysAllocStringByteLen keeps the exact byte count; the null case sends a NULL BSTR.
        BSTR sent = c.bytes ? SysAllocStringByteLen(c.bytes, static_cast<UINT>(c.length)) : nullptr;
        ASSERT_EQ(strip->SetMemorySource(sent), S_OK) << c.what;
        // Each string comes back two ways: LastMemorySource returns what the server stored, and
        // Echo returns its argument.
        for (const char16_t* member : {u"LastMemorySource", u"Echo"}) {
            VARIANT back;
            VariantInit(&back);
            std::vector<VARIANT> args;
            // Only Echo takes an argument; the two names differ in their first letter.
            if (member[0] == u'E') args.push_back(Text(sent));
            ASSERT_EQ(CallByName(strip, member, args, &back), S_OK) << c.what;
            ASSERT_EQ(back.vt, VT_BSTR) << c.what;
            // A NULL BSTR must come back NULL, not as an empty string.
            if (!c.bytes) {
                EXPECT_EQ(back.bstrVal, nullptr) << c.what << " through " << platform::Utf16ToUtf8(member);
            } else {
                ASSERT_NE(back.bstrVal, nullptr) << c.what;
                // Lengths are compared in bytes, so the 3-byte case really tests an odd length.
                ASSERT_EQ(SysStringByteLen(back.bstrVal), c.length) << c.what;
                EXPECT_EQ(std::memcmp(back.bstrVal, c.bytes, c.length), 0) << c.what;
            }
            VariantClear(&back);
        }
        SysFreeString(sent);
    }

    // Both ends of the 64-bit range and a value with every hex digit distinct, so truncation or
    // misordered bytes would show.
    for (LONGLONG value : {LONGLONG{0}, LONGLONG{-1}, LONGLONG{0x0123456789ABCDEF}, std::numeric_limits<LONGLONG>::min(),
                           std::numeric_limits<LONGLONG>::max()}) {
        ASSERT_EQ(strip->Display(value), S_OK);
        VARIANT back;
        VariantInit(&back);
        ASSERT_EQ(CallByName(strip, u"LastDisplay", {}, &back), S_OK);
        EXPECT_EQ(back.vt, VT_I8);
        EXPECT_EQ(back.llVal, value);
        ASSERT_EQ(CallByName(strip, u"EchoLong", {Long64(value)}, &back), S_OK);
        EXPECT_EQ(back.llVal, value);
    }

    VARIANT_BOOL flag = 0;
    ASSERT_EQ(strip->put_NowIsUpperLeft(VARIANT_TRUE), S_OK);
    ASSERT_EQ(strip->get_NowIsUpperLeft(&flag), S_OK);
    EXPECT_EQ(flag, VARIANT_TRUE);

    VARIANT code;
    VariantInit(&code);
    code.vt = VT_I4;
    code.lVal = E_ACCESSDENIED;
    EXCEPINFO exception{};
    // The server fails with the given code; through IDispatch this surfaces as DISP_E_EXCEPTION,
    // with the code in scode and the server's text in the description.
    EXPECT_EQ(CallByName(strip, u"Fail", {code}, nullptr, &exception), DISP_E_EXCEPTION);
    EXPECT_EQ(exception.scode, E_ACCESSDENIED);
    ASSERT_NE(exception.bstrDescription, nullptr);
    EXPECT_EQ(std::u16string(exception.bstrDescription), u"the test server was asked to fail");
    // The caller owns the EXCEPINFO strings; SysFreeString accepts a null source.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);

    DISPID unknown = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"NoSuchMember")};
    EXPECT_EQ(strip->GetIDsOfNames(IID_NULL, names, 1, 0, &unknown), DISP_E_UNKNOWNNAME);
    IUnknown* other = nullptr;
    // Asking the remote object for an interface it lacks gives E_NOINTERFACE rather than a proxy.
    EXPECT_EQ(strip->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&other)), E_NOINTERFACE);
    strip->Release();
}

TEST_F(LocalServer, DisplayPassesWhileAnotherCallWaitsInTheServer) {
    ITestStrip* strip = Create();
    ASSERT_NE(strip, nullptr);
    // The bound turns a server that runs calls one at a time into a failure instead of a hang.
    testsupport::RunWithin(30s, "a call beside a waiting one", [&] {
        WaitingCall waiting(strip);
        // The waiting call must be blocked before Display goes out, so there really is a call in
        // progress beside it.
        ASSERT_TRUE(waiting.InTheServer());
        // This Display is the one the waiting call is held for, so it also releases that call.
        EXPECT_EQ(strip->Display(kAwaitedDisplay), S_OK);
        EXPECT_EQ(waiting.Result(), S_OK);  // E_ABORT: the server held the Display back behind it
    });
    strip->Release();
}

TEST_F(LocalServer, ALastReleaseIsSynchronousAndAKilledClientsObjectsAreReleased) {
    ITestStrip* strip = Create();
    ASSERT_NE(strip, nullptr);
    ClientProcess client(2);
    ASSERT_EQ(client.ServerPid(), lastServer_);
    // LiveObjects counts the objects alive in the server across all clients.
    auto live = [&] {
        VARIANT count;
        VariantInit(&count);
        CallByName(strip, u"LiveObjects", {}, &count);
        return count.lVal;
    };
    // Our object plus those the client process holds.
    EXPECT_EQ(live(), 3);
    // A last Release returns once the server has released the object.
    ITestStrip* other = Create();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(live(), 4);
    other->Release();
    // The count has already dropped when Release returns, which is the synchronous last release.
    EXPECT_EQ(live(), 3);
    // SIGKILL gives the client no chance to release anything.
    kill(client.pid, SIGKILL);
    // The server hears of the client's end by itself; the wait is in the server, on its count.
    VARIANT reached;
    VariantInit(&reached);
    // WaitForLiveObjects(1, 15000) waits in the server until the count reaches 1 or the limit
    // passes, and returns the count it reached; 1 means only ours is left.
    ASSERT_EQ(CallByName(strip, u"WaitForLiveObjects", {Long(1), Long(15000)}, &reached), S_OK);
    EXPECT_EQ(reached.lVal, 1);
    strip->Release();
}

TEST_F(LocalServer, AKilledServerFailsWaitingAndLaterCallsAtOnce) {
    ITestStrip* strip = Create();
    ASSERT_NE(strip, nullptr);
    const pid_t server = lastServer_;
    testsupport::RunWithin(30s, "calls on a killed server", [&] {
        WaitingCall waiting(strip);
        ASSERT_TRUE(waiting.InTheServer());
        // Killed while a call is still blocked in it.
        kill(server, SIGKILL);
        // The blocked call wakes with RPC_E_DISCONNECTED instead of waiting out a bound.
        EXPECT_EQ(waiting.Result(), RPC_E_DISCONNECTED);
        // Once the server is known dead, later calls fail at once.
        EXPECT_EQ(strip->Display(1), RPC_E_DISCONNECTED);
        VARIANT_BOOL flag;
        EXPECT_EQ(strip->get_NowIsUpperLeft(&flag), RPC_E_DISCONNECTED);
        // Released inside the bounded block too, so a Release that waited on the dead server would
        // fail the test.
        strip->Release();
    });
}

TEST_F(LocalServer, AServerThatCannotStartIsReported) {
    // A short start bound, so the never-listens case ends quickly.
    platform::SetLocalServerStartTimeout(1500);
    struct Case {
        const char* what;
        std::u16string command;
        HRESULT expected;
    } cases[] = {
        {"ends at once", u"/bin/false", CO_E_SERVER_EXEC_FAILURE},
        {"never listens", u"\"" + platform::Utf8ToUtf16(server_.string()) + u"\" --mute", CO_E_SERVER_EXEC_FAILURE},
        {"missing program", u"/nonexistent/framestrip", CO_E_SERVER_EXEC_FAILURE},
        {"relative path", u"com_test_server", CO_E_APPNOTFOUND},
        {"unterminated quote", u"\"/bin/false", CO_E_APPNOTFOUND},
    };
    // Each case overwrites the same registration. A server that exits or never listens gives
    // CO_E_SERVER_EXEC_FAILURE; a command that yields no absolute program path gives
    // CO_E_APPNOTFOUND.
    for (const auto& c : cases) {
        Register(c.command);
        ITestStrip* strip = Create(c.expected);
        EXPECT_EQ(strip, nullptr) << c.what;
    }
    ASSERT_EQ(platform::RegistryWriteString(HKEY_CLASSES_ROOT, ClassKey() + u"\\LocalServer32", u"", u""), ERROR_SUCCESS);
    // With the key gone, the class is unknown in both contexts; no in-process server is registered
    // for it either.
    RegDeleteTreeW(HKEY_CLASSES_ROOT, (ClassKey() + u"\\LocalServer32").c_str());
    Create(REGDB_E_CLASSNOTREG);
    Create(REGDB_E_CLASSNOTREG, CLSCTX_INPROC_SERVER);
}

// The tests' proxy/stub module is registered only when the test says so.
class UnregisteredProxyStub : public LocalServer {
protected:
    // Runs before SetUp, so SetUp skips registering the proxy/stub module.
    UnregisteredProxyStub() { registerProxyStub_ = false; }
};

TEST_F(UnregisteredProxyStub, AnInterfaceCrossesOnlyWhileItsProxyStubIsRegistered) {
    CLSID clsid = CLSID_NULL;
    // No proxy/stub class is known for the interface yet.
    EXPECT_EQ(CoGetPSClsid(IID_ITestStrip, &clsid), REGDB_E_IIDNOTREG);
    IUnknown* object = nullptr;
    // IUnknown crosses without a proxy/stub module.
    ASSERT_EQ(CoCreateInstance(CLSID_TestStrip, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              S_OK);
    lastServer_ = static_cast<pid_t>(platform::LocalServerProcessId(object));
    ITestStrip* strip = nullptr;
    // Without the module, ITestStrip cannot be marshalled, both through QueryInterface and at
    // activation.
    EXPECT_EQ(object->QueryInterface(IID_ITestStrip, reinterpret_cast<void**>(&strip)), E_NOINTERFACE);
    EXPECT_EQ(strip, nullptr);
    EXPECT_EQ(Create(E_NOINTERFACE), nullptr);

    // Registered while the test runs, with the object already connected.
    ASSERT_TRUE(localservertest::RegisterModule(kProxyStubModule));
    ASSERT_EQ(CoGetPSClsid(IID_ITestStrip, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TestStripPS);
    // The same object now yields ITestStrip, so the registration is read when the interface is
    // asked for, not at connection time.
    ASSERT_EQ(object->QueryInterface(IID_ITestStrip, reinterpret_cast<void**>(&strip)), S_OK);
    EXPECT_EQ(strip->Display(7), S_OK);
    VARIANT shown;
    VariantInit(&shown);
    ASSERT_EQ(CallByName(strip, u"LastDisplay", {}, &shown), S_OK);
    EXPECT_EQ(shown.llVal, 7);
    strip->Release();
    object->Release();

    // Unregistering removes what registering wrote; a value that is no class id is refused.
    ASSERT_TRUE(localservertest::RegisterModule(kProxyStubModule, true));
    EXPECT_EQ(CoGetPSClsid(IID_ITestStrip, &clsid), REGDB_E_IIDNOTREG);
    OLECHAR iid[39];
    StringFromGUID2(IID_ITestStrip, iid, 39);
    ASSERT_EQ(platform::RegistryWriteString(HKEY_CLASSES_ROOT, std::u16string(u"Interface\\") + iid + u"\\ProxyStubClsid32",
                                            u"", u"not a class id"),
              ERROR_SUCCESS);
    // A value that does not parse as a class id gives REGDB_E_INVALIDVALUE rather than
    // REGDB_E_IIDNOTREG.
    EXPECT_EQ(CoGetPSClsid(IID_ITestStrip, &clsid), REGDB_E_INVALIDVALUE);
}

}  // namespace

namespace {

// A listener at a class's socket that accepts and never says a word: a wedged server.
class SilentListener {
public:
    // Accepting: takes every connection and holds it unanswered. Not accepting: takes none, so
    // its accept queue (of one) is full after the first connect.
    explicit SilentListener(const fs::path& path, bool accepting = true) : path_(path) {
        // Binds and listens in the constructor, so a client connecting right after construction
        // finds the socket.
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copies the path with its terminating NUL.
        std::memcpy(address.sun_path, path.c_str(), path.string().size() + 1);
        // The directory may not exist yet under a fresh root.
        fs::create_directories(path.parent_path());
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(listen(fd_, accepting ? 16 : 0), 0);
        if (!accepting) return;
        // The thread copies the descriptor by value rather than reading fd_.
        thread_ = std::thread([this, listener = fd_] {
            for (;;) {
                const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                // Accept fails once Stop shuts the socket down, which ends the thread.
                if (fd < 0) return;
                std::lock_guard guard(lock_);
                held_.push_back(fd);
                // Wakes WaitForAccepted.
                accepted_.notify_all();
            }
        });
    }
    ~SilentListener() { Stop(); }
    // True once count connections are held; false after 10 seconds.
    bool WaitForAccepted(size_t count) {
        std::unique_lock guard(lock_);
        return accepted_.wait_for(guard, 10s, [&] { return held_.size() >= count; });
    }
    // Nobody listens any more and every held connection ends.
    void Stop() {
        // Stop can run twice, first from a test and then from the destructor; the second run does
        // nothing.
        if (fd_ < 0) return;
        shutdown(fd_, SHUT_RDWR);  // ends the accept
        if (thread_.joinable()) thread_.join();
        // Closed only after the join, so the thread never accepts on a descriptor that has been
        // closed.
        close(fd_);
        fd_ = -1;
        // An AF_UNIX bind fails while the socket file exists, so unlinking lets the next listener
        // bind the same path.
        unlink(path_.c_str());
        std::lock_guard guard(lock_);
        // Closing each held connection lets the client at the other end see it end.
        for (int fd : held_) close(fd);
        held_.clear();
    }

private:
    fs::path path_;
    int fd_ = -1;
    std::thread thread_;
    std::mutex lock_;
    std::condition_variable accepted_;
    std::vector<int> held_;
};

DEFINE_GUID_TEXT(CLSID_WedgedStrip, "6A1B3F10-2C4D-4E5F-8A9B-0C1D2E3F4A5C");

// Returns only the activation's result; any object is released at once.
HRESULT CreateWedged() {
    ITestStrip* strip = nullptr;
    const HRESULT hr = CoCreateInstance(CLSID_WedgedStrip, nullptr, CLSCTX_LOCAL_SERVER, IID_ITestStrip,
                                        reinterpret_cast<void**>(&strip));
    if (strip) strip->Release();
    return hr;
}

// Registers the wedged class with a server program that starts nothing and gives the path its
// server would listen on.
fs::path WedgedStripSocket(const fs::path& root) {
    OLECHAR text[39];
    StringFromGUID2(CLSID_WedgedStrip, text, 39);
    // /bin/false exits at once, so any attempt to start a server for this class fails.
    EXPECT_EQ(platform::RegistryWriteString(HKEY_CLASSES_ROOT, std::u16string(u"CLSID\\") + text + u"\\LocalServer32",
                                            u"", u"/bin/false"),
              ERROR_SUCCESS);
    // The socket is root/com/<braced class id>.sock.
    return root / "com" / (platform::Utf16ToUtf8(text) + ".sock");
}

}  // namespace

TEST_F(LocalServer, AProxyStubModuleWhoseStartUpActivatesAcrossProcessesLoads) {
    // An interface of its own, whose proxy/stub class is the eager module's.
    static constexpr const char16_t* kEagerInterface = u"{6A1B3F12-2C4D-4E5F-8A9B-0C1D2E3F4A5B}";
    static constexpr const char16_t* kEagerClass = u"{6A1B3F13-2C4D-4E5F-8A9B-0C1D2E3F4A5B}";
    const fs::path module = testsupport::BuildLibDir() / "libcom_test_eager_ps.so";
    // Maps the new interface to a proxy/stub class, which is served in-process by the eager
    // module.
    ASSERT_EQ(platform::RegistryWriteString(HKEY_CLASSES_ROOT, std::u16string(u"Interface\\") + kEagerInterface +
                                                                   u"\\ProxyStubClsid32",
                                            u"", kEagerClass),
              ERROR_SUCCESS);
    ASSERT_EQ(platform::RegistryWriteString(HKEY_CLASSES_ROOT,
                                            std::u16string(u"CLSID\\") + kEagerClass + u"\\InprocServer32", u"",
                                            platform::Utf8ToUtf16(module.string())),
              ERROR_SUCCESS);
    IID eager;
    ASSERT_EQ(IIDFromString(kEagerInterface, &eager), S_OK);

    ITestStrip* strip = Create();  // ITestStrip's proxy/stub is known before the module loads
    ASSERT_NE(strip, nullptr);
    // The QueryInterface makes the platform load the eager module, whose start-up activates the
    // test class across processes while it loads; the bound turns a hang into a failure.
    testsupport::RunWithin(20s, "asking for an interface whose proxy/stub module activates as it loads", [&] {
        IUnknown* other = nullptr;
        // E_NOINTERFACE because the module's DllGetClassObject serves no class.
        EXPECT_EQ(strip->QueryInterface(eager, reinterpret_cast<void**>(&other)), E_NOINTERFACE);
    });
    strip->Release();

    // RTLD_NOLOAD returns a handle only for a module already loaded, which shows the
    // QueryInterface loaded it.
    void* loaded = dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(loaded, nullptr);
    auto activation = reinterpret_cast<HRESULT (*)()>(dlsym(loaded, "EagerActivationResult"));
    ASSERT_NE(activation, nullptr);
    // The activation made during the module's start-up succeeded.
    EXPECT_EQ(activation(), S_OK);
    // Drops the reference this dlopen added.
    dlclose(loaded);
}

TEST_F(LocalServer, AServerThatNeverGreetsFailsItsActivationAndHoldsUpNoOther) {
    const fs::path path = WedgedStripSocket(root_.path());

    // The greeting's bound ends an activation of the wedged class.
    platform::SetLocalServerCallTimeouts(300, 120000);
    {
        SilentListener wedged(path);
        HRESULT hr = S_OK;
        // The listener accepts but never replies, so the greeting bound of 300 ends the
        // activation.
        testsupport::RunWithin(10s, "an activation of a server that never greets", [&] { hr = CreateWedged(); });
        EXPECT_EQ(hr, CO_E_SERVER_EXEC_FAILURE);
    }

    // While one activation waits for a greeting, another class's activation goes ahead.
    platform::SetLocalServerCallTimeouts(60000, 120000);
    SilentListener wedged(path);
    HRESULT waitingResult = S_OK;
    std::thread waiting([&] { waitingResult = CreateWedged(); });
    // Waits until the wedged activation is connected, so it really is waiting while the other
    // activation runs.
    ASSERT_TRUE(wedged.WaitForAccepted(1));
    testsupport::RunWithin(15s, "an activation beside one waiting for a greeting", [&] {
        ITestStrip* strip = Create();
        ASSERT_NE(strip, nullptr);
        strip->Release();
    });
    wedged.Stop();  // the waiting activation hears the end and finds nobody to start
    waiting.join();
    EXPECT_EQ(waitingResult, CO_E_SERVER_EXEC_FAILURE);
    // Resets the bounds to 10000 and 120000, the pair each test here that changes them restores.
    platform::SetLocalServerCallTimeouts(10000, 120000);
}

TEST_F(LocalServer, AServerWhoseAcceptQueueIsFullFailsTheActivationWithinTheGreetingBound) {
    const fs::path path = WedgedStripSocket(root_.path());
    // Backlog 0, and nothing ever accepts.
    SilentListener full(path, false);
    // The one connection the queue holds, never taken.
    const int queued = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.string().size() + 1);
    // A non-blocking connect that fills the one queue slot, so the activation's own connect gets
    // no place.
    ASSERT_EQ(connect(queued, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    platform::SetLocalServerCallTimeouts(300, 120000);
    HRESULT hr = S_OK;
    // The activation must give up within the greeting bound instead of blocking on the full queue.
    testsupport::RunWithin(10s, "an activation of a server that accepts nobody", [&] { hr = CreateWedged(); });
    EXPECT_EQ(hr, CO_E_SERVER_EXEC_FAILURE);
    platform::SetLocalServerCallTimeouts(10000, 120000);
    close(queued);
}

TEST_F(LocalServer, ACallLeftUnansweredPastTheBoundGivesTheServerUpAsDead) {
    ITestStrip* strip = Create();
    ASSERT_NE(strip, nullptr);
    // The second bound is the one a call's reply must meet.
    platform::SetLocalServerCallTimeouts(10000, 500);
    testsupport::RunWithin(10s, "a call the server leaves unanswered", [&] {
        // No Display is sent, so the server never answers and the 500 bound passes.
        WaitingCall waiting(strip);
        EXPECT_EQ(waiting.Result(), RPC_E_DISCONNECTED);
        EXPECT_EQ(strip->Display(1), RPC_E_DISCONNECTED);  // later calls fail at once
    });
    strip->Release();
    // Lets the server's waiting call end, so the server can end with its objects.
    ITestStrip* fresh = Create();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Display(kAwaitedDisplay), S_OK);
    fresh->Release();
    platform::SetLocalServerCallTimeouts(10000, 120000);
}

TEST_F(LocalServer, AClientsCallsBeyondTheCapWaitTheirTurn) {
    ITestStrip* strip = Create();
    ASSERT_NE(strip, nullptr);
    // Each call waits in the server until all of them are inside at once, which the cap never
    // lets happen: each then ends at its own limit, and the next waiting ones come in.
    constexpr int kCalls = platform::kLocalServerMaxConcurrentCalls + 4;
    std::vector<LONG> most(kCalls, 0);
    std::vector<HRESULT> results(kCalls, E_UNEXPECTED);
    testsupport::RunWithin(30s, "calls beyond the cap", [&] {
        std::vector<std::thread> callers;
        for (int i = 0; i < kCalls; ++i)
            callers.emplace_back([&, i] {
                VARIANT reached;
                VariantInit(&reached);
                // Gate(kCalls, 300) waits in the server until kCalls calls are inside at once or
                // 300 passes, and returns the most it saw inside together.
                results[i] = CallByName(strip, u"Gate", {Long(kCalls), Long(300)}, &reached);
                most[i] = reached.lVal;
            });
        for (auto& caller : callers) caller.join();
    });
    for (int i = 0; i < kCalls; ++i) {
        EXPECT_EQ(results[i], S_OK);
        // No call ever saw more than the cap inside at once, and every one still succeeded.
        EXPECT_LE(most[i], platform::kLocalServerMaxConcurrentCalls);
    }
    strip->Release();
}

TEST(LocalServerWire, AFramesBufferGrowsWithItsBytesNotWithWhatItAnnounces) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    // Announces 200 MiB, sends ten bytes and goes away.
    const uint32_t announced = 200u << 20;
    // A 4-byte length in native byte order, then only ten bytes before the stream closes.
    ASSERT_EQ(write(pair[1], &announced, 4), 4);
    ASSERT_EQ(write(pair[1], "0123456789", 10), 10);
    close(pair[1]);
    std::vector<uint8_t> payload;
    // The stream ends before the announced length, so the frame fails.
    EXPECT_FALSE(platform::com::wire::ReceiveFrame(pair[0], payload));
    // The buffer grew only as far as the bytes received, not toward the announced size.
    EXPECT_LE(payload.capacity(), platform::com::wire::kFirstReadBytes);
    close(pair[0]);

    // A whole frame over several growth steps arrives exactly.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    std::vector<uint8_t> sent(300000);
    // i * 7 cut to a byte, so bytes that arrive misplaced fail the comparison.
    for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<uint8_t>(i * 7);
    platform::com::wire::Writer writer;
    writer.Raw(sent.data(), sent.size());
    // Sent from its own thread, as 300000 bytes can exceed the socket buffer and the send would
    // block until the receiver reads.
    std::thread sender([&] { platform::com::wire::SendFrame(pair[1], writer.Frame()); });
    EXPECT_TRUE(platform::com::wire::ReceiveFrame(pair[0], payload));
    sender.join();
    EXPECT_EQ(payload, sent);
    close(pair[0]);
    close(pair[1]);
}

// An interface with two out-parameters, so a reply can be cut between them.
struct ITwoResults : IUnknown {
    STDMETHOD(Get)(BSTR* text, LONG* number) = 0;
};
PLATFORM_INTERFACE_ID(ITwoResults, "6A1B3F14-2C4D-4E5F-8A9B-0C1D2E3F4A5B");

namespace {

namespace wire = platform::com::wire;

// A server that greets and answers every call with the same reply: its HRESULT and results.
class ScriptedServer {
public:
    // Binds and listens before the thread starts, so a client can connect as soon as construction
    // ends; it accepts a single connection.
    ScriptedServer(const fs::path& path, HRESULT hr, std::vector<uint8_t> results) : path_(path) {
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.string().size() + 1);
        EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(listen(listener_, 1), 0);
        thread_ = std::thread([this, hr, results = std::move(results)] {
            const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) return;
            // Atomic because the destructor reads it from another thread to shut the connection
            // down.
            connection_ = fd;
            std::vector<uint8_t> frame;
            wire::Writer hello;
            hello.U8(static_cast<uint8_t>(wire::Kind::HelloReply)).U32(wire::kMagic).I32(getpid());
            // The first frame is the client's hello; it is answered with HelloReply, kMagic and
            // this process id.
            bool going = wire::ReceiveFrame(fd, frame) && wire::SendFrame(fd, hello.Frame());
            while (going && wire::ReceiveFrame(fd, frame)) {
                wire::Reader request(frame.data(), frame.size());
                uint8_t kind = 0;
                uint64_t call = 0;
                // Only the kind and call id are read; whatever the request carries is ignored.
                if (!request.U8(kind) || !request.U64(call)) break;
                wire::Writer reply;
                // The reply repeats the call id so the client can match it, then the fixed HRESULT
                // and the scripted result bytes.
                reply.U8(static_cast<uint8_t>(wire::Kind::Reply)).U64(call).I32(hr).Raw(results.data(), results.size());
                going = wire::SendFrame(fd, reply.Frame());
            }
        });
    }
    // Shutting down the listener wakes an accept that never got a client, and shutting down the
    // connection wakes ReceiveFrame, so the join cannot hang.
    ~ScriptedServer() {
        shutdown(listener_, SHUT_RDWR);
        if (const int fd = connection_.load(); fd >= 0) shutdown(fd, SHUT_RDWR);
        thread_.join();
        if (const int fd = connection_.load(); fd >= 0) close(fd);
        close(listener_);
        unlink(path_.c_str());
    }

private:
    fs::path path_;
    int listener_ = -1;
    std::atomic<int> connection_{-1};
    std::thread thread_;
};

class TwoResultsProxy final : public platform::com::InterfaceProxy<ITwoResults> {
public:
    using InterfaceProxy::InterfaceProxy;
    // Forwards the call as method slot wire::kFirstOwnSlot with both out-parameters.
    STDMETHODIMP Get(BSTR* text, LONG* number) override { return Forward(wire::kFirstOwnSlot, text, number); }
};

// Returns only the payload bytes that write produced, since the scripted server appends them after
// its own reply header.
std::vector<uint8_t> Results(const std::function<void(wire::Writer&)>& write) {
    wire::Writer w;
    write(w);
    const auto& frame = w.Frame();
    return {frame.begin() + sizeof(uint32_t), frame.end()};  // without the frame's length
}

// A value the proxy never writes, so any change shows a touched out-parameter.
constexpr LONG kUntouched = -77;

}  // namespace

TEST_F(LocalServer, AReplyCutShortLeavesTheCallersOutParametersUntouchedAndFreesWhatItRead) {
    BSTR text = SysAllocString(u"text");
    VARIANT textValue = Text(text);
    enum class Form { OutParameters, Invoke, DispatchIds };
    struct Case {
        const char* what;
        Form form;
        HRESULT hr;
        std::vector<uint8_t> results;
        HRESULT expected;
    };
    const Case cases[] = {
        {"two out-parameters, cut after the first", Form::OutParameters, S_OK, Results([&](wire::Writer& w) { w.Bstr(text); }), RPC_E_SERVERFAULT},
        {"two out-parameters, whole", Form::OutParameters, S_OK, Results([&](wire::Writer& w) { w.Bstr(text).I32(7); }), S_OK},
        {"a dispatch result, cut before its error index", Form::Invoke, S_OK, Results([&](wire::Writer& w) { w.Variant(textValue); }),
         RPC_E_SERVERFAULT},
        {"a dispatch exception, cut after its source", Form::Invoke, DISP_E_EXCEPTION,
         Results([&](wire::Writer& w) {
             w.Variant(textValue);
             w.U32(0).U16(5).I32(E_FAIL).Bstr(text);
         }), RPC_E_SERVERFAULT},
        {"dispatch ids, cut after the first", Form::DispatchIds, S_OK, Results([&](wire::Writer& w) { w.I32(1); }), RPC_E_SERVERFAULT},
    };
    // Every case reuses this path; each server's destructor unlinks it so the next can bind.
    const fs::path path = root_.path() / "scripted.sock";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedServer server(path, c.hr, c.results);
        auto channel = platform::com::ClientChannel::Connect(path.string());
        ASSERT_NE(channel, nullptr);
        // Only the complete case expects S_OK and written out-parameters.
        const bool whole = c.expected == S_OK;
        if (c.form == Form::OutParameters) {
            auto* proxy = new TwoResultsProxy(channel, 1);
            BSTR got = nullptr;
            LONG number = kUntouched;
            EXPECT_EQ(proxy->Get(&got, &number), c.expected);
            // On a cut reply the string is not handed out, though it was read from the wire.
            EXPECT_EQ(got ? std::u16string(got) : u"(untouched)", whole ? u"text" : u"(untouched)");
            EXPECT_EQ(number, whole ? 7 : kUntouched);
            SysFreeString(got);
            proxy->Release();
        } else {
            auto* proxy = new localservertest::TestStripProxy(channel, 1);
            // Sentinels for every out-parameter that Invoke or GetIDsOfNames could write.
            VARIANT result = Long(kUntouched);
            UINT argErr = 99;
            EXCEPINFO exception{};
            exception.wCode = 99;
            LPOLESTR names[] = {const_cast<LPOLESTR>(u"Display"), const_cast<LPOLESTR>(u"SetSource")};
            DISPID ids[2] = {kUntouched, kUntouched};
            // Invoke is called with null DISPPARAMS, since the scripted server ignores the
            // request.
            const HRESULT hr = c.form == Form::DispatchIds
                                   ? proxy->GetIDsOfNames(IID_NULL, names, 2, 0, ids)
                                   : proxy->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, nullptr, &result, &exception, &argErr);
            EXPECT_EQ(hr, c.expected);
            // On a cut reply neither the result, the argument index, the exception nor the ids are
            // written.
            EXPECT_EQ(result.vt, VT_I4);
            EXPECT_EQ(result.lVal, kUntouched);
            EXPECT_EQ(argErr, 99u);
            EXPECT_EQ(exception.wCode, 99);
            EXPECT_EQ(exception.bstrSource, nullptr);
            EXPECT_EQ(ids[0], kUntouched);
            proxy->Release();
        }
        channel.reset();
    }
    SysFreeString(text);
}
