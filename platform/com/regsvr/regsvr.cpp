// regsvr [/u] [/s] <module path>, or regsvr /? for how it is used
//
// Loads an in-process COM server module and calls its DllRegisterServer (or, with /u,
// DllUnregisterServer), which writes into (or removes from) the registry of the current platform
// root (SONITRAK_PLATFORM_ROOT). /s keeps quiet on success; failures are always reported on
// standard error. Exit codes follow the platform's tool: 0 success, 1 bad arguments, 2 COM could
// not be initialised, 3 the module could not be loaded, 4 the entry point is missing, 5 the entry
// point failed.
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "oaidl.h"
#include "objbase.h"
#include "utf.h"
#include "winmessage.h"

namespace {

enum ExitCode { kSuccess = 0, kBadArguments = 1, kInitFailed = 2, kLoadFailed = 3, kNoEntryPoint = 4, kCallFailed = 5 };

struct Options {
    bool help = false;
    bool unregister = false;
    bool silent = false;
    std::string module;
};

constexpr char kUsageLine[] = "usage: regsvr [/u] [/s] <module path>\n";

void PrintUsage() { std::fputs(kUsageLine, stderr); }

// What /? shows: the usage line and what the tool does, on standard output.
void PrintHelp() {
    std::fputs(kUsageLine, stdout);
    std::fputs(
        "Registers an in-process COM server module (a built lib*.so) in the registry of the platform root\n"
        "SONITRAK_PLATFORM_ROOT names (by default ~/.local/share/sonitrak), so that programs run with that\n"
        "root can create its classes; the root is made when it is not there.\n"
        "  /u  unregisters the module instead\n"
        "  /s  says nothing on success (failures are always said, on standard error)\n"
        "Exit status: 0 done, 1 bad arguments, 2 COM could not start, 3 the module could not be loaded,\n"
        "4 it has no registration entry point, 5 its registration failed.\n",
        stdout);
}

bool IsHelp(const std::string& arg) { return arg == "/?" || arg == "-?" || arg == "-h" || arg == "--help"; }

bool IsSwitch(const std::string& arg, char letter) {
    return arg.size() == 2 && (arg[0] == '/' || arg[0] == '-') && (arg[1] == letter || arg[1] == letter - 'a' + 'A');
}

bool ParseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (IsHelp(arg)) {
            options.help = true;
            return true;
        }
        if (IsSwitch(arg, 'u')) {
            options.unregister = true;
        } else if (IsSwitch(arg, 's')) {
            options.silent = true;
        } else if (arg.size() == 2 && (arg[0] == '-' || arg[0] == '/')) {
            std::fprintf(stderr, "regsvr: unknown option %s\n", arg.c_str());
            return false;
        } else if (options.module.empty()) {
            options.module = arg;
        } else {
            std::fprintf(stderr, "regsvr: only one module may be given (%s, then %s)\n", options.module.c_str(),
                         arg.c_str());
            return false;
        }
    }
    if (options.module.empty()) {
        std::fprintf(stderr, "regsvr: no module given\n");
        return false;
    }
    return true;
}

// The description the failing module left in the thread's error info, if any.
std::string ErrorInfoDescription() {
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) != S_OK || !info) return {};
    BSTR description = nullptr;
    std::string text;
    if (SUCCEEDED(info->GetDescription(&description)) && description) text = platform::Utf16ToUtf8(description);
    SysFreeString(description);
    info->Release();
    return text;
}

int Run(const Options& options) {
    std::error_code error;
    // The module registers the path it was loaded from: make it absolute so that activation finds
    // it from any working folder.
    const std::filesystem::path module = std::filesystem::absolute(options.module, error).lexically_normal();
    if (error || !std::filesystem::is_regular_file(module, error)) {
        std::fprintf(stderr, "regsvr: the module %s was not found.\n", options.module.c_str());
        return kLoadFailed;
    }
    const char* entryName = options.unregister ? "DllUnregisterServer" : "DllRegisterServer";

    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(init)) {
        std::fprintf(stderr, "regsvr: COM could not be initialised (0x%08X).\n", static_cast<unsigned>(init));
        return kInitFailed;
    }
    // Kept mapped until the tool ends: the platform libraries a module pulls in register their
    // built-in classes from their initialisers, and unloading them early only loses track of that.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        const char* why = dlerror();
        std::fprintf(stderr, "regsvr: the module %s could not be loaded: %s\n", module.c_str(), why ? why : "unknown error");
        CoUninitialize();
        return kLoadFailed;
    }
    auto entry = reinterpret_cast<LPFNREGISTERSERVER>(dlsym(handle, entryName));
    if (!entry) {
        std::fprintf(stderr, "regsvr: the module %s was loaded, but the entry point %s was not found.\n",
                     module.c_str(), entryName);
        dlclose(handle);
        CoUninitialize();
        return kNoEntryPoint;
    }

    SetErrorInfo(0, nullptr);
    const HRESULT hr = entry();
    int result = kSuccess;
    if (FAILED(hr)) {
        const std::string text = platform::Utf16ToUtf8(platform::SystemMessageText(hr));
        const std::string detail = ErrorInfoDescription();
        std::fprintf(stderr, "regsvr: %s in %s failed with error 0x%08X: %s\n", entryName, module.c_str(),
                     static_cast<unsigned>(hr), text.c_str());
        if (!detail.empty()) std::fprintf(stderr, "regsvr: %s\n", detail.c_str());
        result = kCallFailed;
    } else if (!options.silent) {
        std::printf("%s in %s succeeded.\n", entryName, module.c_str());
    }
    dlclose(handle);
    CoUninitialize();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseArguments(argc, argv, options)) {
        PrintUsage();
        return kBadArguments;
    }
    if (options.help) {
        PrintHelp();
        return kSuccess;
    }
    try {
        return Run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "regsvr: %s\n", e.what());
        return kCallFailed;
    }
}
