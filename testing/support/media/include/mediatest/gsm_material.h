#pragma once
// GSM 06.10 test material at 8820 samples per second: a synthesized tone sweep encoded with
// libgsm, and libgsm's own decode of the same frames to compare against.
#include <cstdint>
#include <string>
#include <vector>

namespace media::testing {

constexpr int kFrameBytes = 33;
constexpr int kFrameSamples = 160;

// `frames` frames of a sine sweep from 200 Hz to 3000 Hz and back, at 8820 samples per second.
std::vector<int16_t> ToneSweep(int frames);
// The frames libgsm's encoder makes of the samples (a whole number of frames).
std::string EncodeGsm(const std::vector<int16_t>& samples);
// libgsm's decode of the frames with one fresh decoder state, frame after frame; frames that
// libgsm refuses give no samples.
std::vector<int16_t> DecodeGsm(const std::string& frames);

}  // namespace media::testing
