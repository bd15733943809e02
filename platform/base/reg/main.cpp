// reg: reads and writes the registry of the platform root (SONITRAK_PLATFORM_ROOT) from the
// command line, as the platform's own registry tool does: query, add and delete values and keys
// under HKCU and HKLM. Exit status 0 on success, 1 for a failure or a bad command line.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "reg_arguments.h"
#include "reg_operations.h"
#include "reg_root.h"
#include "winreg.h"

namespace {

constexpr int kBadCommandLine = 1;
constexpr int kMillisecondsPerSecond = 1000;

// Said at once when another program holds the registry, so the pause is not taken for a hang.
void SayWaiting(const char* hiveFile, int waitMs) {
    std::fprintf(stderr, "The registry file %s is in use by another program; waiting up to %d s for it to be free...\n",
                 hiveFile, waitMs / kMillisecondsPerSecond);
}

int Run(int argc, const char* const* argv) {
    regtool::Request request;
    std::string error;
    if (!regtool::ParseRequest(argc, argv, request, error)) {
        std::fprintf(stderr, "ERROR: %s\nType \"reg /?\" for usage.\n", error.c_str());
        return kBadCommandLine;
    }
    if (request.operation != regtool::Operation::Help) {
        // Every other program makes a missing root on first use; the tool works on one that is
        // there, so a mistyped or wrongly relative root is said, not filled with a new registry.
        if (const std::optional<std::string> missing = regtool::MissingRootReason()) {
            std::fprintf(stderr, "ERROR: %s\n", missing->c_str());
            return kBadCommandLine;
        }
    }
    platform::SetRegistryWaitNotice(SayWaiting);
    switch (request.operation) {
        case regtool::Operation::Query: return regtool::Query(request);
        case regtool::Operation::Add: return regtool::Add(request);
        case regtool::Operation::Delete: return regtool::Delete(request);
        case regtool::Operation::Help: break;
    }
    std::fputs(regtool::UsageText(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ERROR: %s\n", e.what());
        return kBadCommandLine;
    }
}
