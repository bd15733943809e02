// OutputDebugString: there is no debugger channel here, so traces go to stderr on request.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "utf.h"
#include "wintext.h"

namespace {

bool DebugOutputWanted() {
    const char* value = std::getenv("SONITRAK_DEBUG_OUTPUT");
    return value && *value;
}

}  // namespace

extern "C" {

void OutputDebugStringA(LPCSTR text) {
    if (!text || !DebugOutputWanted()) return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}

void OutputDebugStringW(LPCWSTR text) {
    if (!text || !DebugOutputWanted()) return;
    const std::string narrow = platform::Utf16ToUtf8(text);
    std::fputs(narrow.c_str(), stderr);
    std::fflush(stderr);
}

}  // extern "C"
