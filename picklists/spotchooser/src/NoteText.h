#pragma once
// Account notes travel with bare line feeds; multi-line edits want carriage return + line feed.
#include <string>

#include "picklists/common/DialogText.h"
#include "winuser.h"

namespace spotchooser {

using picklists::NoteForEdit;

// The whole text of a window.
std::u16string WindowText(HWND window);

}  // namespace spotchooser
