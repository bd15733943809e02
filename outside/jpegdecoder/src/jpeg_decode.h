#pragma once
// Decodes one JPEG image over libjpeg-turbo straight into a caller's pixel buffer.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "wintypes.h"

namespace jpegdecoder {

struct JpegSize {
    LONG width = 0;
    LONG height = 0;
};

// Reads the header and the size; `allocate(size, bytes)` returns the buffer for the pixels (or
// nullptr to give up with E_OUTOFMEMORY), laid out as JpegRowBytes/JpegPixelBytes say.
// Failures: HRESULT_FROM_WIN32(ERROR_INVALID_DATA) for data that is not a whole, sound JPEG
// (libjpeg's warnings included), and for an image beyond the size bounds.
HRESULT DecodeJpeg(const uint8_t* data, std::size_t length, bool thirtyTwoBitPixels, JpegSize& size,
                   const std::function<uint8_t*(const JpegSize&, std::size_t)>& allocate);

}  // namespace jpegdecoder
