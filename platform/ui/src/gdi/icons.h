#pragma once
// Icon objects behind HICON: what LoadImage(IMAGE_ICON) and the static control use.
#include <cairo.h>

#include "icon_resource.h"

namespace platform::ui {

// An icon resource by module and name (an id or "#id") at the given size: 0,0 means the first
// picture's own size, or the system icon size with LR_DEFAULTSIZE. With LR_SHARED the answer is
// the shared icon LoadIcon gives. nullptr (ERROR_RESOURCE_NAME_NOT_FOUND) when there is none.
HICON LoadIconImage(HINSTANCE instance, LPCWSTR name, int cx, int cy, UINT flags);

// The icon's own size (what DrawIconEx uses for 0,0 without DI_DEFAULTSIZE).
bool IconSize(HICON icon, int* width, int* height);

// A picture of an icon as a cairo surface (the caller destroys it): with its transparency
// (`useMask`) and its colours (`useImage`), either alone as DrawIconEx's DI_MASK and DI_IMAGE.
cairo_surface_t* IconSurface(const platform::IconImage& picture, bool useMask, bool useImage);

}  // namespace platform::ui
