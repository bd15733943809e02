#pragma once
// Bitmap resources declared in C++ from a program's resource tables, the way dialog templates
// and strings are (dialog_template.h): register them once when the module loads, then
// LoadBitmap / LoadImage(IMAGE_BITMAP) / ImageList_LoadImage find them by module and id (falling
// back to every registered module, as strings and dialogs do).
//
// A bitmap is given either as pixel rows (one character per pixel, through a palette) or as the
// bytes of a .bmp file (uncompressed 1, 4, 8, 24 or 32 bits per pixel, bottom-up or top-down).

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wingdi.h"

namespace platform {

struct BitmapResource {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;  // row by row, top row first
};

// Rows of equal length; each character is looked up in `palette`. Throws std::invalid_argument
// naming the row and column of a character the palette lacks or of a row of another length.
PLATFORM_API BitmapResource BitmapFromRows(const std::vector<std::pair<char, COLORREF>>& palette,
                                           const std::vector<std::string_view>& rows);

// The bytes of a .bmp file. False, with `error` saying why, when they are not a bitmap this
// reader takes (truncated, compressed, an unknown depth, a palette index out of range).
PLATFORM_API bool BitmapFromBmpBytes(const BYTE* data, std::size_t size, BitmapResource& out, std::string& error);

PLATFORM_API void RegisterBitmap(HINSTANCE module, int id, BitmapResource bitmap);
// The registered bitmap, or nullptr (the pointer stays valid: resources are never removed).
PLATFORM_API const BitmapResource* FindBitmapResource(HINSTANCE module, LPCWSTR name);

}  // namespace platform
