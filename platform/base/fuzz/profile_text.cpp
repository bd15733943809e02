// An INI file as the profile functions read it: section names, key names, and values.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "winprofile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The path is worked out once per process from the platform root environment variable, and
    // each input overwrites the same file.
    static const std::string file = std::string(std::getenv("SONITRAK_PLATFORM_ROOT")) + "/fuzz.ini";
    if (std::FILE* out = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    char names[4096];
    // With a null section and key, the call lists every section name as null-separated strings,
    // and names read as a C string is the first one.
    const DWORD length = GetPrivateProfileStringA(nullptr, nullptr, "", names, sizeof names, file.c_str());
    // When there are no sections, the fixed name "a" is used instead.
    const char* first = length > 0 ? names : "a";
    char keys[4096];
    GetPrivateProfileStringA(first, nullptr, "", keys, sizeof keys, file.c_str());
    char value[256];
    GetPrivateProfileStringA(first, "Server", "none", value, sizeof value, file.c_str());
    // The first key is read into a buffer of 8 characters, so long values are cut short.
    if (keys[0]) GetPrivateProfileStringA(first, keys, "", value, 8, file.c_str());
    GetPrivateProfileIntA(first, "Port", 7, file.c_str());
    return 0;
}
