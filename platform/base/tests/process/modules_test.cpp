/*
 * Tests the module calls over the process's shared objects. It checks the main program's file name
 * against /proc/self/exe and checks truncation. It loads, looks up and frees a library by its
 * soname, and limits symbol lookup to the library's own definitions. It checks that stale or
 * made-up handles fail with ERROR_MOD_NOT_FOUND. ModuleFromAddress maps code addresses to the
 * module that holds them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "utf.h"
#include "winlasterror.h"
#include "winprocess.h"

namespace {

// The /proc/self/exe link gives the absolute path of the running test program, which is the
// expected name.
std::string ProgramPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

TEST(Modules, FileNameOfTheMainProgramAndTruncation) {
    const std::string program = ProgramPath();
    char narrow[4096];
    // The length is returned without the terminator.
    EXPECT_EQ(GetModuleFileNameA(nullptr, narrow, sizeof narrow), program.size());
    EXPECT_EQ(std::string(narrow), program);
    char16_t wide[4096];
    // A null handle and GetModuleHandleW(nullptr) both name the main program.
    EXPECT_EQ(GetModuleFileNameW(GetModuleHandleW(nullptr), wide, 4096), program.size());
    EXPECT_EQ(std::u16string(wide), platform::Utf8ToUtf16(program));

    // Too small: cut, terminated, the buffer size returned.
    char16_t small[6];
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 6), 6u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::u16string(small), platform::Utf8ToUtf16(program.substr(0, 5)));
    // A zero-sized buffer returns 0 and still sets ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(GetModuleFileNameA(nullptr, narrow, 0), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(Modules, LoadedLibraryPathProcsAndRelease) {
    EXPECT_EQ(GetModuleHandleA("libgsm.so.1"), nullptr);  // not loaded yet
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    // A bare soname is enough to load the library.
    HMODULE gsm = LoadLibraryW(u"libgsm.so.1");
    ASSERT_NE(gsm, nullptr);
    EXPECT_EQ(GetModuleHandleA("libgsm.so.1"), gsm);

    char16_t path[4096];
    DWORD length = GetModuleFileNameW(gsm, path, 4096);
    ASSERT_GT(length, 0u);
    // The path is built from the returned length, so it does not rely on the terminator.
    const std::filesystem::path file(platform::Utf16ToUtf8(std::u16string(path, length)));
    EXPECT_TRUE(file.is_absolute());
    EXPECT_EQ(file.filename(), "libgsm.so.1");
    EXPECT_TRUE(std::filesystem::exists(file));

    FARPROC create = GetProcAddress(gsm, "gsm_create");
    ASSERT_NE(create, nullptr);
    // The symbol's address maps back to the same handle that LoadLibraryW returned.
    EXPECT_EQ(platform::ModuleFromAddress(reinterpret_cast<const void*>(create)), gsm);
    // Only the module's own definitions: malloc lives in the C library it links to.
    EXPECT_EQ(GetProcAddress(gsm, "malloc"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    // A small integer in place of a name is an ordinal lookup, which returns null.
    EXPECT_EQ(GetProcAddress(gsm, reinterpret_cast<LPCSTR>(std::uintptr_t{1})), nullptr);  // ordinal

    EXPECT_TRUE(FreeLibrary(gsm));
    // After FreeLibrary, the library no longer counts as loaded.
    EXPECT_EQ(GetModuleHandleA("libgsm.so.1"), nullptr);
    EXPECT_EQ(GetModuleFileNameW(gsm, path, 4096), 0u);  // a stale handle is refused, not followed
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST(Modules, FailuresAndAddresses) {
    EXPECT_EQ(LoadLibraryA("/no/such/library.so"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    // An empty name loads nothing.
    EXPECT_EQ(LoadLibraryW(u""), nullptr);
    char16_t path[64];
    // A made-up handle is refused with ERROR_MOD_NOT_FOUND instead of being read.
    EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(std::uintptr_t{0x1234}), path, 64), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_FALSE(FreeLibrary(reinterpret_cast<HMODULE>(std::uintptr_t{0x1234})));

    // The base layer's own module, found from one of its functions.
    HMODULE base = platform::ModuleFromAddress(reinterpret_cast<const void*>(&GetModuleFileNameW));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base, GetModuleHandleA("libplatform-base.so"));
    char narrow[4096];
    ASSERT_GT(GetModuleFileNameA(base, narrow, sizeof narrow), 0u);
    EXPECT_EQ(std::filesystem::path(narrow).filename(), "libplatform-base.so");
    // A function defined in this test binary maps to the main program's handle.
    EXPECT_EQ(platform::ModuleFromAddress(reinterpret_cast<const void*>(&ProgramPath)), GetModuleHandleW(nullptr));
    int on_stack = 0;
    // Stack and null addresses belong to no module.
    EXPECT_EQ(platform::ModuleFromAddress(&on_stack), nullptr);
    EXPECT_EQ(platform::ModuleFromAddress(nullptr), nullptr);
}

}  // namespace
