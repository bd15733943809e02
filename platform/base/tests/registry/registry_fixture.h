#pragma once
// Each registry test gets its own platform root, so hives never carry over between tests that
// share a process.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <thread>
#include <string_view>
#include <vector>

#include "testsupport/temp_root.h"
#include "utf.h"
#include "winreg.h"

class RegistryTest : public testing::Test {
protected:
    void SetUp() override { setenv("SONITRAK_PLATFORM_ROOT", root_.path().c_str(), 1); }

    // Creates (or opens) a key with full access; fails the test when that is impossible.
    HKEY Create(HKEY root, const char16_t* path) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS)
            << "creating the key";
        return key;
    }

    testsupport::TempDir root_{"sonitrak-registry"};
};

// Little-endian bytes of UTF-16 text, with its terminator when asked.
inline std::vector<BYTE> WideBytes(std::u16string_view text, bool terminated = true) {
    std::vector<BYTE> out;
    for (char16_t c : text) {
        out.push_back(static_cast<BYTE>(c & 0xFF));
        out.push_back(static_cast<BYTE>(c >> 8));
    }
    if (terminated) out.insert(out.end(), {0, 0});
    return out;
}

inline LONG SetBytes(HKEY key, const char16_t* name, DWORD type, const std::vector<BYTE>& data) {
    return RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
}

// The value's bytes read through a buffer of exactly the size RegQueryValueExW asked for.
inline std::vector<BYTE> QueryBytes(HKEY key, const char16_t* name, DWORD* type = nullptr) {
    DWORD size = 0;
    if (RegQueryValueExW(key, name, nullptr, type, nullptr, &size) != ERROR_SUCCESS) return {0xEE};
    std::vector<BYTE> data(size);
    if (RegQueryValueExW(key, name, nullptr, type, data.data(), &size) != ERROR_SUCCESS) return {0xEF};
    data.resize(size);
    return data;
}
