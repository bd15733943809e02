// Framestrip as COM runs it: registered by "-RegServer", started as a process of its own by the
// first activation, shared by every client, ended 5000 ms after the last object goes (also when
// its client was killed), and reported RPC_E_DISCONNECTED to callers once killed.
#include <dlfcn.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "atlbase.h"
#include "localservertest/client_process.h"
#include "media/framestrip.h"
#include "sockettest/com_helpers.h"
#include "testsupport/bounded.h"
#include "testsupport/temp_root.h"
#include "testsupport/waits.h"
#include "utf.h"
#include "winreg.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using localservertest::ClientProcess;
using localservertest::ProcessGone;

const fs::path kProgram = testsupport::BuildBinDir() / "framestrip";

// StringFromGUID2 writes the braced 38-character form plus its terminator, hence 39.
std::u16string GuidText(REFGUID guid) {
    OLECHAR text[39];
    StringFromGUID2(guid, text, 39);
    return text;
}
const std::u16string kClassKey = u"CLSID\\" + GuidText(CLSID_Framestrip);
const std::u16string kAppIdKey = u"AppID\\" + GuidText(APPID_Framestrip);

// Runs the program to its end (bounded) and gives its exit code; -1 when it did not end.
int RunProgram(std::vector<std::string> args, pid_t* still = nullptr) {
    args.insert(args.begin(), kProgram.string());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    // When still is given, the wait is cut to 2 s and a process that has not ended is handed back
    // for the caller to kill and reap; otherwise a run gets 20 s before it counts as not ended.
    if (!testsupport::WaitForProcessEnd(pid, still ? 2s : 20s)) {
        if (still) *still = pid;
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Registered() { return platform::RegistryReadString(HKEY_CLASSES_ROOT, kClassKey + u"\\LocalServer32", u"").has_value(); }

class FramestripServer : public testing::Test {
protected:
    // Each test starts fully registered: the socket module, the JPEG decoder library through its
    // own DllRegisterServer, the program through a bounded -RegServer run that must exit 0, and
    // then libframestripps.so.
    void SetUp() override {
        ASSERT_TRUE(sockettest::RegisterModule());
        void* module = dlopen((testsupport::BuildLibDir() / "libjpegdecoder.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        auto reg = reinterpret_cast<HRESULT (*)()>(dlsym(module, "DllRegisterServer"));
        ASSERT_NE(reg, nullptr);
        ASSERT_EQ(reg(), S_OK);
        ASSERT_EQ(RunProgram({"-RegServer"}), 0);
        ASSERT_TRUE(localservertest::RegisterModule("libframestripps.so"));
    }

    // Activation goes through the version-independent ProgID; EXPECT rather than ASSERT lets a
    // failure return a null pointer, which each caller checks.
    CComPtr<IDispatch> Create() {
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(kFramestripIndependentProgId, &clsid), S_OK);
        CComPtr<IDispatch> object;
        EXPECT_EQ(object.CoCreateInstance(clsid, nullptr, CLSCTX_ALL), S_OK);
        return object;
    }
    static pid_t ServerOf(IUnknown* object) { return static_cast<pid_t>(platform::LocalServerProcessId(object)); }

    // Calls a member by name: DISPPARAMS lists arguments last first, hence the reversal, and a
    // property put names its one argument DISPID_PROPERTYPUT, as IDispatch requires.
    static HRESULT Invoke(IDispatch* object, const char16_t* name, WORD flags, std::vector<CComVariant> args,
                          CComVariant* result = nullptr) {
        DISPID id = 0;
        std::u16string text = name;
        LPOLESTR names[] = {text.data()};
        HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
        if (FAILED(hr)) return hr;
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPID put = DISPID_PROPERTYPUT;
        DISPPARAMS params{reversed.data(), flags == DISPATCH_PROPERTYPUT ? &put : nullptr,
                          static_cast<UINT>(reversed.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
        return object->Invoke(id, IID_NULL, 0, flags, &params, result, nullptr, nullptr);
    }
};

// Checks every value that the -RegServer run in SetUp wrote, then runs the switches in mixed case
// and with both prefixes; the cases alternate, so each run must change the registration and exit
// 0.
TEST_F(FramestripServer, RegServerAndUnregServerOnlyAtTheEndOfTheLine) {
    const auto module = platform::RegistryReadString(HKEY_CLASSES_ROOT, kClassKey + u"\\LocalServer32", u"");
    ASSERT_TRUE(module.has_value());
    EXPECT_EQ(fs::path(platform::Utf16ToUtf8(*module)), fs::canonical(kProgram));
    struct Value {
        std::u16string key, name, value;
    } values[] = {
        {kClassKey, u"", u"Framestrip Class"},
        {kClassKey, u"AppID", GuidText(APPID_Framestrip)},
        {kClassKey + u"\\ProgID", u"", u"Orvix.Framestrip.1"},
        {kClassKey + u"\\VersionIndependentProgID", u"", u"Orvix.Framestrip"},
        {kClassKey + u"\\TypeLib", u"", GuidText(LIBID_FRAMESTRIPLib)},
        {u"Orvix.Framestrip", u"", u"Framestrip Class"},
        {u"Orvix.Framestrip\\CurVer", u"", u"Orvix.Framestrip.1"},
        {u"Orvix.Framestrip.1\\CLSID", u"", GuidText(CLSID_Framestrip)},
        {kAppIdKey, u"", u"Framestrip"},
        {u"AppID\\Framestrip.EXE", u"AppID", GuidText(APPID_Framestrip)},
    };
    for (const auto& v : values)
        EXPECT_EQ(platform::RegistryReadString(HKEY_CLASSES_ROOT, v.key, v.name), v.value) << platform::Utf16ToUtf8(v.key);

    struct Case {
        std::vector<std::string> args;
        bool registeredAfter;
    } cases[] = {
        {{"/UNREGSERVER"}, false}, {{"-regserver"}, true}, {{"-unregserver"}, false}, {{"/RegServer"}, true},
        {{"-UnregServer"}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunProgram(c.args), 0) << c.args[0];
        EXPECT_EQ(Registered(), c.registeredAfter) << c.args[0];
    }
    EXPECT_TRUE(platform::RegistryReadString(HKEY_CLASSES_ROOT, kAppIdKey, u"").has_value()) << "the AppID key stays";
    EXPECT_FALSE(platform::RegistryReadString(HKEY_CLASSES_ROOT, u"Orvix.Framestrip\\CurVer", u"").has_value());

    // A further word after the switch matches nothing: the program serves instead.
    for (const char* extra : {"x", "-Embedding"}) {
        pid_t serving = -1;
        // The last case left the program unregistered, so Registered() staying false shows that
        // nothing was registered; -1 means the program was still running, serving, after 2 s, and
        // its pid is then killed and reaped.
        EXPECT_EQ(RunProgram({"-RegServer", extra}, &serving), -1) << extra;
        EXPECT_FALSE(Registered()) << extra;
        ASSERT_GT(serving, 0);
        kill(serving, SIGKILL);
        waitpid(serving, nullptr, 0);
    }
}

TEST_F(FramestripServer, ClientsShareOneProcessThatEndsAfterTheLastRelease) {
    CComPtr<IDispatch> first = Create(), second = Create();
    ASSERT_TRUE(first && second);
    const pid_t server = ServerOf(first);
    ASSERT_GT(server, 0);
    EXPECT_NE(server, getpid());
    // Both objects must come from one process, and that process is not the test's own.
    EXPECT_EQ(ServerOf(second), server);

    // Driven by name, as a page or the player does.
    EXPECT_EQ(Invoke(first, u"NowIsUpperLeft", DISPATCH_PROPERTYPUT, {CComVariant(true)}), S_OK);
    CComVariant value;
    EXPECT_EQ(Invoke(first, u"NowIsUpperLeft", DISPATCH_PROPERTYGET, {}, &value), S_OK);
    EXPECT_EQ(value.vt, VT_BOOL);
    EXPECT_EQ(value.boolVal, VARIANT_TRUE);
    // The second object never had this property set, so VARIANT_TRUE here is its starting value.
    EXPECT_EQ(Invoke(second, u"ShrinkBigImagesTo320x240", DISPATCH_PROPERTYGET, {}, &value), S_OK);
    EXPECT_EQ(value.boolVal, VARIANT_TRUE);
    CComQIPtr<IFramestrip> strip(first);
    ASSERT_TRUE(strip);
    CComBSTR empty(u"");
    // A null source, empty memory stills and a Display with nothing to show all still return S_OK.
    EXPECT_EQ(strip->SetSource(nullptr, nullptr), S_OK);
    EXPECT_EQ(strip->SetMemorySource(empty), S_OK);
    EXPECT_EQ(strip->Display(10'000'000), S_OK);
    strip.Release();

    // Releasing the first object must leave the server running while the second lives; the 20 s
    // bound turns a hang into a failure.
    testsupport::RunWithin(20s, "releasing the objects", [&] {
        first.Release();
        EXPECT_FALSE(ProcessGone(server));
        second.Release();
    });
    // The 30 s bound covers the 5000 ms after the last object goes and the 1000 ms that Serve
    // sleeps before returning.
    EXPECT_TRUE(testsupport::WaitForProcessEnd(server, 30s)) << "5000 ms of quiet and 1000 ms more";

    // The next activation starts a new process; killed, it fails calls at once.
    CComPtr<IDispatch> third = Create();
    ASSERT_TRUE(third);
    const pid_t next = ServerOf(third);
    // The ended process is not reused: the next activation must start a new one with a different
    // pid.
    EXPECT_NE(next, server);
    kill(next, SIGKILL);
    testsupport::RunWithin(10s, "calls on a killed server", [&] {
        CComVariant unused;
        HRESULT hr = S_OK;
        // The killed server's effect is polled for, not expected at once: Invoke is retried for up
        // to 5 s until it returns RPC_E_DISCONNECTED, and otherwise the last result is printed in
        // hex.
        EXPECT_TRUE(testsupport::PollUntil([&] {
            return (hr = Invoke(third, u"NowIsUpperLeft", DISPATCH_PROPERTYGET, {}, &unused)) == RPC_E_DISCONNECTED;
        }, 5s)) << std::hex << hr;
        third.Release();
    });
}

TEST_F(FramestripServer, AKilledClientsObjectsAreReleasedAndTheServerEnds) {
    ClientProcess client(2, platform::Utf16ToUtf8(GuidText(CLSID_Framestrip)));
    const pid_t server = client.ServerPid();
    ASSERT_GT(server, 0);
    // The client is killed without releasing its objects; the server ending within 30 s shows that
    // those objects were released for it and its idle wait then ran out.
    kill(client.pid, SIGKILL);
    EXPECT_TRUE(testsupport::WaitForProcessEnd(server, 30s));
}

}  // namespace
