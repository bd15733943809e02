#include "picklists/common/DialogLayout.h"

namespace picklists {

void KeepMinimumTrackSize(HWND dialog, RECT& firstWindowRect, MINMAXINFO& info) {
    if (IsEmptyRect(firstWindowRect)) GetWindowRect(dialog, &firstWindowRect);
    info.ptMinTrackSize.x = firstWindowRect.right - firstWindowRect.left;
    info.ptMinTrackSize.y = firstWindowRect.bottom - firstWindowRect.top;
}

void MoveChild(HWND parent, HWND child, int dx, int dw, int dh, int dy) {
    RECT r;
    GetWindowRect(child, &r);
    POINT topLeft{r.left, r.top};
    ScreenToClient(parent, &topLeft);
    MoveWindow(child, topLeft.x + dx, topLeft.y + dy, r.right - r.left + dw, r.bottom - r.top + dh, TRUE);
}

}  // namespace picklists
