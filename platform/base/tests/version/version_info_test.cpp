/*
 * Tests the version-information calls against shared libraries. The primary subject is the base
 * library found at run time through dladdr. ReadVersion sizes the block and then fills it,
 * QueryString turns one VerQueryValueW lookup into text, and PatchedLibrary copies the library
 * with one same-length text swapped so that every file offset stays put. The tests cover a good
 * block, files that must be refused with a specific last error, a block missing its translation
 * entry, a buffer one byte short, and randomly damaged blocks whose query results must stay inside
 * the buffer.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "testsupport/temp_root.h"
#include "utf.h"
#include "winlasterror.h"
#include "winver.h"

namespace {

// dladdr on the address of an exported function yields the path of the loaded object that holds
// it, so the tests read the very library they link against rather than a fixed path.
std::string BaseLibraryPath() {
    Dl_info info{};
    EXPECT_NE(dladdr(reinterpret_cast<void*>(&GetFileVersionInfoSizeW), &info), 0);
    return info.dli_fname;
}

std::vector<BYTE> ReadVersion(const std::string& path) {
    std::u16string wide = platform::Utf8ToUtf16(path);
    // Preset to a nonzero value so that the check below proves the call writes zero into the
    // handle instead of leaving it alone.
    DWORD handle = 99;
    DWORD size = GetFileVersionInfoSizeW(wide.c_str(), &handle);
    EXPECT_EQ(handle, 0u);
    // A size of 0 means the file has no usable block; callers assert that the returned vector is
    // not empty.
    if (size == 0) return {};
    std::vector<BYTE> block(size);
    EXPECT_TRUE(GetFileVersionInfoW(wide.c_str(), 0, size, block.data()));
    return block;
}

std::u16string QueryString(const void* block, const char16_t* path) {
    LPVOID value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block, path, &value, &length)) return u"<none>";
    auto* text = static_cast<const char16_t*>(value);
    EXPECT_EQ(length, platform::WideLength(text) + 1) << "length counts the terminator";
    return text;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of this full expression, so the file
    // is complete before the caller uses it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A copy of the base library with one text of its version block replaced (same length).
std::string PatchedLibrary(const std::filesystem::path& folder, const std::string& from, const std::string& to) {
    std::string bytes = FileBytes(BaseLibraryPath());
    auto at = bytes.find(from);
    EXPECT_NE(at, std::string::npos);
    // find gives the first occurrence only, so the search text must be unique in the library for
    // the intended spot to change.
    bytes.replace(at, from.size(), to);
    auto path = (folder / "patched.so").string();
    WriteFile(path, bytes);
    return path;
}

}  // namespace

TEST(FileVersionInfo, BaseLibraryCarriesTheProjectVersion) {
    auto block = ReadVersion(BaseLibraryPath());
    ASSERT_FALSE(block.empty());

    LPVOID value = nullptr;
    UINT length = 0;
    // The root path "\\" returns the fixed-size binary record, not a string.
    ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    VS_FIXEDFILEINFO fixed;
    // Copying rather than casting keeps the checks independent of how value happens to be aligned
    // inside the byte vector.
    std::memcpy(&fixed, value, sizeof fixed);
    EXPECT_EQ(fixed.dwSignature, VS_FFI_SIGNATURE);
    EXPECT_EQ(fixed.dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed.dwFileVersionLS, 0x00000001u);
    EXPECT_EQ(fixed.dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed.dwProductVersionLS, 0x00000001u);
    EXPECT_EQ(fixed.dwFileType, VFT_DLL);

    ASSERT_TRUE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length));
    // Four bytes are exactly one pair of WORDs, which means exactly one translation entry.
    ASSERT_EQ(length, 4u);
    WORD pair[2];
    std::memcpy(pair, value, sizeof pair);
    // Written as two four-digit hex numbers, the pair forms "040904b0", the key every string path
    // below uses.
    EXPECT_EQ(pair[0], 0x0409);
    EXPECT_EQ(pair[1], 0x04b0);

    struct Case {
        const char16_t* path;
        const char16_t* text;
    } const cases[] = {
        {u"\\StringFileInfo\\040904b0\\FileVersion", u"1.0.0.1"},
        {u"\\StringFileInfo\\040904b0\\ProductVersion", u"1.0.0.1"},
        {u"\\stringfileinfo\\040904B0\\fileversion", u"1.0.0.1"},
        {u"\\StringFileInfo\\040904b0\\CompanyName", u"Orvix"},
        {u"\\StringFileInfo\\040904b0\\FileDescription", u"Sonitrak platform base layer"},
        {u"\\StringFileInfo\\040904b0\\InternalName", u"platform-base"},
        {u"\\StringFileInfo\\040904b0\\OriginalFilename", u"libplatform-base.so"},
        {u"\\StringFileInfo\\040904b0\\ProductName", u"Sonitrak"},
        {u"\\StringFileInfo\\040904b0\\LegalCopyright", u"Copyright (C) 2026 Orvix"},
        {u"\\StringFileInfo\\040904b0\\SpecialBuild", u"<none>"},
        {u"\\StringFileInfo\\040704b0\\FileVersion", u"<none>"},
        {u"\\StringFileInfo\\FileVersion", u"<none>"},
        {u"\\Nothing\\Here", u"<none>"},
    };
    // Streaming the path as UTF-8 names the failing case in the test output.
    for (const auto& c : cases) EXPECT_EQ(QueryString(block.data(), c.path), c.text) << platform::Utf16ToUtf8(c.path);

    // The narrow calls give the same information in UTF-8.
    DWORD size = GetFileVersionInfoSizeA(BaseLibraryPath().c_str(), nullptr);
    std::vector<BYTE> narrow(size);
    ASSERT_TRUE(GetFileVersionInfoA(BaseLibraryPath().c_str(), 0, size, narrow.data()));
    ASSERT_TRUE(VerQueryValueA(narrow.data(), "\\StringFileInfo\\040904b0\\ProductName", &value, &length));
    EXPECT_STREQ(static_cast<const char*>(value), "Sonitrak");
    // The length is in bytes of the narrow text: eight characters plus the terminator.
    EXPECT_EQ(length, 9u);
}

// Every case must give a size of 0, set its own last error, and make GetFileVersionInfoW fail as
// well.
TEST(FileVersionInfo, FilesWithoutUsableInformation) {
    testsupport::TempDir folder;
    const std::string library = FileBytes(BaseLibraryPath());
    WriteFile(folder.path() / "text.dll", "just some text, not a module\n");
    // The first 4096 bytes keep the start of the library but cut everything after it; the next
    // file drops only the last 64 bytes.
    WriteFile(folder.path() / "head.so", library.substr(0, 4096));
    WriteFile(folder.path() / "tail-cut.so", library.substr(0, library.size() - 64));
    WriteFile(folder.path() / "empty.so", "");
    std::string bad_sections = library.substr(0, 64);
    bad_sections[0x3C] = bad_sections[0x3D] = '\xff';  // e_shnum far beyond the file
    WriteFile(folder.path() / "bad-sections.so", bad_sections);

    // Each case pairs a path with the last error it must leave. A folder gives
    // ERROR_ACCESS_DENIED, and changing the marker's number from 1 to 9 gives ERROR_INVALID_DATA.
    struct Case {
        std::string path;
        DWORD error;
    } const cases[] = {
        {"/proc/self/exe", ERROR_RESOURCE_DATA_NOT_FOUND},  // the test program carries no block
        {(folder.path() / "missing.so").string(), ERROR_FILE_NOT_FOUND},
        {(folder.path() / "no-folder" / "x.so").string(), ERROR_FILE_NOT_FOUND},
        {folder.path().string(), ERROR_ACCESS_DENIED},
        {(folder.path() / "text.dll").string(), ERROR_BAD_FORMAT},
        {(folder.path() / "empty.so").string(), ERROR_BAD_FORMAT},
        {(folder.path() / "head.so").string(), ERROR_BAD_FORMAT},
        {(folder.path() / "tail-cut.so").string(), ERROR_BAD_FORMAT},
        {(folder.path() / "bad-sections.so").string(), ERROR_BAD_FORMAT},
        {PatchedLibrary(folder.path(), "SONITRAK-VERSIONINFO 1\nFile", "SONITRAK-VERSIONINFO 9\nFile"), ERROR_INVALID_DATA},
    };
    for (const auto& c : cases) {
        // Clearing the last error first means a code left over from the previous case cannot
        // satisfy the check.
        SetLastError(0);
        std::u16string wide = platform::Utf8ToUtf16(c.path);
        EXPECT_EQ(GetFileVersionInfoSizeW(wide.c_str(), nullptr), 0u) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
        // The buffer is large, so a failure here comes from the file and not from a lack of room.
        BYTE buffer[4096];
        EXPECT_FALSE(GetFileVersionInfoW(wide.c_str(), 0, sizeof buffer, buffer));
    }
}

TEST(FileVersionInfo, BlockWithoutTranslationAndShortBuffer) {
    testsupport::TempDir folder;
    // Renaming the key's first letter hides the Translation entry while leaving the rest of the
    // block intact.
    auto path = PatchedLibrary(folder.path(), "Translation=0409 04b0", "Xranslation=0409 04b0");
    auto block = ReadVersion(path);
    ASSERT_FALSE(block.empty());
    LPVOID value = nullptr;
    UINT length = 0;
    EXPECT_TRUE(VerQueryValueW(block.data(), u"\\", &value, &length));
    EXPECT_FALSE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length));
    // String lookups do not depend on the translation entry being present.
    EXPECT_EQ(QueryString(block.data(), u"\\StringFileInfo\\040904b0\\FileVersion"), u"1.0.0.1");

    std::u16string wide = platform::Utf8ToUtf16(path);
    // The buffer is one byte smaller than the reported size and filled with 0xEE, so any write by
    // the failing call would show in the check below.
    std::vector<BYTE> small(GetFileVersionInfoSizeW(wide.c_str(), nullptr) - 1, 0xEE);
    EXPECT_FALSE(GetFileVersionInfoW(wide.c_str(), 0, static_cast<DWORD>(small.size()), small.data()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(small[0], 0xEE) << "nothing is half-written";
}

TEST(FileVersionInfo, DamagedBlocksNeverCrashVerQueryValue) {
    auto block = ReadVersion(BaseLibraryPath());
    ASSERT_FALSE(block.empty());
    const char16_t* paths[] = {u"\\", u"\\VarFileInfo\\Translation", u"\\StringFileInfo\\040904b0\\FileVersion",
                               u"\\StringFileInfo\\040904b0\\Comments"};
    // Room for the largest size a header may claim, so every read the query makes stays inside.
    std::vector<BYTE> damaged(1u << 20);
    // A fixed seed makes all 3000 rounds repeat exactly from run to run.
    std::mt19937 random(12345);
    for (int round = 0; round < 3000; ++round) {
        // The whole megabyte is zeroed every round, so damage from earlier rounds never carries
        // into the next one.
        std::fill(damaged.begin(), damaged.end(), 0);
        std::copy(block.begin(), block.end(), damaged.begin());
        // Each round changes between 1 and 8 bytes.
        int flips = 1 + static_cast<int>(random() % 8);
        for (int f = 0; f < flips; ++f) {
            // Damage the header and string entries more often than the text.
            std::size_t span = (random() % 2) ? std::min<std::size_t>(block.size(), 128) : block.size();
            damaged[random() % span] = static_cast<BYTE>(random());
        }
        for (const char16_t* path : paths) {
            LPVOID value = nullptr;
            UINT length = 0;
            // Only successful queries are checked: the returned pointer and length must lie wholly
            // inside the damaged buffer.
            if (VerQueryValueW(damaged.data(), path, &value, &length)) {
                auto* at = static_cast<BYTE*>(value);
                ASSERT_GE(at, damaged.data());
                ASSERT_LE(at + length, damaged.data() + damaged.size());
            }
        }
    }
    // Zeros, a wrong magic and a NULL block are refused outright.
    std::vector<BYTE> zeros(256);
    LPVOID value = nullptr;
    UINT length = 0;
    EXPECT_FALSE(VerQueryValueW(zeros.data(), u"\\", &value, &length));
    EXPECT_FALSE(VerQueryValueW(nullptr, u"\\", &value, &length));
    std::vector<BYTE> truncated = block;
    DWORD tiny = 12;
    std::memcpy(truncated.data() + 4, &tiny, 4);  // claims to be shorter than its own header
    EXPECT_FALSE(VerQueryValueW(truncated.data(), u"\\", &value, &length));
}
