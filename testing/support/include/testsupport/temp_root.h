#pragma once
// A temporary folder removed with its contents when the object goes away.
#include <filesystem>
#include <string>

namespace testsupport {

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "sonitrak-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The folder of the running test program (where sibling test modules and tools are built).
std::filesystem::path ProgramDir();

// The build's bin and lib folders (tools such as regsvr, and the modules).
std::filesystem::path BuildBinDir();
std::filesystem::path BuildLibDir();

// The executable of that name in a folder of PATH, or an empty path when none is installed.
std::filesystem::path FindProgram(const std::string& name);

}  // namespace testsupport
