// Image lists: images of one size cut from bitmaps, each kept as its own ARGB surface whose
// transparent pixels are the masked ones.
#include "image_list.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "gdi.h"
#include "icon_resource.h"

namespace platform::ui {
namespace {

using Surface = std::shared_ptr<cairo_surface_t>;

// One list holds the fixed image size that every entry has and the creation flags; ILC_MASK
// decides whether added bitmaps get transparent pixels. It also keeps the stored grow count and
// the images as shared surfaces, so a surface being drawn outlives a replace or destroy.
struct ImageList {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    int grow = 0;
    std::vector<Surface> images;
};

// All lists by handle value under one mutex. Handles start at 0x70000 and step by 4.
struct Lists {
    std::mutex lock;
    std::map<std::uintptr_t, std::shared_ptr<ImageList>> byHandle;
    std::uintptr_t next = 0x70000;
};
// Allocated once and never deleted, so it stays usable during static destruction.
Lists& TheLists() {
    static auto* l = new Lists;
    return *l;
}

// The shared pointer keeps the list alive for the caller after ImageList_Destroy erases its
// handle.
std::shared_ptr<ImageList> Find(HIMAGELIST handle) {
    auto& l = TheLists();
    std::lock_guard lock(l.lock);
    auto it = l.byHandle.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == l.byHandle.end() ? nullptr : it->second;
}

// The surface is destroyed when its last shared owner goes.
Surface NewSurface(int cx, int cy) {
    return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cx, cy), cairo_surface_destroy);
}

// 0x00RRGGBB as the bitmap surfaces hold it.
std::uint32_t PixelOf(COLORREF c) { return (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) | GetBValue(c); }

// Cuts `bitmap` into images; a pixel is transparent when the list is masked and `transparent`
// says so for it (its colour, and the mask bitmap's pixel at the same place or 0).
template <class Transparent>
int AddCut(HIMAGELIST handle, HBITMAP bitmap, Transparent transparent, const Bitmap* mask) {
    auto list = Find(handle);
    auto source = GdiAs<Bitmap>(bitmap);
    // A bitmap narrower than one image is refused. Wider ones yield width / cx images and drop the
    // leftover columns: 100 pixels at cx 16 give 6 images and lose 4 columns.
    if (!list || !source || source->width < list->cx) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    int count = source->width / list->cx;
    bool masked = (list->flags & ILC_MASK) != 0;
    // Flushing before reading the pixel data makes any pending cairo drawing land in it.
    cairo_surface_flush(source->surface);
    const auto* src = cairo_image_surface_get_data(source->surface);
    int srcStride = cairo_image_surface_get_stride(source->surface);
    const unsigned char* maskData = nullptr;
    int maskStride = 0;
    if (mask) {
        cairo_surface_flush(mask->surface);
        maskData = cairo_image_surface_get_data(mask->surface);
        maskStride = cairo_image_surface_get_stride(mask->surface);
    }
    // Pixels are cut without the list lock. The lock is taken only to append, so the new images
    // get consecutive indices.
    std::vector<Surface> cut;
    for (int i = 0; i < count; ++i) {
        Surface image = NewSurface(list->cx, list->cy);
        auto* dst = cairo_image_surface_get_data(image.get());
        int dstStride = cairo_image_surface_get_stride(image.get());
        // Only rows the bitmap has are written. A bitmap shorter than cy leaves the remaining rows
        // of each image as they were created, and rows below cy are ignored.
        for (int y = 0; y < std::min(list->cy, source->height); ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(src + y * srcStride);
            auto* out = reinterpret_cast<std::uint32_t*>(dst + y * dstStride);
            for (int x = 0; x < list->cx; ++x) {
                int sx = i * list->cx + x;
                // The bitmap surfaces are RGB24, so the top byte carries nothing and is dropped
                // before comparing.
                std::uint32_t pixel = row[sx] & 0xFFFFFF;
                std::uint32_t maskPixel = 0;
                // Mask pixels outside the mask bitmap count as 0.
                if (maskData && sx < mask->width && y < mask->height)
                    maskPixel = reinterpret_cast<const std::uint32_t*>(maskData + y * maskStride)[sx] & 0xFFFFFF;
                // Transparent pixels become 0, which is fully transparent in premultiplied ARGB,
                // and every other pixel is opaque. An unmasked list makes them all opaque.
                out[x] = masked && transparent(pixel, maskPixel) ? 0u : (0xFF000000u | pixel);
            }
        }
        cairo_surface_mark_dirty(image.get());
        cut.push_back(std::move(image));
    }
    auto& l = TheLists();
    std::lock_guard lock(l.lock);
    // The returned index is that of the first new image, which equals the count before the append.
    int first = static_cast<int>(list->images.size());
    list->images.insert(list->images.end(), cut.begin(), cut.end());
    return first;
}

