#pragma once
// The pictures of the system's stock icons (LoadIcon(nullptr, IDI_...)).
#include <vector>

#include "icon_resource.h"

namespace platform::ui {

// The error, question, warning and information icons are drawn here; the other stock ids get
// a plain framed square.
std::vector<IconImage> StockIconPictures(int id);

// A framed square in the application colour: the picture of an icon registered without pixels.
std::vector<IconImage> PlainPictures();

}  // namespace platform::ui
