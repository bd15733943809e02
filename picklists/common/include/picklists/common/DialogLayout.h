#pragma once
// What the resizable pick-list dialogs share: the minimum size fixed at the first ask, and moving or
// growing a control by the change of the client size.
#include "winuser.h"

namespace picklists {

inline bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The first ask stores the window rectangle; its size is the minimum from then on.
void KeepMinimumTrackSize(HWND dialog, RECT& firstWindowRect, MINMAXINFO& info);

// The change (dx, dy) of the dialog's client size since the size kept in previousClient, which
// then becomes the current one; false while no size was kept yet.
bool TakeClientSizeChange(HWND dialog, RECT& previousClient, int& dx, int& dy);

// Moves a child by (dx, dy) and grows it by (dw, dh), in its parent's client coordinates.
void MoveChild(HWND parent, HWND child, int dx, int dw, int dh, int dy = 0);

}  // namespace picklists