// The icon's picture nearest the size (exact, else the smallest larger, else the largest), scaled
// to cx x cy with its transparency.
Surface IconSurface(HICON icon, int cx, int cy) {
    std::vector<platform::IconImage> pictures = platform::IconImages(icon);
    const platform::IconImage* best = nullptr;
    auto rank = [&](const platform::IconImage& p) {
        long long area = static_cast<long long>(p.width) * p.height;
        // An exact size ranks -1, below any area, so it always wins. Otherwise the order is the
        // one icons use: the smallest picture at least as large, else the largest smaller one.
        if (p.width == cx && p.height == cy) return -1LL;
        return p.width >= cx && p.height >= cy ? area : (1LL << 40) - area;
    };
    for (const auto& p : pictures)
        if (p.width > 0 && p.height > 0 && p.argb.size() == static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) &&
            (!best || rank(p) < rank(*best)))
            best = &p;
    if (!best) return nullptr;
    Surface picture = NewSurface(best->width, best->height);
    auto* data = cairo_image_surface_get_data(picture.get());
    int stride = cairo_image_surface_get_stride(picture.get());
    for (int y = 0; y < best->height; ++y)
        for (int x = 0; x < best->width; ++x) {
            std::uint32_t argb = best->argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(best->width) + static_cast<std::size_t>(x)];
            std::uint32_t a = argb >> 24;
            // Premultiplying rounds to nearest: red 255 at alpha 128 gives (32640 + 127) / 255 =
            // 128, and 1 at alpha 128 gives 1.
            auto premultiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            reinterpret_cast<std::uint32_t*>(data + y * stride)[x] =
                (a << 24) | (premultiply((argb >> 16) & 0xFF) << 16) | (premultiply((argb >> 8) & 0xFF) << 8) | premultiply(argb & 0xFF);
        }
    cairo_surface_mark_dirty(picture.get());
    Surface image = NewSurface(cx, cy);
    cairo_t* cr = cairo_create(image.get());
    // Scaling draws the chosen picture to exactly cx x cy: a 48x48 picture in a 16x16 list is
    // scaled by a third each way.
    cairo_scale(cr, static_cast<double>(cx) / best->width, static_cast<double>(cy) / best->height);
    cairo_set_source_surface(cr, picture.get(), 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);  // no fading at the edges
    cairo_paint(cr);
    cairo_destroy(cr);
    return image;
}

Surface ImageAt(HIMAGELIST handle, int index, int* cx = nullptr, int* cy = nullptr) {
    auto list = Find(handle);
    if (!list) return nullptr;
    auto& l = TheLists();
    std::lock_guard lock(l.lock);
    // The index is checked under the lock because the adds and ImageList_ReplaceIcon change the
    // vector.
    if (index < 0 || index >= static_cast<int>(list->images.size())) return nullptr;
    // The sizes are written only on success.
    if (cx) *cx = list->cx;
    if (cy) *cy = list->cy;
    return list->images[static_cast<std::size_t>(index)];
}

}  // namespace

bool IsImageList(HIMAGELIST list) { return Find(list) != nullptr; }

bool DrawListImage(cairo_t* cr, HIMAGELIST list, int index, double x, double y) {
    int cx = 0, cy = 0;
    Surface image = ImageAt(list, index, &cx, &cy);
    if (!image || !cr) return false;
    cairo_save(cr);
    // The clip keeps painting inside the image box. Alpha blending leaves the destination showing
    // under transparent pixels.
    cairo_rectangle(cr, x, y, cx, cy);
    cairo_clip(cr);
    cairo_set_source_surface(cr, image.get(), x, y);
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
}

}  // namespace platform::ui

using namespace platform::ui;

extern "C" {

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
    // Sizes must be 1 to 4096 and the counts non-negative; anything else fails with
    // ERROR_INVALID_PARAMETER.
    if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096 || initial < 0 || grow < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto list = std::make_shared<ImageList>();
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    list->grow = grow;
    // The reservation is capped at 1024 entries, so a huge initial count costs no large
    // allocation; the vector grows past it as needed.
    list->images.reserve(static_cast<std::size_t>(std::min(initial, 1024)));
    auto& l = TheLists();
    std::lock_guard lock(l.lock);
    auto h = l.next;
    l.next += 4;
    l.byHandle[h] = std::move(list);
    return reinterpret_cast<HIMAGELIST>(h);
}

