#pragma once

namespace platform::ui {

// From the first call on, SIGTERM and SIGINT end the program as the end of a desktop session
// ends a program: the calling thread (the program's main thread) gets WM_QUIT. See
// StartDisplayDriver. Later calls do nothing.
void EndProgramOnSignals();

}  // namespace platform::ui
