// Icons: resources with ARGB pictures, HICON objects, and drawing them onto a DC.
#include "icons.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "../core/resource_lookup.h"
#include "dialog_template.h"
#include "gdi.h"
#include "stock_icons.h"
#include "utf.h"

#ifndef LR_DEFAULTSIZE
#define LR_DEFAULTSIZE 0x00000040
#endif
#ifndef LR_SHARED
#define LR_SHARED 0x00008000
#endif
#ifndef ERROR_INVALID_ICON_HANDLE
#define ERROR_INVALID_ICON_HANDLE 1402L
#endif

namespace platform::ui {
namespace {

struct IconObject {
    std::vector<IconImage> images;
    int width = 0;
    int height = 0;
    bool shared = false;
};

// A registered icon resource: its pictures, and the shared handle made for it on the first load.
// The handle is nullptr until then, and again after RegisterIcon replaces the entry.
struct ResourceIcon {
    std::vector<IconImage> images;
    HICON sharedHandle = nullptr;
};

// All icon state under one mutex: live handles, registered resources keyed by (module, id), and
// the shared handles of stock icons by id. Handles are a counter stepped by 4 before use, so the
// first one is 0x50004.
struct IconTable {
    std::mutex lock;
    std::uintptr_t next = 0x50000;
    std::map<HICON, std::shared_ptr<const IconObject>> icons;
    std::map<std::pair<HINSTANCE, int>, ResourceIcon> resources;
    std::map<int, HICON> stock;
};
// Allocated once and never deleted, so the table stays usable while static objects are being
// destroyed.
IconTable& Table() {
    static auto* t = new IconTable;
    return *t;
}

// Called with the table locked.
HICON Insert(IconTable& t, std::shared_ptr<const IconObject> icon) {
    t.next += 4;
    auto h = reinterpret_cast<HICON>(t.next);
    t.icons[h] = std::move(icon);
    return h;
}

// The lock is held only for the lookup. The returned shared pointer keeps the icon alive even if
// DestroyIcon removes the handle meanwhile.
std::shared_ptr<const IconObject> Find(HICON icon) {
    auto& t = Table();
    std::lock_guard lock(t.lock);
    auto it = t.icons.find(icon);
    return it == t.icons.end() ? nullptr : it->second;
}

// A picture set is usable only when it is non-empty and every picture is 1 to 256 pixels each way
// with exactly width*height ARGB values.
bool ValidPictures(const std::vector<IconImage>& images) {
    if (images.empty()) return false;
    return std::all_of(images.begin(), images.end(), [](const IconImage& i) {
        return i.width > 0 && i.height > 0 && i.width <= 256 && i.height <= 256 &&
               i.argb.size() == static_cast<std::size_t>(i.width) * static_cast<std::size_t>(i.height);
    });
}

// The id a resource name stands for: MAKEINTRESOURCE(id) or the text "#id"; -1 for other names.
int ResourceId(LPCWSTR name) {
    if (!name) return -1;
    if (IS_INTRESOURCE(name)) return static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
    // A '#' with no digits after it is not an id.
    if (name[0] != u'#' || name[1] == 0) return -1;
    int id = 0;
    for (LPCWSTR p = name + 1; *p; ++p) {
        // Testing id before each multiplication keeps it within int range: it is at most 0xFFFF
        // there, so the next step gives at most 655359. "#70000" gets through the loop and fails
        // the final test.
        if (*p < u'0' || *p > u'9' || id > 0xFFFF) return -1;
        id = id * 10 + (*p - u'0');
    }
    return id <= 0xFFFF ? id : -1;
}

// Stock icons are the ids in this range with no module; their pictures come from
// StockIconPictures, not from the resource table.
bool IsStockIcon(HINSTANCE instance, int id) { return !instance && id >= 32512 && id <= 32518; }

// The picture closest to the size asked for: the exact size, else the smallest larger one,
// else the largest.
const IconImage& PictureFor(const IconObject& icon, int width, int height) {
    const IconImage* best = &icon.images.front();
    // Lower scores win. An exact match scores 0, a picture at least as large each way scores its
    // area, and a smaller one scores 2^40 minus its area, so the largest of those wins. Asking
    // 32x32 among 16x16, 48x48 and 64x64 picks 48x48 (2304); asking 128x128 among 16x16 and 48x48
    // picks 48x48. A picture larger one way but smaller the other counts as smaller.
    auto score = [&](const IconImage& i) {
        if (i.width == width && i.height == height) return 0LL;
        long long area = static_cast<long long>(i.width) * i.height;
        if (i.width >= width && i.height >= height) return area;
        return (1LL << 40) - area;
    };
    // The strict comparison keeps the first of equally scored pictures.
    for (const auto& i : icon.images)
        if (score(i) < score(*best)) best = &i;
    return *best;
}

// With the table locked: the shared handle of a registered icon, made on first use.
HICON SharedIcon(IconTable& t, HINSTANCE instance, int id) {
    if (IsStockIcon(instance, id)) {
        HICON& h = t.stock[id];
        // Stock icons report 32x32 whatever pictures StockIconPictures returns.
        if (!h) h = Insert(t, std::make_shared<IconObject>(IconObject{StockIconPictures(id), 32, 32, true}));
        return h;
    }
    auto it = FindResourceEntry(t.resources, instance, id);
    if (it == t.resources.end()) return nullptr;
    if (!it->second.sharedHandle) {
        // Resource icons report the system icon width for both dimensions.
        int size = GetSystemMetrics(SM_CXICON);
        auto icon = std::make_shared<IconObject>(IconObject{it->second.images, size, size, true});
        it->second.sharedHandle = Insert(t, std::move(icon));
    }
    return it->second.sharedHandle;
}

}  // namespace

HICON LoadIconImage(HINSTANCE instance, LPCWSTR name, int cx, int cy, UINT flags) {
    int id = ResourceId(name);
    auto& t = Table();
    std::lock_guard lock(t.lock);
    // Names that are not ids fail the same way as ids with no registered resource.
    HICON shared = id < 0 ? nullptr : SharedIcon(t, instance, id);
    if (!shared) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    if (flags & LR_SHARED) return shared;
    // A non-shared load copies the pictures into a new object and leaves the shared one as it is.
    const IconObject& source = *t.icons.at(shared);
    auto icon = std::make_shared<IconObject>(IconObject{source.images, cx, cy, false});
    // With a size of 0 and no LR_DEFAULTSIZE, the size is the first registered picture's, whatever
    // the closest match would be.
    if (cx <= 0) icon->width = (flags & LR_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : source.images.front().width;
    if (cy <= 0) icon->height = (flags & LR_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : source.images.front().height;
    return Insert(t, std::move(icon));
}

bool IconSize(HICON icon, int* width, int* height) {
    auto found = Find(icon);
    if (!found) return false;
    if (width) *width = found->width;
    if (height) *height = found->height;
    return true;
}

cairo_surface_t* IconSurface(const platform::IconImage& picture, bool useMask, bool useImage) {
    // Cairo wants premultiplied alpha.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int row = 0; row < picture.height; ++row) {
        auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
        for (int col = 0; col < picture.width; ++col) {
            std::uint32_t p = picture.argb[static_cast<std::size_t>(row) * picture.width + col];
            // Without the mask every pixel is opaque. Without the image the colour channels are 0,
            // so only the alpha shape shows, in black.
            std::uint32_t a = useMask ? p >> 24 : 255;
            std::uint32_t r = useImage ? (p >> 16) & 0xFF : 0, g = useImage ? (p >> 8) & 0xFF : 0, b = useImage ? p & 0xFF : 0;
            // Premultiplying truncates: 0x80FF0000 gives a = 128 and red 255 * 128 / 255 = 128, so
            // 0x80800000.
            out[col] = (a << 24) | ((r * a / 255) << 16) | ((g * a / 255) << 8) | (b * a / 255);
        }
    }
    // Tells cairo that the pixel data was written directly.
    cairo_surface_mark_dirty(surface);
    return surface;
}

}  // namespace platform::ui

namespace platform {

bool RegisterIcon(HINSTANCE module, int id, std::vector<IconImage> images) {
    // An invalid picture set is refused and leaves any earlier registration in place.
    if (!ui::ValidPictures(images)) return false;
    auto& t = ui::Table();
    std::lock_guard lock(t.lock);
    // Replacing an entry drops its shared handle, so the next load makes a new one. The old handle
    // stays in the icon table, because shared icons are never erased.
    t.resources[{module, id}] = ui::ResourceIcon{std::move(images), nullptr};
    return true;
}

void RegisterIcon(HINSTANCE module, int id) { RegisterIcon(module, id, ui::PlainPictures()); }

std::vector<IconImage> IconImages(HICON icon) {
    auto found = ui::Find(icon);
    // Unknown handles give an empty list.
    return found ? found->images : std::vector<IconImage>{};
}

}  // namespace platform

using namespace platform::ui;

extern "C" {

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) { return LoadIconImage(instance, name, 0, 0, LR_SHARED); }

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    // Integer ids pass through unchanged; string names are read as UTF-8.
    if (IS_INTRESOURCE(name)) return LoadIconW(instance, reinterpret_cast<LPCWSTR>(name));
    std::u16string wide = platform::Utf8ToUtf16(name);
    return LoadIconW(instance, wide.c_str());
}

