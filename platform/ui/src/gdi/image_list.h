#pragma once
// Image lists drawn straight onto a cairo context (the controls' painting).
#include <cairo.h>

#include "commctrl.h"

namespace platform::ui {

// Draws image `index` with its top-left corner at (x, y); false when the list or image is not
// there. Masked pixels are left as they are.
bool DrawListImage(cairo_t* cr, HIMAGELIST list, int index, double x, double y);
bool IsImageList(HIMAGELIST list);

}  // namespace platform::ui
