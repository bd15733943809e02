#include "mediatest/sound_output.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "dshow_platform.h"

namespace media::testing {
namespace {

void UseDefaultBackend() {
    unsetenv("SONITRAK_AUDIO_BACKEND");
    platform::dshow::SetAudioBackend(std::nullopt);
}

}  // namespace

void UseSdlDiskOutput(const std::filesystem::path& file) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    UseDefaultBackend();
}

void UseNoSoundOutput() {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    UseDefaultBackend();
}

std::vector<int16_t> ReadPcm(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<int16_t> samples;
    int16_t sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
    return samples;
}

bool HoldsRun(const std::vector<int16_t>& written, const std::vector<int16_t>& expected) {
    return !expected.empty() && std::search(written.begin(), written.end(), expected.begin(), expected.end()) != written.end();
}

}  // namespace media::testing
