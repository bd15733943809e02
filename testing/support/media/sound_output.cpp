/*
 * Saves and restores the SDL audio variables and the audio back end around a test's choice of
 * sound output, and reads back what SDL's disk driver wrote. The private constructor snapshots the
 * state before either factory function changes anything, so the destructor puts back exactly what
 * was there, unsetting variables that were absent. A moved-from choice restores nothing, so a
 * choice handed out of a factory restores only once.
 */
#include "mediatest/sound_output.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "dshow_platform.h"

namespace media::testing {
namespace {

// What a choice of sound output changes, and so gives back.
constexpr const char* kChangedVariables[] = {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SONITRAK_AUDIO_BACKEND"};

// Clears both the environment's choice and the program's own choice, so neither overrides the
// default back end.
void UseDefaultBackend() {
    unsetenv("SONITRAK_AUDIO_BACKEND");
    platform::dshow::SetAudioBackend(std::nullopt);
}

}  // namespace

SoundOutputChoice::SoundOutputChoice() : backend_(platform::dshow::GetAudioBackend()) {
    for (const char* name : kChangedVariables) {
        const char* value = std::getenv(name);
        saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
}

// The source stops restoring, so only one of the two objects puts the state back when both are
// destroyed.
SoundOutputChoice::SoundOutputChoice(SoundOutputChoice&& other) noexcept
    : saved_(std::move(other.saved_)), backend_(other.backend_), restores_(other.restores_) {
    other.restores_ = false;
}

SoundOutputChoice::~SoundOutputChoice() {
    if (!restores_) return;
    for (const auto& variable : saved_) {
        if (variable.value)
            setenv(variable.name.c_str(), variable.value->c_str(), 1);
        else
            unsetenv(variable.name.c_str());
    }
    platform::dshow::SetAudioBackend(backend_);
}

SoundOutputChoice UseSdlDiskOutput(const std::filesystem::path& file) {
    SoundOutputChoice choice;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    UseDefaultBackend();
    return choice;
}

SoundOutputChoice UseNoSoundOutput() {
    SoundOutputChoice choice;
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    UseDefaultBackend();
    return choice;
}

// Reads two bytes at a time in host byte order; a trailing odd byte is dropped.
std::vector<int16_t> ReadPcm(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<int16_t> samples;
    int16_t sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
    return samples;
}

// An empty expectation counts as not held, although std::search would report a match for it at the
// start.
bool HoldsRun(const std::vector<int16_t>& written, const std::vector<int16_t>& expected) {
    return !expected.empty() && std::search(written.begin(), written.end(), expected.begin(), expected.end()) != written.end();
}

}  // namespace media::testing
