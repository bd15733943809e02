#pragma once
// A plain top-level window whose procedure records what it receives.
#include <functional>
#include <vector>

#include "winuser.h"

namespace uitest {

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Each window created here has its own log and an optional handler that runs first.
struct RecordingWindow {
    HWND hwnd = nullptr;
    std::vector<Received> log;
    std::function<bool(UINT, WPARAM, LPARAM, LRESULT&)> handler;

    RecordingWindow(HWND parent = nullptr, DWORD style = WS_OVERLAPPEDWINDOW);
    ~RecordingWindow();
    std::vector<UINT> Messages(UINT low, UINT high) const;
};

// Runs the thread's queue until it has nothing left (sent, posted, paint or due timers).
void Pump();
// The same as a modeless dialog's loop does: the dialog manager takes what is the dialog's.
void PumpDialog(HWND dialog);

}  // namespace uitest