BOOL ImageList_Destroy(HIMAGELIST list) {
    auto& l = TheLists();
    std::lock_guard lock(l.lock);
    // Erasing drops only the table's reference; lists and surfaces already fetched by callers
    // remain valid.
    return l.byHandle.erase(reinterpret_cast<std::uintptr_t>(list)) ? TRUE : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST handle) {
    auto list = Find(handle);
    // Unknown handles report 0 images.
    if (!list) return 0;
    auto& l = TheLists();
    std::lock_guard lock(l.lock);
    return static_cast<int>(list->images.size());
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy) {
    auto list = Find(handle);
    // Both out pointers are required. cx and cy never change after creation, so they are read
    // without the lock.
    if (!list || !cx || !cy) return FALSE;
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
    // A missing or non-bitmap mask handle gives no mask, so every pixel stays opaque even in a
    // masked list.
    auto maskBitmap = mask ? GdiAs<Bitmap>(mask) : nullptr;
    // The mask bitmap's white pixels are the transparent ones.
    return AddCut(list, image, [](std::uint32_t, std::uint32_t m) { return m != 0; }, maskBitmap.get());
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) {
    // The key colour is converted to the surfaces' layout so that pixels compare directly.
    std::uint32_t key = PixelOf(mask);
    return AddCut(list, image, [key](std::uint32_t pixel, std::uint32_t) { return pixel == key; }, nullptr);
}

int ImageList_ReplaceIcon(HIMAGELIST handle, int index, HICON icon) {
    auto list = Find(handle);
    if (!list || !icon) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    // The icon is rendered at the list's size before the lock is taken.
    Surface image = IconSurface(icon, list->cx, list->cy);
    if (!image) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    auto& l = TheLists();
    std::lock_guard lock(l.lock);
    // Index -1 appends and returns the new image's index.
    if (index == -1) {
        list->images.push_back(std::move(image));
        return static_cast<int>(list->images.size()) - 1;
    }
    // Other out-of-range indices fail without setting the last error.
    if (index < 0 || index >= static_cast<int>(list->images.size())) return -1;
    list->images[static_cast<std::size_t>(index)] = std::move(image);
    return index;
}

BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF background, COLORREF,
                      UINT style) {
    DeviceContext* d = FindDC(dc);
    int cx = 0, cy = 0;
    Surface image = ImageAt(list, index, &cx, &cy);
    if (!d || !image) return FALSE;
    // A positive dx or dy sets only the clip and the background box. The image is painted at its
    // own size, so a larger box shows background around it and a smaller one crops it.
    int width = dx > 0 ? dx : cx, height = dy > 0 ? dy : cy;
    cairo_save(d->cr);
    cairo_rectangle(d->cr, x, y, width, height);
    cairo_clip(d->cr);
    // The list's own background is CLR_NONE, so only a colour given here fills behind the image.
    if (!(style & ILD_TRANSPARENT) && background != CLR_NONE && background != CLR_DEFAULT)
        FillRectColor(d->cr, RECT{x, y, x + width, y + height}, background);
    cairo_set_source_surface(d->cr, image.get(), x, y);
    cairo_paint(d->cr);
    cairo_restore(d->cr);
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
    // CLR_DEFAULT as the background means nothing is filled behind the image.
    return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

HIMAGELIST ImageList_LoadImageW(HINSTANCE instance, LPCWSTR name, int cx, int grow, COLORREF mask, UINT type, UINT flags) {
    // Only bitmap lists with a positive image width are made.
    if (type != IMAGE_BITMAP || cx <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(instance, name, IMAGE_BITMAP, 0, 0, flags));
    if (!bitmap) return nullptr;
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    HIMAGELIST list = nullptr;
    // The list is as tall as the bitmap and reserves one slot per whole image width.
    if (info.bmWidth >= cx) {
        // A mask colour of CLR_NONE makes an unmasked list whose images are all opaque.
        list = ImageList_Create(cx, info.bmHeight, ILC_COLORDDB | (mask != CLR_NONE ? ILC_MASK : 0), info.bmWidth / cx, grow);
        int added = mask != CLR_NONE ? ImageList_AddMasked(list, bitmap, mask) : ImageList_Add(list, bitmap, nullptr);
        // A failed add destroys the list and returns nullptr. This includes a list that
        // ImageList_Create refused, such as one for a bitmap taller than 4096, where the add sees
        // a null handle.
        if (added < 0) {
            ImageList_Destroy(list);
            list = nullptr;
        }
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);  // narrower than one image
    }
    // The images hold their own copies of the pixels, so the bitmap is deleted on every path after
    // it loads.
    DeleteObject(bitmap);
    return list;
}

}  // extern "C"
