#pragma once
// Account notes travel with bare line feeds; multi-line edits want carriage return + line feed.
#include <string>

#include "winuser.h"

namespace spotchooser {

// Every bare line feed becomes CR LF; one already preceded by CR stays, so a note that went
// through an edit once does not gain a carriage return each time it is shown again.
std::u16string NoteForEdit(const std::u16string& note);

// The whole text of a window.
std::u16string WindowText(HWND window);

}  // namespace spotchooser
