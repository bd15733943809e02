#pragma once
// The product's own sound output (SDL) as tests drive it: SDL's disk driver writes what would be
// heard to a file; a driver SDL does not know leaves the machine without a sound output.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace media::testing {

// The default audio back end (the test environment's null device let go), with SDL's disk
// driver writing to `file`.
void UseSdlDiskOutput(const std::filesystem::path& file);
// The default audio back end with no sound output that opens.
void UseNoSoundOutput();
// The 16-bit samples in the file (none when it cannot be read).
std::vector<int16_t> ReadPcm(const std::filesystem::path& file);
// Whether `written` holds all of `expected` in one run (the device writes silence around it).
bool HoldsRun(const std::vector<int16_t>& written, const std::vector<int16_t>& expected);

}  // namespace media::testing
