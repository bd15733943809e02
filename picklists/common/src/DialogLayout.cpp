/*
 * Keeps a resizable dialog's layout: the first window rectangle, cached in a caller-owned RECT,
 * becomes the minimum drag size, and each change of client size becomes a width and height delta
 * that MoveChild then applies to controls.
 */
#include "picklists/common/DialogLayout.h"

namespace picklists {

void KeepMinimumTrackSize(HWND dialog, RECT& firstWindowRect, MINMAXINFO& info) {
    if (IsEmptyRect(firstWindowRect)) GetWindowRect(dialog, &firstWindowRect);
    info.ptMinTrackSize.x = firstWindowRect.right - firstWindowRect.left;
    info.ptMinTrackSize.y = firstWindowRect.bottom - firstWindowRect.top;
}

bool TakeClientSizeChange(HWND dialog, RECT& previousClient, int& dx, int& dy) {
    RECT client;
    GetClientRect(dialog, &client);
    const bool known = !IsEmptyRect(previousClient);
    // Until a first nonempty client rect has been stored, both deltas are 0 and false is returned,
    // so the first size message moves nothing.
    dx = known ? (client.right - client.left) - (previousClient.right - previousClient.left) : 0;
    dy = known ? (client.bottom - client.top) - (previousClient.bottom - previousClient.top) : 0;
    if (!IsEmptyRect(client)) previousClient = client;
    return known;
}

void MoveChild(HWND parent, HWND child, int dx, int dw, int dh, int dy) {
    RECT r;
    GetWindowRect(child, &r);
    POINT topLeft{r.left, r.top};
    ScreenToClient(parent, &topLeft);
    MoveWindow(child, topLeft.x + dx, topLeft.y + dy, r.right - r.left + dw, r.bottom - r.top + dh, TRUE);
}

}  // namespace picklists
