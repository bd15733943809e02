// Version information: a module file, its embedded section read by the file functions, and the
// block they return queried as a caller would.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "winver.h"

namespace {

// Queries the root block, the translation table and string-table entries, with the same
// string-table name written in both letter cases and through both the wide and narrow calls.
void Query(const void* block) {
    static const char16_t* const kWide[] = {u"\\", u"\\VarFileInfo\\Translation", u"\\StringFileInfo\\040904b0\\FileVersion",
                                            u"\\StringFileInfo\\040904B0\\ProductName"};
    for (const char16_t* path : kWide) {
        void* value = nullptr;
        UINT length = 0;
        VerQueryValueW(block, path, &value, &length);
    }
    void* value = nullptr;
    UINT length = 0;
    VerQueryValueA(block, "\\StringFileInfo\\040904b0\\CompanyName", &value, &length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each input overwrites one file under the platform root, whose path is computed once per
    // process.
    static const std::string file = std::string(std::getenv("SONITRAK_PLATFORM_ROOT")) + "/fuzz.so";
    if (std::FILE* out = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    DWORD handle = 0;
    // The handle is filled by the call; 0 means no version information could be found.
    const DWORD needed = GetFileVersionInfoSizeA(file.c_str(), &handle);
    // Sizes at or above 1 << 24 are skipped rather than allocated.
    if (needed > 0 && needed < (1u << 24)) {
        std::vector<BYTE> info(needed);
        // Only a block that was read successfully is queried.
        if (GetFileVersionInfoA(file.c_str(), 0, needed, info.data())) Query(info.data());
    }
    return 0;
}
