#pragma once
// Icons declared in C++ from a program's resource tables, the way dialog templates and strings
// are (dialog_template.h): register them once when the module loads, then LoadIcon,
// LoadImage(IMAGE_ICON) and CWinApp::LoadIcon find them by module and id (falling back to every
// registered module). An icon holds one picture per size (32 x 32 and 16 x 16 are the usual
// ones); drawing at another size scales the nearest larger picture.

#include <cstdint>
#include <vector>

#include "winuser.h"

namespace platform {

struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;  // 0xAARRGGBB, row by row, top row first; alpha 0 is transparent
};

// Registers the icon's pictures. Pictures whose pixel count does not match their size, or an
// empty list, are refused with false (nothing registered).
PLATFORM_API bool RegisterIcon(HINSTANCE module, int id, std::vector<IconImage> images);

// The pictures of an icon handle (for the display driver and tests); empty for no icon.
PLATFORM_API std::vector<IconImage> IconImages(HICON icon);

}  // namespace platform
