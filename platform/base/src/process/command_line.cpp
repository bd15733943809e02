// The command line as the platform keeps it: one string, each argument quoted so that the
// platform's argument splitting gives it back unchanged.

#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "utf.h"
#include "winprocess.h"

namespace {

std::string Quote(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) return argument;
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled and the quote escaped; elsewhere they stay.
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');  // before the closing quote
    out += '"';
    return out;
}

struct CommandLine {
    std::string narrow;
    std::u16string wide;
};

CommandLine& TheCommandLine() {
    static CommandLine line;
    static std::once_flag once;
    std::call_once(once, [] {
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> arguments;
        std::size_t at = 0;
        while (at < raw.size()) {
            std::size_t end = raw.find('\0', at);
            if (end == std::string::npos) end = raw.size();
            arguments.push_back(raw.substr(at, end - at));
            at = end + 1;
        }
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            if (i) line.narrow += ' ';
            line.narrow += Quote(arguments[i]);
        }
        line.wide = platform::Utf8ToUtf16(line.narrow);
    });
    return line;
}

}  // namespace

extern "C" {

LPWSTR GetCommandLineW() { return TheCommandLine().wide.data(); }

LPSTR GetCommandLineA() { return TheCommandLine().narrow.data(); }

}  // extern "C"
