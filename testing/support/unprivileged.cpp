/*
 * Runs a test's check as the user kUnprivilegedId when the test runs as root, so that what
 * permissions forbid can be checked; without root the check runs in place. The root process forks.
 * The child drops its groups and user, points TMPDIR and SONITRAK_PLATFORM_ROOT at a temporary
 * folder of its own, runs the check under a reporter that catches its results, and sends them
 * through a pipe. The parent reads until the pipe closes, reaps the child within the limit, and
 * replays each caught failure or skip as its own.
 */
#include "testsupport/unprivileged.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/temp_root.h"
#include "testsupport/waits.h"

namespace testsupport {
namespace {

// The child's exit status when it could not become the unprivileged user.
constexpr int kCouldNotDrop = 3;
// Set as TMPDIR in the child, so that its temporary folder is made where the unprivileged user can
// write.
constexpr char kTemporaryFolders[] = "/tmp";

// Keeps writing after a partial write and retries a write cut short by a signal; any other
// failure, or a write of zero bytes, silently drops the rest.
void WriteAll(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// One result as "<type> <line> <file length> <message length>\n<file><message>".
std::string Encode(const testing::TestPartResult& result) {
    const std::string file = result.file_name() ? result.file_name() : "";
    const std::string message = result.message() ? result.message() : "";
    // Lengths, not separators, frame the file and the message, so a message holding newlines or
    // spaces still decodes whole; a null name or message goes as empty.
    return std::to_string(static_cast<int>(result.type())) + " " + std::to_string(result.line_number()) + " " +
           std::to_string(file.size()) + " " + std::to_string(message.size()) + "\n" + file + message;
}

struct Reported {
    testing::TestPartResult::Type type;
    int line;
    std::string file;
    std::string message;
};

// Stops at the first header that does not parse or whose lengths run past the bytes received, so a
// cut-off tail is dropped. For "1 42 4 4\na.ccoops" the header ends at index 8, the file is the 4
// bytes from 9 ("a.cc"), the message the 4 from 13 ("oops"), and the next header would start at
// 17, the end.
std::vector<Reported> Decode(const std::string& bytes) {
    std::vector<Reported> results;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) break;
        int type = 0, line = 0;
        std::size_t fileSize = 0, messageSize = 0;
        if (std::sscanf(bytes.substr(at, end - at).c_str(), "%d %d %zu %zu", &type, &line, &fileSize, &messageSize) != 4 ||
            bytes.size() - end - 1 < fileSize + messageSize)
            break;
        results.push_back({static_cast<testing::TestPartResult::Type>(type), line, bytes.substr(end + 1, fileSize),
                           bytes.substr(end + 1 + fileSize, messageSize)});
        at = end + 1 + fileSize + messageSize;
    }
    return results;
}

// In the forked child: gives root up (supplementary groups, then the group, then the user, after
// which nothing can be taken back), runs the check with its results caught, and writes them to
// `fd`. Never returns: _exit, so that nothing of the parent's (its temporary folders) is undone.
[[noreturn]] void RunAsUnprivilegedChild(int fd, const std::function<void()>& check) {
    const gid_t group = kUnprivilegedId;
    const uid_t user = kUnprivilegedId;
    // The group is set before the user, because once the user is no longer root a change of groups
    // would be refused. On failure the reason goes down the pipe as plain text, not encoded, for
    // the parent to show in its skip.
    if (setgroups(0, nullptr) != 0 || setresgid(group, group, group) != 0 || setresuid(user, user, user) != 0) {
        WriteAll(fd, std::strerror(errno));
        _exit(kCouldNotDrop);
    }
    // Declared outside the try, so results caught before a failed preparation are still sent; the
    // catcher inside is gone before they are written.
    testing::TestPartResultArray results;
    try {
        // The user's own folders: root's are closed to it.
        setenv("TMPDIR", kTemporaryFolders, 1);
        TempDir root("sonitrak-unprivileged-root");
        setenv("SONITRAK_PLATFORM_ROOT", root.path().c_str(), 1);
        testing::ScopedFakeTestPartResultReporter catcher(testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS,
                                                          &results);
        try {
            check();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the check threw: " << e.what();
        } catch (...) {
            ADD_FAILURE() << "the check threw something other than an exception";
        }
    } catch (const std::exception& e) {
        WriteAll(fd, Encode(testing::TestPartResult(testing::TestPartResult::kFatalFailure, __FILE__, __LINE__,
                                                    (std::string("cannot prepare the user's folders: ") + e.what()).c_str())));
    }
    for (int i = 0; i < results.size(); ++i) WriteAll(fd, Encode(results.GetTestPartResult(i)));
    // Exits 0 even when the check failed: failures travel through the pipe, and the status only
    // tells the parent whether the child got this far.
    _exit(0);
}

}  // namespace

void RunUnprivileged(const std::function<void()>& check, std::chrono::milliseconds limit) {
    if (geteuid() != 0) {
        check();
        return;
    }
    int channel[2];
    // Close-on-exec keeps the write end out of programs the check starts, which could otherwise
    // hold the pipe open past the child's end and stall the read.
    ASSERT_EQ(pipe2(channel, O_CLOEXEC), 0) << std::strerror(errno);
    // What this process has buffered is written once, not once more by the child.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        RunAsUnprivilegedChild(channel[1], check);
    }
    // The parent's copy of the write end must go before reading, or the read would never see
    // end-of-file and would wait out the whole limit.
    close(channel[1]);
    if (child < 0) {
        close(channel[0]);
        FAIL() << "cannot start a process for the check as user " << kUnprivilegedId << ": " << std::strerror(errno);
    }
    std::string bytes;
    const std::optional<int> ended = CollectChild(child, channel[0], limit, bytes);
    close(channel[0]);
    if (!ended) FAIL() << "the check as user " << kUnprivilegedId << " did not end within " << limit.count() << " ms";
    const int status = *ended;
    // Here the bytes hold the reason the drop failed; GTEST_SKIP returns, so nothing is decoded.
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCouldNotDrop)
        GTEST_SKIP() << "root cannot become user " << kUnprivilegedId << " here (" << bytes
                     << "), so what permissions stop cannot be checked";
    // A crash still lets the results received before it be replayed below.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ADD_FAILURE() << "the check as user " << kUnprivilegedId << " ended abnormally (wait status " << status << ")";
    // A skip returns from this function, so results after it are not replayed; failures keep the
    // child's file and line and arrive here as non-fatal failures.
    for (const Reported& result : Decode(bytes)) {
        if (result.type == testing::TestPartResult::kSkip) {
            GTEST_SKIP() << result.message;
        } else if (result.type != testing::TestPartResult::kSuccess) {
            ADD_FAILURE_AT(result.file.c_str(), result.line) << "as user " << kUnprivilegedId << ": " << result.message;
        }
    }
}

}  // namespace testsupport
