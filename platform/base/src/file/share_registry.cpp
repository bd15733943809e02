/*
 * Tracks the live opens of each file in this process and refuses a new open whose access or
 * sharing clashes with them, in the manner of Windows share modes. Files are keyed by the device
 * and inode that stat reports, so two paths to one file meet in one record. Open records a token
 * for each accepted open, Close removes that token and drops the file's record once it is empty,
 * and Allows tests one extra access against all live opens. One mutex guards every read and
 * change.
 */
#include <sys/stat.h>

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "../handle/process_static.h"
#include "file_internal.h"

namespace platform::file {
namespace {

struct OpenEntry {
    std::uint64_t token;
    unsigned access;
    DWORD share;
};

struct Registry {
    std::mutex lock;
    std::map<std::pair<dev_t, ino_t>, std::vector<OpenEntry>> files;
    // Tokens only grow, so a token is never reused while the process runs.
    std::uint64_t next_token = 1;
};

Registry& TheRegistry() { return ProcessStatic<Registry>(); }

// Maps share flags onto the same bits AccessOf uses, so they can be masked against an access
// directly.
unsigned SharedAccess(DWORD share) {
    return ((share & FILE_SHARE_READ) ? kRead : 0u) | ((share & FILE_SHARE_WRITE) ? kWrite : 0u) |
           ((share & FILE_SHARE_DELETE) ? kDelete : 0u);
}

// Two opens conflict when either wants access the other does not share.
bool Conflicts(const OpenEntry& open, unsigned access, DWORD share) {
    // Example: an open with read access and FILE_SHARE_READ meets a request for write; write is
    // not among the shared bits, so they conflict.
    return (access & ~SharedAccess(open.share)) != 0 || (open.access & ~SharedAccess(share)) != 0;
}

}  // namespace

unsigned AccessOf(DWORD desired_access) {
    unsigned access = 0;
    // GENERIC_ALL sets all three bits.
    if (desired_access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) access |= kRead;
    if (desired_access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) access |= kWrite;
    if (desired_access & (DELETE | GENERIC_ALL)) access |= kDelete;
    return access;
}

bool ShareRegistry::Open(const FileIdentity& file, unsigned access, DWORD share, std::uint64_t& token) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // operator[] creates an empty list for a file not yet seen, so the push below needs no extra
    // lookup.
    auto& opens = registry.files[{file.device, file.inode}];
    for (const auto& open : opens)
        if (Conflicts(open, access, share)) {
            if (opens.empty()) registry.files.erase({file.device, file.inode});
            return false;
        }
    // The token is written only on success.
    token = registry.next_token++;
    opens.push_back({token, access, share});
    return true;
}

void ShareRegistry::Close(const FileIdentity& file, std::uint64_t token) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto found = registry.files.find({file.device, file.inode});
    if (found == registry.files.end()) return;
    auto& opens = found->second;
    for (auto it = opens.begin(); it != opens.end(); ++it)
        if (it->token == token) {
            opens.erase(it);
            break;
        }
    // Dropping empty records keeps Allows on its fast path for files with no live opens.
    if (opens.empty()) registry.files.erase(found);
}

bool ShareRegistry::Allows(const FileIdentity& file, unsigned access) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto found = registry.files.find({file.device, file.inode});
    if (found == registry.files.end()) return true;
    for (const auto& open : found->second)
        if (Conflicts(open, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)) return false;
    return true;
}

bool IdentityOf(const std::string& path, FileIdentity& identity) {
    struct stat info {};
    // stat follows symbolic links, so a link and its target get the same identity.
    if (::stat(path.c_str(), &info) != 0) return false;
    identity = {info.st_dev, info.st_ino};
    return true;
}

}  // namespace platform::file
