#pragma once
// The JPEG decoder component: one JPEG image in a byte-string BSTR in, its pixels out as a
// byte-string BSTR that CreateBitmap takes unchanged (rows top to bottom, B,G,R or B,G,R,unused
// per pixel, each row padded to an even number of bytes). Bad or cut data, and images beyond
// kMaxJpegSide or kMaxJpegPixels, fail with no pixels.
#include <cstddef>

#include "oleauto.h"
#include "unknwn.h"

DEFINE_GUID_TEXT(CLSID_JpegDecoder, "59E52B2E-BBE7-11D4-A125-00C04F018858");

struct IJpegDecoder : IUnknown {
    // flag is reserved (0). thirtyTwoBitPixels: 4 bytes per pixel, else 3. On failure *width and
    // *height are 0 and *pixels NULL.
    virtual HRESULT STDMETHODCALLTYPE Decode(BSTR jpegBytes, LONG flag, VARIANT_BOOL thirtyTwoBitPixels, LONG* width,
                                             LONG* height, BSTR* pixels) = 0;
};
PLATFORM_INTERFACE_ID(IJpegDecoder, "59E52B2D-BBE7-11D4-A125-00C04F018858");

inline constexpr LONG kMaxJpegSide = 8192;
inline constexpr LONG kMaxJpegPixels = 16L * 1024 * 1024;

// Bytes of one row and of the whole image as Decode lays them out.
constexpr std::size_t JpegRowBytes(LONG width, bool thirtyTwoBitPixels) {
    const std::size_t raw = static_cast<std::size_t>(width) * (thirtyTwoBitPixels ? 4 : 3);
    return (raw + 1) & ~std::size_t{1};
}
constexpr std::size_t JpegPixelBytes(LONG width, LONG height, bool thirtyTwoBitPixels) {
    return JpegRowBytes(width, thirtyTwoBitPixels) * static_cast<std::size_t>(height);
}
