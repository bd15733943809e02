#pragma once
// The owner-drawn Keep and Change buttons of the pick-list dialogs in prompt mode: a yellow
// rounded button with a black border, red caption, and a dotted grey inner frame while focused.
#include "winuser.h"

namespace picklists {

void DrawPromptButton(const DRAWITEMSTRUCT& item);

}  // namespace picklists
