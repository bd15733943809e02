#pragma once
// The product's own sound output (SDL) as tests drive it: SDL's disk driver writes what would be
// heard to a file; a driver SDL does not know leaves the machine without a sound output.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dshow_platform.h"

namespace media::testing {

// A sound output chosen for as long as the object lives. Its end gives back the audio back end
// and SDL's settings as they were: the tests of one program may run in one process, and a later
// test must not find the machine's sound output gone.
class SoundOutputChoice {
public:
    SoundOutputChoice(SoundOutputChoice&& other) noexcept;
    SoundOutputChoice& operator=(SoundOutputChoice&&) = delete;
    SoundOutputChoice(const SoundOutputChoice&) = delete;
    SoundOutputChoice& operator=(const SoundOutputChoice&) = delete;
    ~SoundOutputChoice();

private:
    friend SoundOutputChoice UseSdlDiskOutput(const std::filesystem::path& file);
    friend SoundOutputChoice UseNoSoundOutput();
    SoundOutputChoice();

    struct Variable {
        std::string name;
        std::optional<std::string> value;
    };
    std::vector<Variable> saved_;
    platform::dshow::AudioBackend backend_;
    bool restores_ = true;
};

// The default audio back end (the test environment's null device let go), with SDL's disk
// driver writing to `file`.
[[nodiscard]] SoundOutputChoice UseSdlDiskOutput(const std::filesystem::path& file);
// The default audio back end with no sound output that opens.
[[nodiscard]] SoundOutputChoice UseNoSoundOutput();
// The 16-bit samples in the file (none when it cannot be read).
std::vector<int16_t> ReadPcm(const std::filesystem::path& file);
// Whether `written` holds all of `expected` in one run (the device writes silence around it).
bool HoldsRun(const std::vector<int16_t>& written, const std::vector<int16_t>& expected);

}  // namespace media::testing
