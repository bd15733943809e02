#pragma once
// Bounded waits for what another process or thread brings about.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace testsupport {

// Waits at most `limit` for the process to end: exited or killed, whoever's child it is, reaped
// or still a zombie. Woken by the end itself (a pidfd), not by looking again and again.
bool WaitForProcessEnd(pid_t pid, std::chrono::milliseconds limit);

// Waits at most `limit` until `condition` holds, looking again whenever something in `folder`
// changes: for a file another thread or program writes (a log, a record store). Woken by
// inotify; a folder that does not exist yet is waited for through its nearest existing parent.
bool WaitForFolderChange(const std::filesystem::path& folder, const std::function<bool()>& condition,
                         std::chrono::milliseconds limit);

// Checks `condition` every few milliseconds until it holds, at most `limit`. Only for state
// that offers nothing to wait on (a window of another thread, a property read through a
// component); wait for the event itself wherever there is one.
bool PollUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);

// Appends what `fd` gives to `bytes` until every writer has closed it (true), or until `limit`
// has passed (false): for a child process's output, read while it runs so it never blocks on a
// full pipe.
bool ReadUntilClosed(int fd, std::chrono::milliseconds limit, std::string& bytes);

// A child process's output and end, within `limit` altogether: reads `fd` into `output` until
// the child has closed it, then waits for the child to end. Its wait status when it did; none
// when it did not in time, and it is killed then. Reaped either way; `fd` stays open.
std::optional<int> CollectChild(pid_t child, int fd, std::chrono::milliseconds limit, std::string& output);

}  // namespace testsupport
