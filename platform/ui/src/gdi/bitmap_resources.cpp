// Bitmap resources: declared pixel rows or .bmp bytes, registered by module and id, and the
// LoadBitmap / LoadImage(IMAGE_BITMAP) calls that turn them into GDI bitmaps.
#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>

#include "../core/resource_lookup.h"
#include "bitmap_resource.h"
#include "gdi.h"
#include "icons.h"

namespace platform {
namespace {

// Registry of bitmaps keyed by (module, id). lock guards byId for both RegisterBitmap and
// FindBitmapResource.
struct Bitmaps {
    std::mutex lock;
    std::map<std::pair<HINSTANCE, int>, BitmapResource> byId;
};
Bitmaps& TheBitmaps() {
    // Allocated once and never destroyed, so the registry stays usable during static destruction.
    static auto* b = new Bitmaps;
    return *b;
}

// Reads `bytes` bytes (1 to 4) least significant first. For example, bytes 0x36,0x00,0x00,0x00
// give 54.
std::uint32_t ReadLe(const BYTE* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

constexpr int kLargestSide = 16384;  // as CreateBitmap takes

}  // namespace

// Each character of each row is one pixel, coloured by the first palette entry with that
// character. Every row must be as long as the first one, or invalid_argument is thrown. No rows at
// all give a 0 x 0 bitmap.
BitmapResource BitmapFromRows(const std::vector<std::pair<char, COLORREF>>& palette, const std::vector<std::string_view>& rows) {
    BitmapResource b;
    b.height = static_cast<int>(rows.size());
    b.width = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    b.pixels.reserve(static_cast<std::size_t>(b.width) * rows.size());
    for (std::size_t y = 0; y < rows.size(); ++y) {
        if (static_cast<int>(rows[y].size()) != b.width)
            throw std::invalid_argument("bitmap row " + std::to_string(y) + " has " + std::to_string(rows[y].size()) +
                                        " pixels where the first row has " + std::to_string(b.width));
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            char c = rows[y][x];
            auto it = std::find_if(palette.begin(), palette.end(), [c](const auto& entry) { return entry.first == c; });
            if (it == palette.end())
                throw std::invalid_argument("bitmap row " + std::to_string(y) + " column " + std::to_string(x) +
                                            ": the palette has no colour for '" + std::string(1, c) + "'");
            // Drops the top byte, so stored pixels are plain 0x00BBGGRR.
            b.pixels.push_back(it->second & 0xFFFFFF);
        }
    }
    return b;
}

// On failure, returns false and sets error, and out is left as it was. On success, out holds
// top-down rows of width pixels each.
bool BitmapFromBmpBytes(const BYTE* data, std::size_t size, BitmapResource& out, std::string& error) {
    auto fail = [&](std::string why) {
        error = std::move(why);
        return false;
    };
    // A 14-byte file header plus a 40-byte info header must be present, so every fixed field read
    // below (up to offset 50) lies inside the buffer.
    if (!data || size < 14 + 40 || data[0] != 'B' || data[1] != 'M') return fail("not a .bmp file (no BM header)");
    std::uint32_t offBits = ReadLe(data + 10, 4);
    std::uint32_t infoSize = ReadLe(data + 14, 4);
    // The sum is taken in 64 bits, so a huge infoSize cannot wrap past the size check.
    if (infoSize < 40 || 14 + static_cast<std::uint64_t>(infoSize) > size) return fail("the bitmap's info header is missing or truncated");
    auto width = static_cast<std::int32_t>(ReadLe(data + 18, 4));
    auto height = static_cast<std::int32_t>(ReadLe(data + 22, 4));
    int bits = static_cast<int>(ReadLe(data + 28, 2));
    std::uint32_t compression = ReadLe(data + 30, 4);
    std::uint32_t colorsUsed = ReadLe(data + 46, 4);
    if (compression != 0) return fail("compressed bitmaps are not supported");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return fail("bitmaps of " + std::to_string(bits) + " bits per pixel are not supported");
    // A negative height marks rows stored top first; a positive one means the bottom row comes
    // first.
    bool topDown = height < 0;
    // Widened before negating, so a height of INT32_MIN does not overflow.
    std::int64_t rowsCount = topDown ? -static_cast<std::int64_t>(height) : height;
    if (width <= 0 || rowsCount <= 0 || width > kLargestSide || rowsCount > kLargestSide)
        return fail("the bitmap's size " + std::to_string(width) + " x " + std::to_string(rowsCount) + " is out of range");
    std::vector<COLORREF> palette;
    if (bits <= 8) {
        // A colorsUsed of 0 means the full 2^bits entries; for example, 4 bits give 16. More than
        // 256 is rejected.
        std::uint64_t entries = colorsUsed ? colorsUsed : (1u << bits);
        if (entries > 256) return fail("the bitmap's palette is too large");
        std::uint64_t at = 14 + static_cast<std::uint64_t>(infoSize);
        if (at + entries * 4 > size) return fail("the bitmap's palette is truncated");
        for (std::uint64_t i = 0; i < entries; ++i) {
            const BYTE* e = data + at + i * 4;
            // Each palette entry is stored as B, G, R, then an unused byte.
            palette.push_back(RGB(e[2], e[1], e[0]));
        }
    }
    // Rows are padded to whole 32-bit words. For example, width 3 at 24 bits is 72 bits;
    // (72+31)/32 = 3 words, so the stride is 12 bytes.
    std::uint64_t stride = ((static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bits) + 31) / 32) * 4;
    // The pixels must start after the headers, and all rowsCount rows of stride bytes must fit in
    // size.
    if (offBits < 14 + infoSize || offBits + stride * static_cast<std::uint64_t>(rowsCount) > size)
        return fail("the bitmap's pixels are truncated");
    BitmapResource b;
    b.width = width;
    b.height = static_cast<int>(rowsCount);
    b.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(rowsCount));
    for (std::int64_t y = 0; y < rowsCount; ++y) {
        // Output row y reads file row y when top-down, else file row rowsCount-1-y.
        const BYTE* row = data + offBits + stride * static_cast<std::uint64_t>(topDown ? y : rowsCount - 1 - y);
        COLORREF* dst = b.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (std::int32_t x = 0; x < width; ++x) {
            // At 24 and 32 bits, p steps bits/8 bytes per pixel; at 32 bits the fourth byte is
            // ignored.
            if (bits >= 24) {
                const BYTE* p = row + static_cast<std::size_t>(x) * static_cast<std::size_t>(bits / 8);
                dst[x] = RGB(p[2], p[1], p[0]);
                continue;
            }
            std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(bits);
            // Indexes are packed with the most significant bits first. For example, at 4 bits, x=3
            // gives bit 12, so byte 1 with a shift of 8-4-4=0, which is its low nibble.
            unsigned index = (row[bit / 8] >> (8 - bits - static_cast<int>(bit % 8))) & ((1u << bits) - 1);
            // A palette shorter than 2^bits (colorsUsed set low) makes any index past its end fail
            // the whole load.
            if (index >= palette.size()) return fail("pixel " + std::to_string(x) + "," + std::to_string(y) + " names a colour the palette lacks");
            dst[x] = palette[index];
        }
    }
    out = std::move(b);
    return true;
}

