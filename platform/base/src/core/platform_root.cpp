#include "platform_root.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string ModeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// The user's home folder from the password database; empty when the user has none.
std::string HomeFromPasswordDatabase() {
    long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 4096);
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        const int error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || !found || !found->pw_dir || found->pw_dir[0] != '/') return {};
        return found->pw_dir;
    }
}

// An environment folder counts only when absolute: a relative one would move with the working
// folder.
const char* AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return (value && value[0] == '/') ? value : nullptr;
}

// Said once per folder and problem on standard error, so a program that stops on it (or quietly
// turns it into an error code) leaves the reason where its user can read it.
[[noreturn]] void Refuse(const std::string& message) {
    static std::mutex mutex;
    static std::set<std::string> told;
    {
        std::lock_guard lock(mutex);
        if (told.insert(message).second) std::fprintf(stderr, "sonitrak: %s\n", message.c_str());
    }
    throw std::runtime_error(message);
}

void Check(const fs::path& folder) {
    if (std::string reason = UntrustedFolderReason(folder, ::geteuid()); !reason.empty()) Refuse(reason);
}

// Makes each missing folder of `folder` owner-only (mkdir's mode is only ever narrowed by the
// umask, so no other user can get in between making and restricting). Folders from `checkFrom`
// on are checked whether made here or found.
void MakeAndCheck(const fs::path& folder, std::size_t checkFrom) {
    fs::path partial;
    std::size_t depth = 0;
    for (const auto& part : folder) {
        partial /= part;
        ++depth;
        if (partial == partial.root_path()) continue;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            // A read-only file system answers so even for a folder that exists.
            const int error = errno;
            struct stat info {};
            if (::stat(partial.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
                Refuse("cannot create the platform folder " + partial.string() + ": " + std::strerror(error));
        }
        if (depth >= checkFrom) Check(partial);
    }
}

std::size_t Depth(const fs::path& path) {
    std::size_t depth = 0;
    for ([[maybe_unused]] const auto& part : path) ++depth;
    return depth;
}

}  // namespace

std::string UntrustedFolderReason(const fs::path& folder, uid_t owner) {
    const std::string name = "the platform folder " + folder.string();
    struct stat link {};
    if (::lstat(folder.c_str(), &link) != 0) return name + " cannot be examined: " + std::strerror(errno);
    if (S_ISLNK(link.st_mode) && link.st_uid != owner)
        return name + " is a symbolic link made by user id " + std::to_string(link.st_uid) +
               ", not by this user (id " + std::to_string(owner) + "); remove it or point SONITRAK_PLATFORM_ROOT "
               "at a folder of your own";
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return name + " cannot be examined: " + std::strerror(errno);
    const std::string where = S_ISLNK(link.st_mode) ? " (the folder its symbolic link leads to)" : "";
    if (!S_ISDIR(info.st_mode)) return name + where + " is not a folder";
    if (info.st_uid != owner)
        return name + where + " belongs to user id " + std::to_string(info.st_uid) + ", not to this user (id " +
               std::to_string(owner) + "); use a folder of your own (SONITRAK_PLATFORM_ROOT)";
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return name + where + " can be written by other users (mode " + ModeText(info.st_mode) +
               "); restrict it with chmod 700";
    return {};
}

fs::path PlatformRootLocation() {
    if (const char* configured = std::getenv("SONITRAK_PLATFORM_ROOT"); configured && *configured)
        return fs::absolute(configured).lexically_normal();
    if (const char* xdg = AbsoluteFromEnvironment("XDG_DATA_HOME")) return fs::path(xdg) / "sonitrak";
    std::string home;
    if (const char* fromEnvironment = AbsoluteFromEnvironment("HOME")) home = fromEnvironment;
    if (home.empty()) home = HomeFromPasswordDatabase();
    if (home.empty())
        Refuse("there is no folder for the platform's state: HOME is not set and user id " +
               std::to_string(::geteuid()) +
               " has no home folder in the password database; set SONITRAK_PLATFORM_ROOT to a folder of your own");
    return fs::path(home) / ".local" / "share" / "sonitrak";
}

fs::path PlatformRoot() {
    const fs::path root = PlatformRootLocation();
    MakeAndCheck(root, Depth(root));
    return root;
}

fs::path PlatformFolder(const fs::path& relative) {
    const fs::path root = PlatformRoot();
    const fs::path folder = (root / relative).lexically_normal();
    MakeAndCheck(folder, Depth(root) + 1);
    return folder;
}

}  // namespace platform
