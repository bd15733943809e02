#include "pointer_shape.h"

#include "../core/queue.h"

namespace platform::ui {

namespace {

// The thread set the wait cursor and is busy: one waiting for input (a message box's answer)
// would show the window's own cursor.
bool ThreadWaits(DWORD thread) {
    auto q = QueueOfThread(thread);
    return q && q->cursor.load() == LoadCursorW(nullptr, IDC_WAIT) && !q->awaitingInput.load();
}

}  // namespace

void PointerShape::Follow(HWND under) {
    if (!under) return;
    const bool busy = ThreadWaits(GetWindowThreadProcessId(under, nullptr));
    if (busy == showingBusy_) return;
    if (busy && !busy_) busy_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
    // A desktop without a busy cursor keeps its own.
    if (busy && !busy_) return;
    SDL_SetCursor(busy ? busy_ : SDL_GetDefaultCursor());
    showingBusy_ = busy;
}

void PointerShape::Release() {
    if (busy_) SDL_FreeCursor(busy_);
    busy_ = nullptr;
    showingBusy_ = false;
}

}  // namespace platform::ui
