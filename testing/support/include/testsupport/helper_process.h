#pragma once
// Helper processes of a test program: a test that needs a fresh process of its own program
// starts it with RunHelper(name, arguments). Its main() then runs the helper registered under
// that name before the test framework sees the command line, and ends with the helper's exit
// status: a helper is never a test, so it neither runs nor skips as one.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

using HelperBody = std::function<int(const std::vector<std::string>& arguments)>;

// Registers a helper; made as a static object in the test's file.
class HelperProcess {
public:
    HelperProcess(const std::string& name, HelperBody body);
};

// Runs the named helper with the arguments in a fresh process of this program and waits for it
// at most `limit` (then kills it). `status` is its exit status, or -1 when it could not start,
// was killed or did not end in time; `output` what it wrote to its standard output.
struct HelperResult {
    int status = -1;
    std::string output;
};
HelperResult RunHelper(const std::string& name, const std::vector<std::string>& arguments,
                       std::chrono::milliseconds limit = std::chrono::seconds(30));

// For main(): true when the command line asks for a helper, which has then run and left its
// exit status in `status`.
bool RunHelperIfAsked(int argc, char** argv, int& status);

}  // namespace testsupport
