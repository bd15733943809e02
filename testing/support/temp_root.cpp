/*
 * Filesystem helpers for tests: a temporary folder deleted with its contents when its owner goes,
 * the folders of the running program and its libraries, and a lookup of a program on PATH.
 */
#include "testsupport/temp_root.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace testsupport {

TempDir::TempDir(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    // TMPDIR is used only when set and non-empty, else /tmp.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    // mkdtemp replaces the six Xs in place, so it needs its own writable NUL-terminated buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = buffer.data();
}

TempDir::~TempDir() {
    // Errors are swallowed so the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ProgramDir() {
    // Reads the Linux /proc link to the running executable.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

std::filesystem::path BuildBinDir() { return ProgramDir(); }

// The lib folder that sits next to the program's folder.
std::filesystem::path BuildLibDir() { return ProgramDir().parent_path() / "lib"; }

std::filesystem::path FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "";
    // Splits PATH at colons; empty entries are skipped. "/a::/b" checks /a, then /b. An unset PATH
    // or no match returns an empty path.
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        if (end > start) {
            auto candidate = std::filesystem::path(folders.substr(start, end - start)) / name;
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}

}  // namespace testsupport