// Replaces any bitmap already registered under the same module and id.
void RegisterBitmap(HINSTANCE module, int id, BitmapResource bitmap) {
    auto& b = TheBitmaps();
    std::lock_guard lock(b.lock);
    b.byId[{module, id}] = std::move(bitmap);
}

const BitmapResource* FindBitmapResource(HINSTANCE module, LPCWSTR name) {
    // Only integer ids made with MAKEINTRESOURCE are looked up; string names always give null.
    if (!IS_INTRESOURCE(name)) return nullptr;
    int id = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
    auto& b = TheBitmaps();
    std::lock_guard lock(b.lock);
    auto it = ui::FindResourceEntry(b.byId, module, id);
    // Returns a pointer into the map node, which is read after the lock is released.
    return it == b.byId.end() ? nullptr : &it->second;
}

}  // namespace platform

namespace {

// A device-dependent bitmap in the screen's layout (24-bit: B,G,R; 32-bit: B,G,R,unused; rows
// padded to 16 bits), scaled to cx x cy by the nearest pixel.
HBITMAP MakeBitmap(const platform::BitmapResource& source, int cx, int cy) {
    // A source with no pixels gives null with ERROR_INVALID_DATA.
    if (source.width <= 0 || source.height <= 0) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // A zero size means the source's own size, which is what LoadBitmapW asks for by passing 0, 0.
    if (cx <= 0) cx = source.width;
    if (cy <= 0) cy = source.height;
    // A 24-bit screen gets 24-bit pixels; any other depth gets 32.
    int bits = GetDeviceCaps(nullptr, BITSPIXEL) == 24 ? 24 : 32;
    std::size_t bytes = static_cast<std::size_t>(bits / 8);
    // Rows are rounded up to an even byte count. For example, cx=5 at 24 bits is 15 bytes, rounded
    // to 16.
    std::size_t stride = (static_cast<std::size_t>(cx) * bytes + 1) & ~std::size_t(1);
    std::vector<BYTE> data(stride * static_cast<std::size_t>(cy));
    for (int y = 0; y < cy; ++y) {
        // Nearest pixel, computed in 64 bits so the product cannot overflow. For example, a source
        // height of 4 and cy of 8 map y=5 to sy=2.
        int sy = static_cast<int>(static_cast<std::int64_t>(y) * source.height / cy);
        for (int x = 0; x < cx; ++x) {
            int sx = static_cast<int>(static_cast<std::int64_t>(x) * source.width / cx);
            COLORREF c = source.pixels[static_cast<std::size_t>(sy) * static_cast<std::size_t>(source.width) + static_cast<std::size_t>(sx)];
            BYTE* p = data.data() + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * bytes;
            // At 32 bits, the fourth byte stays at the zero the vector started with.
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    }
    return CreateBitmap(cx, cy, 1, static_cast<UINT>(bits), data.data());
}

}  // namespace

extern "C" {

// The same as LoadImageW for a bitmap at its own size with no flags.
HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) { return static_cast<HBITMAP>(LoadImageW(instance, name, IMAGE_BITMAP, 0, 0, 0)); }

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
    if (type == IMAGE_ICON) return platform::ui::LoadIconImage(instance, name, cx, cy, flags);
    if (type == IMAGE_CURSOR) return LoadCursorW(instance, name);
    // Only registered bitmap resources are served. A type other than IMAGE_BITMAP, a file load, or
    // a negative size fails with ERROR_INVALID_PARAMETER.
    if (type != IMAGE_BITMAP || (flags & LR_LOADFROMFILE) || cx < 0 || cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const platform::BitmapResource* bitmap = platform::FindBitmapResource(instance, name);
    if (!bitmap) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return MakeBitmap(*bitmap, cx, cy);
}

}  // extern "C"
