/*
 * Reads one named section out of an ELF file on disk. ReadElfSection opens the path and keeps only
 * regular files. It checks the identification bytes for the ELF magic and little-endian data, then
 * picks the 32- or 64-bit header types for FindSection. FindSection reads the file header and sets
 * is_program when any program header is an interpreter entry. It then finds the section-name
 * string table and copies out the contents of the first section whose name matches exactly. Every
 * read goes through FileReader, which owns the descriptor and refuses any range that extends past
 * the file size taken at open time.
 */
#include "elf_section.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "../message/errno_to_win32.h"

namespace platform::detail {
namespace {

// Reads whole ranges of an open file; a range past the end is refused rather than shortened.
class FileReader {
public:
    // Takes ownership of fd; the destructor closes it, so callers must not close it again.
    FileReader(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    ~FileReader() { ::close(fd_); }
    // Copying is deleted so that only one object ever closes the descriptor.
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Written as length <= size_ - offset after offset <= size_ so that the sum can never
    // overflow. For example, offset 2^64-1 with length 2 fails on the first test instead of
    // wrapping round to 1.
    bool Contains(std::uint64_t offset, std::uint64_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }

    // Loops because pread may return fewer bytes than asked. It retries on EINTR, and a 0 return
    // fails the read, which covers a file that shrank after the size was taken.
    bool Read(std::uint64_t offset, void* out, std::size_t length) const {
        if (!Contains(offset, length)) return false;
        auto* bytes = static_cast<char*>(out);
        while (length > 0) {
            ssize_t n = ::pread(fd_, bytes, length, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            bytes += n;
            offset += static_cast<std::uint64_t>(n);
            length -= static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    int fd_;
    std::uint64_t size_;
};

// Section counts beyond this are not a module this platform built.
constexpr std::uint64_t kMaxSections = 1u << 20;

// Ehdr, Shdr and Phdr are one ELF class's header types, so one body serves both 32- and 64-bit
// files.
template <class Ehdr, class Shdr, class Phdr>
DWORD FindSection(const FileReader& file, std::string_view name, std::size_t max_size, ElfSection& out) {
    Ehdr header;
    if (!file.Read(0, &header, sizeof header)) return ERROR_BAD_FORMAT;

    // Cleared first so that a file without usable program headers reports false. A program-header
    // size that does not match skips the scan and is not an error.
    out.is_program = false;
    if (header.e_phoff != 0 && header.e_phnum != 0 && header.e_phentsize == sizeof(Phdr)) {
        for (std::uint64_t i = 0; i < header.e_phnum; ++i) {
            Phdr program;
            if (!file.Read(header.e_phoff + i * sizeof(Phdr), &program, sizeof program)) return ERROR_BAD_FORMAT;
            if (program.p_type == PT_INTERP) out.is_program = true;
        }
    }

    // A file with no section table has nothing to find, so this is reported as not found rather
    // than as bad format.
    if (header.e_shoff == 0) return ERROR_RESOURCE_DATA_NOT_FOUND;
    if (header.e_shentsize != sizeof(Shdr)) return ERROR_BAD_FORMAT;
    auto section_at = [&](std::uint64_t index, Shdr& section) {
        return file.Read(header.e_shoff + index * sizeof(Shdr), &section, sizeof section);
    };
    std::uint64_t count = header.e_shnum;
    std::uint64_t names_index = header.e_shstrndx;
    if (count == 0 || names_index == SHN_XINDEX) {
        // Extended numbering keeps the real values in section 0.
        Shdr first;
        if (!section_at(0, first)) return ERROR_BAD_FORMAT;
        if (count == 0) count = first.sh_size;
        if (names_index == SHN_XINDEX) names_index = first.sh_link;
    }
    // The count is capped before the multiplication because || evaluates left to right.
    if (count > kMaxSections || !file.Contains(header.e_shoff, count * sizeof(Shdr))) return ERROR_BAD_FORMAT;
    if (names_index >= count) return ERROR_BAD_FORMAT;
    Shdr names;
    if (!section_at(names_index, names)) return ERROR_BAD_FORMAT;
    if (names.sh_type == SHT_NOBITS || !file.Contains(names.sh_offset, names.sh_size)) return ERROR_BAD_FORMAT;

    // Holds name.size() + 1 bytes so the terminator is compared too. For the name ".ver", 5 bytes
    // are read and byte 5 must be NUL, so a section called ".version" does not match.
    std::vector<char> candidate(name.size() + 1);
    for (std::uint64_t i = 0; i < count; ++i) {
        Shdr section;
        if (!section_at(i, section)) return ERROR_BAD_FORMAT;
        // Skips names whose offset, or whose needed bytes, fall outside the string table, instead
        // of failing the whole file.
        if (section.sh_name >= names.sh_size || names.sh_size - section.sh_name < candidate.size()) continue;
        if (!file.Read(names.sh_offset + section.sh_name, candidate.data(), candidate.size())) return ERROR_BAD_FORMAT;
        if (candidate.back() != '\0' || std::memcmp(candidate.data(), name.data(), name.size()) != 0) continue;
        // A NOBITS section has no bytes in the file. A section larger than max_size is refused
        // rather than cut short.
        if (section.sh_type == SHT_NOBITS || section.sh_size > max_size) return ERROR_BAD_FORMAT;
        out.contents.resize(section.sh_size);
        if (!file.Read(section.sh_offset, out.contents.data(), out.contents.size())) return ERROR_BAD_FORMAT;
        return ERROR_SUCCESS;
    }
    return ERROR_RESOURCE_DATA_NOT_FOUND;
}

}  // namespace

DWORD ReadElfSection(const std::filesystem::path& path, std::string_view name, std::size_t max_size, ElfSection& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // errno is mapped to a Win32 code; the descriptor is closed on every path from here.
    if (fd < 0) return Win32ErrorFromErrno(errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // errno is saved before close, since close may overwrite it.
        int error = errno;
        ::close(fd);
        return Win32ErrorFromErrno(error);
    }
    // A directory is reported as access denied; any other non-regular file is reported as bad
    // format.
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        return ERROR_ACCESS_DENIED;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return ERROR_BAD_FORMAT;
    }
    // From here the FileReader closes fd on every return.
    FileReader file(fd, static_cast<std::uint64_t>(info.st_size));
    unsigned char ident[EI_NIDENT];
    if (!file.Read(0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0 || ident[EI_DATA] != ELFDATA2LSB)
        return ERROR_BAD_FORMAT;
    if (ident[EI_CLASS] == ELFCLASS64) return FindSection<Elf64_Ehdr, Elf64_Shdr, Elf64_Phdr>(file, name, max_size, out);
    if (ident[EI_CLASS] == ELFCLASS32) return FindSection<Elf32_Ehdr, Elf32_Shdr, Elf32_Phdr>(file, name, max_size, out);
    return ERROR_BAD_FORMAT;
}

}  // namespace platform::detail
