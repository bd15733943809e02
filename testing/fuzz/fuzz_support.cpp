// Shared by every fuzz target: a platform root of its own for the whole run (the parsers may read
// settings or write the event log there, never into the user's state), removed at exit.
#include "fuzz_support.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzing {

std::u16string WideText(const uint8_t* data, size_t size) {
    std::u16string text(size / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    return text;
}

bool LoadAndRegisterModule(const char* fileName) {
    char self[PATH_MAX] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return false;
    const auto module = std::filesystem::path(self).parent_path().parent_path() / "lib" / fileName;
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return false;
    // The entry point as the modules declare it: HRESULT (a 32-bit integer) and no arguments.
    auto registerServer = reinterpret_cast<int32_t (*)()>(::dlsym(handle, "DllRegisterServer"));
    return registerServer && registerServer() >= 0;
}

namespace {

std::filesystem::path& ScratchRoot() {
    static std::filesystem::path root;
    return root;
}

void RemoveScratchRoot() {
    std::error_code ignored;
    if (!ScratchRoot().empty()) std::filesystem::remove_all(ScratchRoot(), ignored);
}

}  // namespace
}  // namespace fuzzing

// libFuzzer calls this once before the first input; the replay program does the same.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (std::filesystem::temp_directory_path() / "sonitrak-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 0;  // the parsers then report what they cannot reach
    fuzzing::ScratchRoot() = pattern;
    ::setenv("SONITRAK_PLATFORM_ROOT", pattern.c_str(), 1);
    std::atexit(fuzzing::RemoveScratchRoot);
    return 0;
}
