#include "jpeg_decode.h"

#include <csetjmp>
#include <cstdio>

#include "jpegdecoder/jpeg_decoder.h"
#include "winerror.h"

// The platform declares INT32 itself; libjpeg skips its own when XMD_H is defined.
#define XMD_H
extern "C" {
#include <jpeglib.h>
}

namespace jpegdecoder {
namespace {

// A progressive image can ask for any number of scans; real stills use a handful.
constexpr int kMaxScans = 256;

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg's default error handler ends the process; ours returns to the decode call.
[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings (corrupt data, a premature end filled with grey) make the image unusable too.
void EmitMessage(j_common_ptr cinfo, int level) {
    if (level < 0) ErrorExit(cinfo);
}

void OutputMessage(j_common_ptr) {}

void Progress(j_common_ptr cinfo) {
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) ErrorExit(cinfo);
}

// Everything libjpeg may jump over lives in the caller's frame, so no destructor is skipped.
struct DecodeState {
    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    jpeg_progress_mgr progress;
    uint8_t* pixels = nullptr;
    std::size_t rowBytes = 0;
};

enum class Step { Done, Invalid, NoMemory };

Step Run(DecodeState& s, const uint8_t* data, std::size_t length, bool thirtyTwoBitPixels, JpegSize& size,
         const std::function<uint8_t*(const JpegSize&, std::size_t)>& allocate) {
    if (setjmp(s.errors.jump) != 0) return Step::Invalid;
    jpeg_mem_src(&s.cinfo, data, static_cast<unsigned long>(length));
    if (jpeg_read_header(&s.cinfo, TRUE) != JPEG_HEADER_OK) return Step::Invalid;
    if (s.cinfo.image_width == 0 || s.cinfo.image_height == 0 || s.cinfo.image_width > kMaxJpegSide ||
        s.cinfo.image_height > kMaxJpegSide ||
        static_cast<std::size_t>(s.cinfo.image_width) * s.cinfo.image_height > static_cast<std::size_t>(kMaxJpegPixels))
        return Step::Invalid;
    s.cinfo.out_color_space = thirtyTwoBitPixels ? JCS_EXT_BGRX : JCS_EXT_BGR;
    jpeg_start_decompress(&s.cinfo);
    const JpegSize decoded{static_cast<LONG>(s.cinfo.output_width), static_cast<LONG>(s.cinfo.output_height)};
    s.rowBytes = JpegRowBytes(decoded.width, thirtyTwoBitPixels);
    s.pixels = allocate(decoded, JpegPixelBytes(decoded.width, decoded.height, thirtyTwoBitPixels));
    if (!s.pixels) return Step::NoMemory;
    while (s.cinfo.output_scanline < s.cinfo.output_height) {
        JSAMPROW row = s.pixels + s.rowBytes * s.cinfo.output_scanline;
        if (s.rowBytes > static_cast<std::size_t>(decoded.width) * (thirtyTwoBitPixels ? 4 : 3))
            row[s.rowBytes - 1] = 0;  // the pad byte of a 24-bit row of odd width
        if (jpeg_read_scanlines(&s.cinfo, &row, 1) != 1) return Step::Invalid;
    }
    jpeg_finish_decompress(&s.cinfo);
    size = decoded;
    return Step::Done;
}

}  // namespace

HRESULT DecodeJpeg(const uint8_t* data, std::size_t length, bool thirtyTwoBitPixels, JpegSize& size,
                   const std::function<uint8_t*(const JpegSize&, std::size_t)>& allocate) {
    size = {};
    if (!data || length == 0) return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    DecodeState state{};
    state.cinfo.err = jpeg_std_error(&state.errors.base);
    state.errors.base.error_exit = ErrorExit;
    state.errors.base.emit_message = EmitMessage;
    state.errors.base.output_message = OutputMessage;
    state.progress.progress_monitor = Progress;
    jpeg_create_decompress(&state.cinfo);
    state.cinfo.progress = &state.progress;
    const Step step = Run(state, data, length, thirtyTwoBitPixels, size, allocate);
    jpeg_destroy_decompress(&state.cinfo);
    switch (step) {
    case Step::Done: return S_OK;
    case Step::NoMemory: size = {}; return E_OUTOFMEMORY;
    case Step::Invalid: break;
    }
    size = {};
    return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
}

}  // namespace jpegdecoder
