// Any bytes through the JPEG decode: a failure or an image of exactly the promised size.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "jpeg_decode.h"
#include "jpegdecoder/jpeg_decoder.h"

// Decodes each input both as 32-bit and as 24-bit pixels, since the row padding differs; success
// must fill exactly JpegPixelBytes, failure must leave a zero size, and abort flags either break
// to the fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (bool thirtyTwo : {true, false}) {
        std::vector<uint8_t> pixels;
        jpegdecoder::JpegSize jpegSize;
        const HRESULT hr = jpegdecoder::DecodeJpeg(data, size, thirtyTwo, jpegSize,
                                                   [&pixels](const jpegdecoder::JpegSize&, size_t bytes) {
                                                       // Sizing the vector on demand lets the decoder write
                                                       // straight into it.
                                                       pixels.resize(bytes);
                                                       return pixels.data();
                                                   });
        if (SUCCEEDED(hr) && pixels.size() != JpegPixelBytes(jpegSize.width, jpegSize.height, thirtyTwo)) std::abort();
        if (FAILED(hr) && (jpegSize.width != 0 || jpegSize.height != 0)) std::abort();
    }
    return 0;
}
