// Activation of in-process servers: registration by regsvr, creation in this and in another
// process, error info across the call, unloading, and the failures activation reports.
#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "atlbase.h"
#include "atlcom.h"
#include "objbase.h"
#include "sample_thing.h"
#include "testsupport/temp_root.h"
#include "utf.h"
#include "winreg.h"

// The process environment handed to posix_spawn, so that children see the platform root set in
// SetUp.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// exitCode stays -1 when the pipe cannot be made, the spawn fails or the program ends by a signal.
struct ProgramResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

// Runs a program with this process's environment and collects what it prints.
ProgramResult RunProgram(const fs::path& program, const std::vector<std::string>& args) {
    ProgramResult result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    // argv[0] is the program path. argvText owns the strings whose pointers argv holds, so it must
    // live until the spawn.
    std::vector<std::string> argvText = {program.string()};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : argvText) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end is closed right away. Otherwise read would never see end of file,
    // since this process would still hold a writer.
    close(pipeFds[1]);
    if (spawned == 0) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(pipeFds[0], buffer, sizeof(buffer))) > 0) result.output.append(buffer, static_cast<size_t>(n));
        int status = 0;
        waitpid(pid, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    close(pipeFds[0]);
    return result;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// RTLD_NOLOAD returns a handle only for a module already loaded, without loading it. dlclose drops
// the reference this call took.
bool IsLoaded(const fs::path& module) {
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return false;
    dlclose(handle);
    return true;
}

// 39 is room for a braced GUID of 38 characters plus its terminator. The result is relative to
// HKEY_CLASSES_ROOT.
std::u16string ClassKey(REFCLSID clsid) {
    OLECHAR text[39];
    StringFromGUID2(clsid, text, 39);
    return std::u16string(u"CLSID\\") + text;
}

// Every test has its own platform root, which the programs it starts inherit.
class Activation : public testing::Test {
protected:
    // Overwrite is 1, so each test replaces the root of the test before it.
    void SetUp() override { setenv("SONITRAK_PLATFORM_ROOT", root_.path().c_str(), 1); }
    // Tests that share a process start with no module loaded.
    void TearDown() override { CoFreeUnusedLibraries(); }

    ProgramResult Regsvr(const std::vector<std::string>& args) { return RunProgram(regsvr_, args); }
    void RegisterSample() {
        // /s keeps regsvr quiet, so only the exit code is checked.
        const auto result = Regsvr({"/s", module_.string()});
        ASSERT_EQ(result.exitCode, 0) << result.output;
    }

    testsupport::TempDir root_{"sonitrak-activation"};
    const fs::path regsvr_ = testsupport::BuildBinDir() / "regsvr";
    const fs::path client_ = testsupport::BuildBinDir() / "com_sample_client";
    const fs::path module_ = (testsupport::BuildLibDir() / "libcom_sample_module.so").lexically_normal();
    const fs::path brokenModule_ = (testsupport::BuildLibDir() / "libcom_broken_module.so").lexically_normal();
};

// Registers with output, checks that the InprocServer32 default value holds the module path, then
// runs the client in another process. The client prints key=value lines with HRESULTs as eight hex
// digits. The test then unregisters and checks that the client fails both by class id and by
// ProgID.
TEST_F(Activation, AnotherProcessCreatesByProgIdAndSeesTheErrorInfoUntilUnregistered) {
    auto result = Regsvr({module_.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(Contains(result.output, "DllRegisterServer in " + module_.string() + " succeeded.")) << result.output;
    EXPECT_EQ(platform::RegistryReadString(HKEY_CLASSES_ROOT, ClassKey(CLSID_SampleThing) + u"\\InprocServer32", u""),
              platform::Utf8ToUtf16(module_.string()));

    result = RunProgram(client_, {"create"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(Contains(result.output, "create=0x00000000\n")) << result.output;
    EXPECT_TRUE(Contains(result.output, "sum=5\n")) << result.output;
    EXPECT_TRUE(Contains(result.output, "error=0x80040201\n")) << result.output;
    EXPECT_TRUE(Contains(result.output, "source=Sonitrak.SampleThing.1\n")) << result.output;
    EXPECT_TRUE(Contains(result.output, "description=" + platform::Utf16ToUtf8(kSampleFailDescription) + "\n"))
        << result.output;

    result = Regsvr({"/u", module_.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(Contains(result.output, "DllUnregisterServer in ")) << result.output;

    result = RunProgram(client_, {"unregistered"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(Contains(result.output, "create=0x80040154\n")) << result.output;  // REGDB_E_CLASSNOTREG
    EXPECT_TRUE(Contains(result.output, "pointer=null\n")) << result.output;
    EXPECT_TRUE(Contains(result.output, "progid=0x800401F3\n")) << result.output;  // CO_E_CLASSSTRING

    // Unregistering again finds nothing to remove and still succeeds.
    EXPECT_EQ(Regsvr({"/u", "/s", module_.string()}).exitCode, 0);
}

struct RegsvrFailure {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
};

// Each case gives the arguments, the expected exit code and text the output must contain. The
// broken module's code is DISP_E_EXCEPTION, the code the registrar returns when its script does
// not parse.
TEST_F(Activation, RegsvrReportsEachFailure) {
    const std::string noModule = (root_.path() / "missing.so").string();
    const std::string notAServer = (testsupport::BuildLibDir() / "libplatform-base.so").lexically_normal().string();
    const RegsvrFailure cases[] = {
        {{}, 1, "usage: regsvr [/u] [/s] <module path>"},
        {{"/x", module_.string()}, 1, "unknown option /x"},
        {{module_.string(), module_.string()}, 1, "only one module may be given"},
        {{noModule}, 3, "the module " + noModule + " was not found."},
        {{"/s", notAServer}, 4, "the entry point DllRegisterServer was not found."},
        {{"/u", notAServer}, 4, "the entry point DllUnregisterServer was not found."},
        {{"/s", brokenModule_.string()}, 5, "failed with error 0x80020009"},
    };
    for (const auto& c : cases) {
        const auto result = Regsvr(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
        EXPECT_TRUE(Contains(result.output, c.message)) << result.output;
    }
    // The faulty script names its line, and nothing of it was written.
    const auto result = Regsvr({brokenModule_.string()});
    EXPECT_TRUE(Contains(result.output, "Registration script, line 7:")) << result.output;
    EXPECT_EQ(platform::RegistryReadString(HKEY_CLASSES_ROOT, u"CLSID\\{3C5A7B93-5E1D-4B6A-9C2E-7F0A1B2C3D4E}", u""),
              std::nullopt);
}

// Asked how it is used, it says so and what it does, and registers nothing.
TEST_F(Activation, RegsvrSaysHowItIsUsed) {
    for (const char* ask : {"/?", "--help"}) {
        const auto result = Regsvr({ask});
        EXPECT_EQ(result.exitCode, 0) << ask << ": " << result.output;
        // rfind with position 0 returns 0 only when the output begins with the text.
        EXPECT_EQ(result.output.rfind("usage: regsvr [/u] [/s] <module path>\nRegisters an in-process COM server", 0), 0u)
            << ask << ": " << result.output;
        EXPECT_TRUE(Contains(result.output, "SONITRAK_PLATFORM_ROOT")) << result.output;
    }
}

TEST_F(Activation, CreatesInProcessByClassIdAndProgId) {
    RegisterSample();
    CComPtr<ISampleThing> thing;
    ASSERT_EQ(thing.CoCreateInstance(CLSID_SampleThing), S_OK);
    LONG sum = 0;
    EXPECT_EQ(thing->Add(40, 2, &sum), S_OK);
    EXPECT_EQ(sum, 42);

    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(kSampleVersionIndependentProgId, &clsid), S_OK);  // through CurVer
    EXPECT_EQ(clsid, CLSID_SampleThing);
    // CLSIDFromString accepts the versioned ProgID as well as a braced GUID.
    ASSERT_EQ(CLSIDFromString(kSampleProgId, &clsid), S_OK);  // a ProgID is a class string too
    EXPECT_EQ(clsid, CLSID_SampleThing);
    LPOLESTR progId = nullptr;
    // The returned string is allocated by the callee, so it is freed with CoTaskMemFree.
    ASSERT_EQ(ProgIDFromCLSID(CLSID_SampleThing, &progId), S_OK);
    EXPECT_EQ(std::u16string(progId), kSampleProgId);
    CoTaskMemFree(progId);

    CComPtr<ISampleThing> byProgId;
    EXPECT_EQ(byProgId.CoCreateInstance(kSampleProgId), S_OK);
    EXPECT_EQ(OleRun(byProgId), S_OK);  // no IRunnableObject: nothing to do
}

TEST_F(Activation, FailedConstructionReachesTheCallerWithNoObject) {
    RegisterSample();
    // The out pointer is preset to a non-null value, so the later check proves that failure writes
    // null rather than leaving it untouched.
    ISampleThing* thing = reinterpret_cast<ISampleThing*>(0x1);
    EXPECT_EQ(CoCreateInstance(CLSID_SampleBroken, nullptr, CLSCTX_INPROC_SERVER, IID_ISampleThing,
                               reinterpret_cast<void**>(&thing)),
              kSampleBrokenResult);
    EXPECT_EQ(thing, nullptr);

    // Not aggregatable: refused before the outer unknown is ever used.
    IUnknown* inner = reinterpret_cast<IUnknown*>(0x1);
    EXPECT_EQ(CoCreateInstance(CLSID_SampleBroken, reinterpret_cast<IUnknown*>(0x10), CLSCTX_INPROC_SERVER,
                               IID_IUnknown, reinterpret_cast<void**>(&inner)),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(inner, nullptr);
}

TEST_F(Activation, UnusedModulesAreUnloadedAndLoadAgainOnDemand) {
    RegisterSample();
    // Registering ran in regsvr's process, so this process has not loaded the module yet.
    ASSERT_FALSE(IsLoaded(module_));
    ISampleThing* thing = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_SampleThing, nullptr, CLSCTX_ALL, IID_ISampleThing,
                               reinterpret_cast<void**>(&thing)),
              S_OK);
    EXPECT_TRUE(IsLoaded(module_));

    CoFreeUnusedLibraries();
    EXPECT_TRUE(IsLoaded(module_)) << "unloaded under a live object";

    IClassFactory* factory = nullptr;
    ASSERT_EQ(CoGetClassObject(CLSID_SampleThing, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    thing->Release();
    CoFreeUnusedLibraries();
    EXPECT_TRUE(IsLoaded(module_)) << "unloaded under a held class object";
    // The lock outlives the factory: after Release only the lock keeps the module.
    factory->LockServer(TRUE);
    factory->Release();
    CoFreeUnusedLibraries();
    EXPECT_TRUE(IsLoaded(module_)) << "unloaded under a server lock";

    // The factory was released, so a new one is fetched to drop the lock.
    ASSERT_EQ(CoGetClassObject(CLSID_SampleThing, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    factory->LockServer(FALSE);
    factory->Release();
    CoFreeUnusedLibraries();
    EXPECT_FALSE(IsLoaded(module_));

    // Creating after the unload loads the module again.
    ASSERT_EQ(CoCreateInstance(CLSID_SampleThing, nullptr, CLSCTX_ALL, IID_ISampleThing,
                               reinterpret_cast<void**>(&thing)),
              S_OK);
    LONG sum = 0;
    EXPECT_EQ(thing->Add(1, 1, &sum), S_OK);
    EXPECT_EQ(sum, 2);
    thing->Release();
    CoFreeUnusedLibraries();
    EXPECT_FALSE(IsLoaded(module_));
}

TEST_F(Activation, ThreadsActivatingAtOnceShareOneLoadOfTheModule) {
    RegisterSample();
    constexpr int kThreads = 8;
    std::vector<ISampleThing*> things(kThreads, nullptr);
    // Results start at E_FAIL, so a call that never stored its result fails the check.
    std::vector<HRESULT> results(kThreads, E_FAIL);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // Each thread writes only its own slot, and the slots are read only after every join.
        threads.emplace_back([&, i] {
            // Threads that never initialised COM create objects too.
            results[i] = CoCreateInstance(CLSID_SampleThing, nullptr, CLSCTX_INPROC_SERVER, IID_ISampleThing,
                                          reinterpret_cast<void**>(&things[i]));
        });
    }
    for (auto& thread : threads) thread.join();
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(results[i], S_OK);
        if (things[i]) things[i]->Release();
    }
    // One reference is held for the module however many threads loaded it: one free unloads it.
    CoFreeUnusedLibraries();
    EXPECT_FALSE(IsLoaded(module_));
}

// Only FailuresSayWhatIsWrong writes these classes; CLSID_Unregistered is never written.
DEFINE_GUID_TEXT(CLSID_Unregistered, "3C5A7BA0-5E1D-4B6A-9C2E-7F0A1B2C3D4E");
DEFINE_GUID_TEXT(CLSID_MissingModule, "3C5A7BA1-5E1D-4B6A-9C2E-7F0A1B2C3D4E");
DEFINE_GUID_TEXT(CLSID_NotAServer, "3C5A7BA2-5E1D-4B6A-9C2E-7F0A1B2C3D4E");
DEFINE_GUID_TEXT(CLSID_NotInModule, "3C5A7BA3-5E1D-4B6A-9C2E-7F0A1B2C3D4E");
DEFINE_GUID_TEXT(CLSID_LocalOnly, "3C5A7BA4-5E1D-4B6A-9C2E-7F0A1B2C3D4E");
DEFINE_GUID_TEXT(CLSID_BareModuleName, "3C5A7BA5-5E1D-4B6A-9C2E-7F0A1B2C3D4E");
DEFINE_GUID_TEXT(CLSID_RelativeModule, "3C5A7BA6-5E1D-4B6A-9C2E-7F0A1B2C3D4E");

struct ActivationFailure {
    const char* what;
    const CLSID* clsid;
    DWORD context;
    HRESULT expected;
};

TEST_F(Activation, FailuresSayWhatIsWrong) {
    RegisterSample();
    // ASSERT inside the lambda leaves only the lambda.
    auto setServer = [](REFCLSID clsid, const char16_t* kind, const std::string& path) {
        ASSERT_EQ(platform::RegistryWriteString(HKEY_CLASSES_ROOT, ClassKey(clsid) + u"\\" + kind, u"",
                                                platform::Utf8ToUtf16(path)),
                  ERROR_SUCCESS);
    };
    setServer(CLSID_MissingModule, u"InprocServer32", (root_.path() / "gone.so").string());
    setServer(CLSID_NotAServer, u"InprocServer32", (testsupport::BuildLibDir() / "libplatform-base.so").string());
    setServer(CLSID_NotInModule, u"InprocServer32", module_.string());
    // /usr/bin/true exits at once without serving, so activation through it fails with
    // CO_E_SERVER_EXEC_FAILURE.
    setServer(CLSID_LocalOnly, u"LocalServer32", "/usr/bin/true");
    // Both name a module that exists and that the loader would find (by its search path, or from
    // the working folder): only absolute paths are loaded.
    setServer(CLSID_BareModuleName, u"InprocServer32", module_.filename().string());
    // The path is relative to the test's working folder.
    setServer(CLSID_RelativeModule, u"InprocServer32", module_.lexically_relative(fs::current_path()).string());

    const ActivationFailure cases[] = {
        {"not registered", &CLSID_Unregistered, CLSCTX_ALL, REGDB_E_CLASSNOTREG},
        {"module file missing", &CLSID_MissingModule, CLSCTX_ALL, CO_E_DLLNOTFOUND},
        {"module without DllGetClassObject", &CLSID_NotAServer, CLSCTX_ALL, CO_E_ERRORINDLL},
        {"module without the class", &CLSID_NotInModule, CLSCTX_ALL, CLASS_E_CLASSNOTAVAILABLE},
        {"local server that ends without serving", &CLSID_LocalOnly, CLSCTX_ALL, CO_E_SERVER_EXEC_FAILURE},
        {"module by bare name", &CLSID_BareModuleName, CLSCTX_ALL, CO_E_DLLNOTFOUND},
        {"module by relative path", &CLSID_RelativeModule, CLSCTX_ALL, CO_E_DLLNOTFOUND},
        {"in-process class asked out of process", &CLSID_SampleThing, CLSCTX_LOCAL_SERVER, REGDB_E_CLASSNOTREG},
    };
    // CoCreateInstance and CoGetClassObject must fail with the same code, and each must null its
    // out pointer, preset non-null.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IUnknown* object = reinterpret_cast<IUnknown*>(0x1);
        EXPECT_EQ(CoCreateInstance(*c.clsid, nullptr, c.context, IID_IUnknown, reinterpret_cast<void**>(&object)),
                  c.expected);
        EXPECT_EQ(object, nullptr);
        IClassFactory* factory = reinterpret_cast<IClassFactory*>(0x1);
        EXPECT_EQ(CoGetClassObject(*c.clsid, c.context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
                  c.expected);
        EXPECT_EQ(factory, nullptr);
    }
}

// A platform stand-in class, created without any module or registration.
DEFINE_GUID_TEXT(CLSID_BuiltinThing, "3C5A7BB0-5E1D-4B6A-9C2E-7F0A1B2C3D4E");

// A class built into the test process, served through RegisterBuiltinClass with no module. It
// cannot be aggregated.
class ATL_NO_VTABLE CBuiltinThing : public CComObjectRootEx<CComMultiThreadModel>, public ISampleThing {
public:
    DECLARE_NOT_AGGREGATABLE(CBuiltinThing)
    BEGIN_COM_MAP(CBuiltinThing)
    COM_INTERFACE_ENTRY(ISampleThing)
    END_COM_MAP()
    HRESULT STDMETHODCALLTYPE Add(LONG a, LONG b, LONG* sum) override {
        *sum = a * b;  // tells the built-in apart from the module's class
        return S_OK;
    }
    // Returns E_FAIL and sets no error info.
    HRESULT STDMETHODCALLTYPE Fail() override { return E_FAIL; }
};

// The creation function handed to RegisterBuiltinClass. A non-null outer is refused, as
// DECLARE_NOT_AGGREGATABLE makes it.
HRESULT CreateBuiltinThing(IUnknown* outer, REFIID riid, void** ppv) {
    return CBuiltinThing::_CreatorClass::CreateInstance(outer, riid, ppv);
}

// The built-in multiplies, so 6 and 7 give 42, while the module adds and gives 13. The test
// withdraws both built-ins by the end, so later tests in this process see none.
TEST_F(Activation, BuiltinClassesComeFirstAndCanBeWithdrawn) {
    platform::RegisterBuiltinClass(CLSID_BuiltinThing, &CreateBuiltinThing);
    CComPtr<ISampleThing> thing;
    ASSERT_EQ(thing.CoCreateInstance(CLSID_BuiltinThing), S_OK);
    LONG result = 0;
    thing->Add(6, 7, &result);
    EXPECT_EQ(result, 42);
    thing.Release();

    // Registered in the registry too: the built-in still wins.
    RegisterSample();
    platform::RegisterBuiltinClass(CLSID_SampleThing, &CreateBuiltinThing);
    ASSERT_EQ(thing.CoCreateInstance(CLSID_SampleThing, nullptr, CLSCTX_INPROC_SERVER), S_OK);
    thing->Add(6, 7, &result);
    EXPECT_EQ(result, 42);
    thing.Release();
    // The built-in served the registered class, so the module was never loaded.
    EXPECT_FALSE(IsLoaded(module_));

    platform::RegisterBuiltinClass(CLSID_BuiltinThing, nullptr);
    EXPECT_EQ(thing.CoCreateInstance(CLSID_BuiltinThing), REGDB_E_CLASSNOTREG);
    platform::RegisterBuiltinClass(CLSID_SampleThing, nullptr);
    // With the built-in withdrawn, the registry entry applies again and loads the module.
    ASSERT_EQ(thing.CoCreateInstance(CLSID_SampleThing), S_OK);
    thing->Add(6, 7, &result);
    EXPECT_EQ(result, 13);
}

}  // namespace
