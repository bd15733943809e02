#pragma once
// The owner-drawn Keep and Change buttons of the pick-list dialogs in prompt mode: a yellow
// rounded button with a black border, red caption, and a dotted grey inner frame while focused.
#include "winuser.h"

namespace picklists {

void DrawPromptButton(const DRAWITEMSTRUCT& item);

// A dialog's WM_DRAWITEM: draws the item when it is one of the two prompt buttons and leaves any
// other item unhandled.
LRESULT DrawPromptButtonItem(LPARAM lParam, int keepId, int changeId, BOOL& handled);

}  // namespace picklists
