#pragma once
// The loop the layer's own modal states share (moving and sizing a window, the system menu, a
// press held on the close box): it takes the thread's messages while the state lasts, keeps what
// belongs to it and lets the rest go to its windows, so timers, paints and other threads' sends
// go on meanwhile.
#include <functional>

#include "winuser.h"

namespace platform::ui {

// Takes the thread's messages while `running()` holds and gives each to `take`, which answers
// whether the loop goes on. A quit message ends the loop and is posted again, so the loop around
// it (a dialog's, the program's) ends too.
void RunModalLoop(const std::function<bool()>& running, const std::function<bool(const MSG&)>& take);

// Lets a message the loop does not keep go to its window, as the thread's own loop would.
void PassOn(const MSG& msg);

}  // namespace platform::ui
