// Pictures a window's thread hands the display: those the display asks for, and those it paints
// of its own accord (UpdateWindow), which reach the screen while the thread goes on to a long call.
#include "window_pictures.h"

#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "../core/internal.h"
#include "../gdi/gdi.h"
#include "../non_client/non_client.h"

namespace platform::ui {

void PaintInvalidTree(HWND hwnd);

namespace {

struct Mailboxes {
    std::mutex lock;
    bool taking = false;
    std::map<HWND, std::shared_ptr<PictureMailbox>> byWindow;
};
Mailboxes& TheMailboxes() {
    static auto* m = new Mailboxes;
    return *m;
}

// Set while this thread paints a picture: the windows painted for it are not handed on one by one.
thread_local bool t_painting = false;

}  // namespace

WindowPicture PaintPicture(HWND top) {
    const bool wasPainting = std::exchange(t_painting, true);
    WindowPicture picture;
    PaintInvalidTree(top);
    DrawFrame(top);
    t_painting = wasPainting;
    cairo_surface_t* surface = BackingSurface(top);
    cairo_surface_flush(surface);
    picture.width = cairo_image_surface_get_width(surface);
    picture.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(&picture.pixels[static_cast<std::size_t>(y) * picture.width], data + y * stride, picture.width * 4u);
    return picture;
}

std::shared_ptr<PictureMailbox> MailboxOf(HWND top) {
    auto& m = TheMailboxes();
    std::lock_guard lock(m.lock);
    if (!m.taking) return nullptr;
    auto& mailbox = m.byWindow[top];
    if (!mailbox) mailbox = std::make_shared<PictureMailbox>();
    return mailbox;
}

void TakePictures(bool take) {
    auto& m = TheMailboxes();
    std::lock_guard lock(m.lock);
    m.taking = take;
    if (!take) m.byWindow.clear();
}

void DropMailboxes(const std::function<bool(HWND)>& keep) {
    auto& m = TheMailboxes();
    std::lock_guard lock(m.lock);
    std::erase_if(m.byWindow, [&](const auto& entry) { return !keep(entry.first); });
}

// A window painted by its own thread is on the screen at once, as on the platform, and stays
// there while the thread is busy: the display would otherwise wait for the thread to answer.
void HandPaintedPictureToDisplay(HWND hwnd) {
    if (t_painting) return;
    HWND top = GetAncestor(hwnd, GA_ROOT);
    if (!top || GetWindowThreadProcessId(top, nullptr) != GetCurrentThreadId()) return;
    if (!IsWindowVisible(top) || IsIconic(top)) return;
    auto mailbox = MailboxOf(top);
    if (!mailbox) return;
    mailbox->DeliverOwn(PaintPicture(top));
    WakeDisplay();
}

}  // namespace platform::ui
