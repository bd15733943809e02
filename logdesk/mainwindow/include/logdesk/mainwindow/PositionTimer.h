#pragma once
// The one-second position timer: while the day view plays it reports the playback position to
// the pick-list plug-ins.

#include <functional>

#include "logdesk/mainwindow/DayViewPlayback.h"
#include "winuser.h"

namespace logdesk {

class PositionTimer {
public:
    static constexpr UINT_PTR kTimerId = 3;

    // What a tick hands on: the region (-1 before the item, 0 inside, 1 after), the playback
    // point and the time within the item (a signed span in days). The plug-ins' puts are wired
    // here once the plug-ins exist; until then nothing receives it.
    using PositionFeed = std::function<void(int region, const COleDateTime& point, const COleDateTimeSpan& elementTime)>;

    void Attach(HWND window, CDayViewPlayback* playback, PositionFeed feed = {});
    void Start();
    void Stop();
    void OnTimer(UINT_PTR id);
    bool IsRunning() const { return running_; }

private:
    void Tick();

    HWND window_ = nullptr;
    CDayViewPlayback* playback_ = nullptr;
    PositionFeed feed_;
    bool running_ = false;
};

}  // namespace logdesk
