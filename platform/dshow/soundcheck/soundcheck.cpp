// sonitrak-soundcheck: whether media graphs can be heard on this machine. Says nothing and ends
// with 0 when the audio back end's output opens; otherwise says why on standard output and ends
// with 1. Starting scripts (the demo) run it once, so a machine without sound says so up front.
#include <cstdio>
#include <string>

#include "dshow_platform.h"

namespace {

// The rate the recordings play at: the check opens the output as they would.
constexpr DWORD kGsmSamplesPerSecond = 8820;

}  // namespace

int main() {
    std::string reason;
    if (SUCCEEDED(platform::dshow::ProbeAudioOutput(kGsmSamplesPerSecond, &reason))) return 0;
    std::printf("No sound output (%s): recordings play without sound, and Logdesk says so at the first play; "
                "everything else works.\n",
                reason.c_str());
    return 1;
}
