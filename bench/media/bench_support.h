// What the media benchmarks share: a private platform root with the modules a graph needs
// registered in it, and the shared reporter of the baseline's and the subject's real time.
#pragma once

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "atlbase.h"
#include "ratio_reporter.h"

namespace mediabench {

// Loads each module from the build's lib folder and registers it in a fresh platform root.
inline bool RegisterModulesInPrivateRoot(const char* program, const char* rootPrefix,
                                         std::initializer_list<const char*> modules) {
    std::string rootTemplate = std::string("/tmp/") + rootPrefix + "-XXXXXX";
    if (!mkdtemp(rootTemplate.data())) return false;
    setenv("SONITRAK_PLATFORM_ROOT", rootTemplate.c_str(), 1);
    namespace fs = std::filesystem;
    const fs::path lib = fs::canonical(fs::path("/proc/self/exe")).parent_path().parent_path() / "lib";
    for (const char* name : modules) {
        void* module = dlopen((lib / name).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            std::fprintf(stderr, "%s: cannot load %s: %s\n", program, name, dlerror());
            return false;
        }
        auto reg = reinterpret_cast<HRESULT (*)()>(dlsym(module, "DllRegisterServer"));
        if (!reg || reg() != S_OK) {
            std::fprintf(stderr, "%s: cannot register %s\n", program, name);
            return false;
        }
    }
    return true;
}

using benchsupport::RatioReporter;

}  // namespace mediabench
