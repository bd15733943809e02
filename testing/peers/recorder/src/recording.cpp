/*
 * Builds the media a recorder station serves and reads it back in tests. Audio is GSM frames of
 * either the shared tone sweep or espeak-ng speech, resampled to 8820 Hz and looped to the
 * recording's length. Stills are JPEGs whose 16 vertical bars spell a 16-bit index, which
 * StillIndex recovers from pixels produced by DecodeJpeg. Both JPEG routines send libjpeg's fatal
 * errors through OnJpegError, which jumps back to the caller's setjmp, so a failure becomes an
 * empty string or false.
 */
#include "recorder_peer/recording.h"

#include <fcntl.h>
#include <jpeglib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>

#include "mediatest/gsm_material.h"

extern char** environ;

namespace recorder {

std::string ToneSweepAudio(int64_t lengthSeconds) {
    // FramesIn truncates: 1 s gives 8820 / 160 = 55.125, so 55 frames, while 120 s gives exactly
    // 6615.
    const int frames = static_cast<int>(FramesIn(lengthSeconds));
    return media::testing::EncodeGsm(media::testing::ToneSweep(frames));
}

std::string SpeechAudio(const std::string& text, int64_t lengthSeconds) {
    // espeak-ng writes a 16-bit mono WAV at 22050 Hz to its standard output; the text goes in
    // as one argument, never through a shell.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    // Writable copies are kept because posix_spawnp takes char* arguments.
    std::string program = "espeak-ng", stdoutFlag = "--stdout", spoken = text;
    char* argv[] = {program.data(), stdoutFlag.data(), spoken.data(), nullptr};
    pid_t pid = -1;
    const bool spawned = posix_spawnp(&pid, "espeak-ng", &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string wav;
    char buffer[65536];
    ssize_t n;
    while (spawned && (n = read(fds[0], buffer, sizeof buffer)) > 0) wav.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (spawned) waitpid(pid, &status, 0);
    // Only the data after a 44-byte header is used. No program, or output no longer than the
    // header, gives the empty string, and the server then falls back to the tone sweep.
    if (!spawned || wav.size() <= 44) return {};
    const size_t inCount = (wav.size() - 44) / 2;
    const auto* in = reinterpret_cast<const int16_t*>(wav.data() + 44);
    // 22050 Hz to 8820 Hz (2.5 : 1), linear between neighbours, with a second of quiet between
    // repeats.
    std::vector<int16_t> once;
    // The input is read in steps of 2.5 samples: at 2.5, the output is the mean of in[2] and
    // in[3]. Stopping at at + 1 < inCount keeps in[i + 1] inside the data.
    for (double at = 0; at + 1 < static_cast<double>(inCount); at += 22050.0 / kSampleRate) {
        const size_t i = static_cast<size_t>(at);
        const double f = at - static_cast<double>(i);
        once.push_back(static_cast<int16_t>(in[i] * (1 - f) + in[i + 1] * f));
    }
    // The second of zeros also makes once non-empty, so the modulo below never divides by zero.
    once.insert(once.end(), kSampleRate, 0);
    const size_t total = static_cast<size_t>(FramesIn(lengthSeconds)) * kFrameSamples;
    std::vector<int16_t> samples;
    samples.reserve(total);
    while (samples.size() < total) samples.push_back(once[samples.size() % once.size()]);
    return media::testing::EncodeGsm(samples);
}

namespace {

constexpr int kBars = 16;

// jpeg_error_mgr must stay the first member, because OnJpegError receives only info->err and casts
// it back to the whole struct to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void OnJpegError(j_common_ptr info) {
    // libjpeg expects error_exit not to return. Jumping back to the caller's setjmp lets the
    // caller destroy the codec and report failure.
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

}  // namespace

std::string MakeStill(int index, int width, int height) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // Example: width 320 gives 20-pixel bars. When the width is not a multiple of 16, the leftover
    // pixels join the last bar through the min below.
    const int barWidth = width / kBars;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int bar = std::min(x / barWidth, kBars - 1);
            // Bar 0 carries bit 15, so index 5 (binary 101) lights only bars 13 and 15.
            const bool set = (index >> (kBars - 1 - bar)) & 1;
            uint8_t* p = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
            p[0] = set ? 240 : 16;
            // Unset bars keep red at 16 whatever the texture, and red is the only channel
            // StillIndex reads.
            p[1] = set ? 240 : static_cast<uint8_t>(16 + (y * 64) / height);  // a little texture
            p[2] = set ? 240 : 16;
        }
    }
    jpeg_compress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnJpegError;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // A libjpeg error lands here, possibly after jpeg_mem_dest has already allocated out, so out
    // is freed along with the compressor.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(out);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &rgb[static_cast<size_t>(info.next_scanline) * static_cast<size_t>(width) * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Copies the memory destination's buffer, which is then released with free.
    std::string jpeg(reinterpret_cast<const char*>(out), outSize);
    std::free(out);
    return jpeg;
}

bool DecodeJpeg(const std::string& jpeg, std::vector<uint8_t>* rgb, int* width, int* height) {
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnJpegError;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
    jpeg_read_header(&info, TRUE);
    // Asking for RGB output gives three bytes per pixel even for a grayscale JPEG, which matches
    // the buffer size below.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    *width = static_cast<int>(info.output_width);
    *height = static_cast<int>(info.output_height);
    // The output size is known only after jpeg_start_decompress; the loop below then fills the
    // buffer one scanline at a time, top to bottom.
    rgb->assign(static_cast<size_t>(*width) * static_cast<size_t>(*height) * 3, 0);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &(*rgb)[static_cast<size_t>(info.output_scanline) * static_cast<size_t>(*width) * 3];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

int StillIndex(const std::vector<uint8_t>& rgb, int width, int height) {
    // Before any pixel is read, the width must allow at least one pixel per bar and the buffer
    // must hold the whole picture.
    if (width < kBars || height < 1 || rgb.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3)
        return -1;
    const int barWidth = width / kBars;
    int index = 0;
    for (int bar = 0; bar < kBars; ++bar) {
        // Samples the centre of each bar at mid-height and takes red above 128 as a set bit, most
        // significant first, rebuilding the index MakeStill drew.
        const size_t x = static_cast<size_t>(bar * barWidth + barWidth / 2);
        const size_t y = static_cast<size_t>(height / 2);
        const uint8_t red = rgb[(y * static_cast<size_t>(width) + x) * 3];
        index = (index << 1) | (red > 128 ? 1 : 0);
    }
    return index;
}

}  // namespace recorder
