/*
 * Declares the video format blocks that a media type's pbFormat points at, each ending in a bitmap
 * header, with static_asserts fixing their byte sizes, and a helper that sizes an uncompressed
 * bitmap from that header.
 */
#pragma once
// Video format blocks.
#include "amtype.h"

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
// The size is fixed at compile time so a pbFormat block of this many bytes can be read through the
// struct.
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct VIDEOINFOHEADER {
    RECT rcSource;
    RECT rcTarget;
    DWORD dwBitRate;
    DWORD dwBitErrorRate;
    REFERENCE_TIME AvgTimePerFrame;
    BITMAPINFOHEADER bmiHeader;
};
static_assert(sizeof(VIDEOINFOHEADER) == 88);

struct VIDEOINFOHEADER2 {
    RECT rcSource;
    RECT rcTarget;
    DWORD dwBitRate;
    DWORD dwBitErrorRate;
    REFERENCE_TIME AvgTimePerFrame;
    DWORD dwInterlaceFlags;
    DWORD dwCopyProtectFlags;
    DWORD dwPictAspectRatioX;
    DWORD dwPictAspectRatioY;
    DWORD dwControlFlags;
    DWORD dwReserved2;
    BITMAPINFOHEADER bmiHeader;
};
// The extra interlace, aspect and control fields sit before bmiHeader, so the header lies 24 bytes
// later than in VIDEOINFOHEADER.
static_assert(sizeof(VIDEOINFOHEADER2) == 112);

// VIDEOINFOHEADER with room for a palette or bit masks (1128 bytes).
struct VIDEOINFO {
    RECT rcSource;
    RECT rcTarget;
    DWORD dwBitRate;
    DWORD dwBitErrorRate;
    REFERENCE_TIME AvgTimePerFrame;
    BITMAPINFOHEADER bmiHeader;
    DWORD dwColors[260];
};
static_assert(sizeof(VIDEOINFO) == 1128);

// Bytes of a bitmap described by the header.
inline DWORD GetBitmapSize(const BITMAPINFOHEADER* header) {
    // A negative biHeight is a top-down image; only its magnitude counts as the row count.
    const LONG height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    // Rows are padded to 32 bits: width 641 at 24 bits is 15384 bits, rounded up to 15392, so 1924
    // bytes per row; with biHeight -480 the result is 923520.
    const DWORD stride = ((static_cast<DWORD>(header->biWidth) * header->biBitCount + 31) & ~31u) / 8;
    return stride * static_cast<DWORD>(height);
}
