/*
 * Makes test audio for the GSM codec: a tone sweep as 16-bit samples, and a round trip through
 * libgsm. EncodeGsm and DecodeGsm each create one codec state, keep it across every frame of their
 * input and destroy it before returning.
 */
#include "mediatest/gsm_material.h"

#include <cmath>

extern "C" {
#include <gsm.h>
}

namespace media::testing {

std::vector<int16_t> ToneSweep(int frames) {
    const int count = frames * kFrameSamples;
    std::vector<int16_t> samples(static_cast<size_t>(count));
    double phase = 0;
    for (int i = 0; i < count; ++i) {
        // A triangle of frequencies over the whole length, so every run covers the band.
        const double position = count > 1 ? static_cast<double>(i) / (count - 1) : 0;
        const double triangle = position < 0.5 ? position * 2 : (1 - position) * 2;
        // At position 0.5 the triangle peaks at 1, giving 200 + 2800 = 3000; both ends give 200.
        const double frequency = 200 + 2800 * triangle;
        // The phase grows step by step rather than being computed from i, so the changing
        // frequency never makes the wave jump.
        phase += 2 * M_PI * frequency / 8820.0;
        samples[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(12000 * std::sin(phase)));
    }
    return samples;
}

std::string EncodeGsm(const std::vector<int16_t>& samples) {
    gsm encoder = gsm_create();
    std::string frames;
    std::vector<gsm_signal> block(kFrameSamples);
    gsm_frame frame;
    // Samples after the last whole frame are left out of the output.
    for (size_t at = 0; at + kFrameSamples <= samples.size(); at += kFrameSamples) {
        for (int i = 0; i < kFrameSamples; ++i) block[static_cast<size_t>(i)] = samples[at + static_cast<size_t>(i)];
        gsm_encode(encoder, block.data(), frame);
        frames.append(reinterpret_cast<const char*>(frame), kFrameBytes);
    }
    gsm_destroy(encoder);
    return frames;
}

std::vector<int16_t> DecodeGsm(const std::string& frames) {
    gsm decoder = gsm_create();
    std::vector<int16_t> samples;
    samples.reserve(frames.size() / kFrameBytes * kFrameSamples);
    gsm_signal block[kFrameSamples];
    // Bytes after the last whole frame are ignored.
    for (size_t at = 0; at + kFrameBytes <= frames.size(); at += kFrameBytes) {
        gsm_byte frame[kFrameBytes];
        for (int i = 0; i < kFrameBytes; ++i) frame[i] = static_cast<gsm_byte>(frames[at + static_cast<size_t>(i)]);
        // A frame the decoder rejects adds no samples, so the result can be shorter than the
        // number of whole frames times the frame length.
        if (gsm_decode(decoder, frame, block) != 0) continue;
        samples.insert(samples.end(), block, block + kFrameSamples);
    }
    gsm_destroy(decoder);
    return samples;
}

}  // namespace media::testing
