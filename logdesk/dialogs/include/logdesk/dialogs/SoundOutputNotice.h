#pragma once
// A machine without a sound output: the first play that finds none tells the reviewer, once for
// the whole run of the program, and every later play goes on without sound and without a word,
// since titling, the lists and the day view need none.
#include <string>

#include "logdesk/model/DomainValues.h"
#include "winuser.h"

namespace logdesk {

// Shows `text` in a warning box owned by `owner` the first time it is called; later calls show
// nothing. Returns whether it showed the box.
bool TellNoSoundOutputOnce(HWND owner, const std::u16string& text);

}  // namespace logdesk