HICON CopyIcon(HICON icon) {
    auto found = Find(icon);
    if (!found) {
        SetLastError(ERROR_INVALID_ICON_HANDLE);
        return nullptr;
    }
    // A copy of a shared icon is an ordinary icon, which DestroyIcon does remove. Find and Insert
    // each take the lock separately.
    auto copy = std::make_shared<IconObject>(*found);
    copy->shared = false;
    auto& t = Table();
    std::lock_guard lock(t.lock);
    return Insert(t, std::move(copy));
}

BOOL DestroyIcon(HICON icon) {
    auto& t = Table();
    std::lock_guard lock(t.lock);
    auto it = t.icons.find(icon);
    if (it == t.icons.end()) {
        SetLastError(ERROR_INVALID_ICON_HANDLE);
        return FALSE;
    }
    // Shared icons belong to the resource tables and outlive every caller.
    if (!it->second->shared) t.icons.erase(it);
    return TRUE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH flicker, UINT flags) {
    DeviceContext* d = FindDC(dc);
    auto found = Find(icon);
    if (!d || !found) return FALSE;
    // DI_DEFAULTSIZE picks the system icon size; otherwise the icon's own reported size is used.
    if (width <= 0) width = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : found->width;
    if (height <= 0) height = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : found->height;
    // The chosen picture is then scaled to the requested box.
    const platform::IconImage& picture = PictureFor(*found, width, height);

    // DI_IMAGE alone ignores the transparency, DI_MASK alone shows only the shape in black.
    cairo_surface_t* surface = IconSurface(picture, (flags & DI_MASK) != 0, (flags & DI_IMAGE) != 0);

    cairo_save(d->cr);
    // A hollow or unknown flicker brush fills nothing; a solid one fills the whole box under the
    // icon.
    if (flicker) {
        if (auto brush = GdiAs<Brush>(flicker); brush && !brush->hollow) FillRectColor(d->cr, RECT{x, y, x + width, y + height}, brush->color);
    }
    cairo_rectangle(d->cr, x, y, width, height);
    cairo_clip(d->cr);
    cairo_translate(d->cr, x, y);
    // The scale maps the picture's pixels onto width x height: a 16x16 picture drawn at 32x32 gets
    // a factor of 2 each way.
    cairo_scale(d->cr, static_cast<double>(width) / picture.width, static_cast<double>(height) / picture.height);
    cairo_set_source_surface(d->cr, surface, 0, 0);
    // Unscaled pictures use nearest sampling so pixels stay sharp; scaled ones use the smoother
    // filter.
    cairo_pattern_set_filter(cairo_get_source(d->cr),
                             width == picture.width && height == picture.height ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_paint(d->cr);
    // Restoring undoes the clip, translation, scale and source, leaving the DC's cairo state as it
    // was before.
    cairo_restore(d->cr);
    cairo_surface_destroy(surface);
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    // DI_DEFAULTSIZE with sizes of 0 draws at the system icon size, with both mask and image.
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_COMPAT | DI_DEFAULTSIZE);
}

}  // extern "C"
