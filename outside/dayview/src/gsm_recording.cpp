/*
 * Builds a recording's GSM bytes by picking, for each frame, a stored frame from a per-kind loop.
 * Loops encodes all five kinds once, thread-safely through call_once. Each non-gap kind gets a
 * tone that fits a whole number of periods into a frame, and gaps get random noise, so every loop
 * repeats seamlessly. MakeRecording walks the day's segments forward alongside the frame times.
 */
#include "gsm_recording.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <random>
#include <vector>

extern "C" {
#include <gsm.h>
}

namespace dayview {
namespace {

constexpr int kSamplesPerFrame = 160;
constexpr double kSampleRate = 8820.0;
constexpr int kLoopFrames = 64;  // a kind's sound repeats after this many frames
constexpr std::size_t kKinds = 5;

// A tone holding a whole number of periods in each frame, so its frames loop seamlessly.
double ToneHz(SegmentKind kind) {
    // 160 samples at 8820 Hz: each multiple of this rate fits exactly in one frame, e.g. 441 Hz is
    // 8 periods.
    const double perFrame = kSampleRate / kSamplesPerFrame;  // 55.125 Hz
    switch (kind) {
    case SegmentKind::Music: return 8 * perFrame;   // 441 Hz
    case SegmentKind::Spot: return 12 * perFrame;   // 661.5 Hz
    case SegmentKind::Junk: return 4 * perFrame;    // 220.5 Hz
    case SegmentKind::Other: return 10 * perFrame;  // 551.25 Hz
    case SegmentKind::Gap: break;
    }
    return 0;
}

// Encoded loops of every kind, made once (the encoder is deterministic).
const std::array<std::string, kKinds>& Loops() {
    static std::array<std::string, kKinds> loops;
    static std::once_flag once;
    std::call_once(once, [] {
        // A fixed seed, so the gap noise is the same on every run.
        std::mt19937 noise(20261213);
        std::uniform_int_distribution<int> sample(-3000, 3000);
        // Builds the kinds in index order from one noise generator, which keeps the gap loop
        // reproducible. This relies on SegmentKind values running 0 to 4.
        for (std::size_t k = 0; k < kKinds; ++k) {
            const auto kind = static_cast<SegmentKind>(k);
            gsm encoder = gsm_create();
            std::string& loop = loops[k];
            // Warm the encoder up, then keep the frames of the settled signal.
            for (int f = -8; f < kLoopFrames; ++f) {
                std::array<gsm_signal, kSamplesPerFrame> pcm{};
                for (int i = 0; i < kSamplesPerFrame; ++i) {
                    const double hz = ToneHz(kind);
                    pcm[i] = kind == SegmentKind::Gap
                                 ? static_cast<gsm_signal>(sample(noise))
                                 : static_cast<gsm_signal>(8000 * std::sin(2 * M_PI * hz * i / kSampleRate));
                }
                gsm_frame frame;
                gsm_encode(encoder, pcm.data(), frame);
                if (f >= 0) loop.append(reinterpret_cast<const char*>(frame), sizeof frame);
            }
            gsm_destroy(encoder);
        }
    });
    return loops;
}

}  // namespace

std::string MakeRecording(const DayModel& day, DATE from, DATE to) {
    const auto& loops = Loops();
    const double seconds = (to - from) * 86400.0;
    // Also rejects NaN spans, which fail every comparison.
    if (!(seconds > 0)) return {};
    // Rounds up so the tail is covered: one second gives 55.12, so 56 frames and 1848 bytes.
    const auto frames = static_cast<std::size_t>(std::ceil(seconds / kFrameSeconds));
    std::string out;
    out.resize(frames * kFrameBytes);
    const auto& segments = day.Segments();
    std::size_t index = day.FirstEndingAfter(from);
    for (std::size_t f = 0; f < frames; ++f) {
        const DATE t = from + f * kFrameSeconds / 86400.0;
        while (index < segments.size() && !(segments[index].end > t)) ++index;
        SegmentKind kind = SegmentKind::Gap;
        // A time before the next segment's start falls in a gap.
        if (index < segments.size() && segments[index].start <= t) kind = KindOf(segments[index]);
        const std::string& loop = loops[static_cast<std::size_t>(kind)];
        // Taking the loop frame at f modulo 64 keeps every kind on the same cycle, so a change of
        // kind swaps in a frame from the same position in the loop.
        out.replace(f * kFrameBytes, kFrameBytes, loop, (f % kLoopFrames) * kFrameBytes, kFrameBytes);
    }
    return out;
}

}  // namespace dayview
