#pragma once
// Reads one named section of an ELF file, checking every offset and size against the file.
#include <filesystem>
#include <string>
#include <string_view>

#include "wintypes.h"

namespace platform::detail {

struct ElfSection {
    std::string contents;
    bool is_program = false;  // the file has an interpreter: a program, not a library
};

// ERROR_SUCCESS, the open error, ERROR_BAD_FORMAT for a file that is not a well-formed
// little-endian ELF file, or ERROR_RESOURCE_DATA_NOT_FOUND when the section is missing.
DWORD ReadElfSection(const std::filesystem::path& file, std::string_view name, std::size_t max_size, ElfSection& out);

}  // namespace platform::detail
