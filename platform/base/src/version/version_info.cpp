// GetFileVersionInfo*/VerQueryValue*: the module's embedded version text, read from its ELF
// section and laid out as a block in the caller's buffer.

#include <cstring>
#include <filesystem>

#include "elf_section.h"
#include "utf.h"
#include "version_block.h"
#include "winlasterror.h"
#include "winver.h"

namespace {

// ReadBlock reads only this section, and it passes the 64 KiB cap through to ReadElfSection.
constexpr std::string_view kSectionName = ".sonitrak_version";
constexpr std::size_t kMaxSectionSize = 64 * 1024;

// The laid-out block of a file, or 0 bytes with the error in last error.
std::vector<BYTE> ReadBlock(const std::filesystem::path& file) {
    platform::detail::ElfSection section;
    DWORD error = platform::detail::ReadElfSection(file, kSectionName, kMaxSectionSize, section);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return {};
    }
    auto text = platform::detail::ParseVersionText(section.contents);
    if (!text) {
        SetLastError(ERROR_INVALID_DATA);
        return {};
    }
    // The file type is not taken from the text. It comes from whether the ELF file is a program,
    // so every laid-out block reports either VFT_APP or VFT_DLL.
    text->fixed.dwFileType = section.is_program ? VFT_APP : VFT_DLL;
    return platform::detail::LayOutVersionBlock(*text);
}

std::filesystem::path PathOf(LPCWSTR name) { return platform::Utf16ToUtf8(name); }
std::filesystem::path PathOf(LPCSTR name) { return std::string(name); }

template <class Char>
DWORD SizeOf(const Char* file, LPDWORD handle) {
    // When handle is given, it is zeroed before any check, so it is 0 even when the call fails.
    if (handle) *handle = 0;
    if (!file || !*file) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    try {
        // The size comes from building the whole block and throwing it away, and Fill builds it
        // again from the file. If the file changes between the two calls, Fill can meet a larger
        // block and refuse it with ERROR_INSUFFICIENT_BUFFER.
        return static_cast<DWORD>(ReadBlock(PathOf(file)).size());
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
}

template <class Char>
BOOL Fill(const Char* file, DWORD length, void* data) {
    if (!file || !*file || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    try {
        auto block = ReadBlock(PathOf(file));
        // An empty block means ReadBlock has already set last error, so it is left as it is.
        if (block.empty()) return FALSE;
        // The caller's length is checked only after the block is built, and a buffer that is too
        // small is never written.
        if (block.size() > length) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        std::memcpy(data, block.data(), block.size());
        return TRUE;
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
}

BOOL Query(LPCVOID block, std::u16string_view sub_block, bool wide, LPVOID* buffer, PUINT length) {
    // On any failure, buffer and length keep their old values and last error is not set.
    if (!block || !buffer || !length) return FALSE;
    void* value = nullptr;
    UINT size = 0;
    try {
        if (!platform::detail::QueryVersionBlock(block, sub_block, wide, &value, &size)) return FALSE;
    } catch (...) {
        return FALSE;
    }
    *buffer = value;
    *length = size;
    return TRUE;
}

}  // namespace

extern "C" {

DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle) { return SizeOf(fileName, handle); }
DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle) { return SizeOf(fileName, handle); }

BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD, DWORD length, LPVOID data) { return Fill(fileName, length, data); }
BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD, DWORD length, LPVOID data) { return Fill(fileName, length, data); }

BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT length) {
    if (!subBlock) return FALSE;
    // The wide form passes subBlock through as UTF-16 and asks for the wide copy of a string
    // value.
    return Query(block, subBlock, true, buffer, length);
}

BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT length) {
    if (!subBlock) return FALSE;
    try {
        // The narrow form converts subBlock from UTF-8 to UTF-16 for the lookup but asks for the
        // narrow copy. If the conversion throws, the result is FALSE.
        return Query(block, platform::Utf8ToUtf16(subBlock), false, buffer, length);
    } catch (...) {
        return FALSE;
    }
}

}  // extern "C"
