#pragma once
// What the recorder peer holds for every station: one recording of GSM audio and JPEG stills
// from a start time for a length. Tests build the same recording to know what was served.
#include <cstdint>
#include <string>
#include <vector>

namespace recorder {

inline constexpr int64_t kUnitsPerSecond = 10'000'000;
inline constexpr int kFrameBytes = 33;
inline constexpr int kFrameSamples = 160;
inline constexpr int kSampleRate = 8820;

struct RecordingOptions {
    int64_t start = 0;            // local FILETIME of the first audio byte and the first still
    int64_t lengthSeconds = 120;  // audio and stills cover [start, start + length)
    int stillEverySeconds = 1;
    bool largeStills = false;     // 640 x 480 instead of 320 x 240
    std::string speech;           // spoken text instead of the tone sweep (espeak-ng)
};

// Frame index of a time inside the recording (times before the start give frame 0).
inline int64_t FrameAt(int64_t start, int64_t time) {
    return time <= start ? 0 : (time - start) * kSampleRate / (kFrameSamples * kUnitsPerSecond);
}
// Start time of a frame, truncated to a whole unit.
inline int64_t FrameStart(int64_t start, int64_t frame) {
    return start + frame * kFrameSamples * kUnitsPerSecond / kSampleRate;
}
inline int64_t FramesIn(int64_t lengthSeconds) {
    return lengthSeconds * kSampleRate / kFrameSamples;
}

// The audio of the tone-sweep recording: libgsm's frames of the test material's sweep.
std::string ToneSweepAudio(int64_t lengthSeconds);
// The text spoken by espeak-ng, again and again for the length, in libgsm's frames; empty when
// espeak-ng cannot be run.
std::string SpeechAudio(const std::string& text, int64_t lengthSeconds);

// A still of the given size carrying its index as 16 bars (white for a set bit, most
// significant first) across the picture; JPEG quality 85.
std::string MakeStill(int index, int width, int height);
// Reads the index back from decoded RGB pixels of a still; -1 when the picture is not one.
int StillIndex(const std::vector<uint8_t>& rgb, int width, int height);
// Decodes a JPEG to RGB; false when libjpeg refuses it.
bool DecodeJpeg(const std::string& jpeg, std::vector<uint8_t>* rgb, int* width, int* height);

}  // namespace recorder
