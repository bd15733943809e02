#pragma once
// The working time of a titling action leaves out the time the reviewer was away: a stopwatch
// that can pause, and an inactivity timer that pauses it and asks the reviewer to come back when
// nothing happened for "discovery_deadman_seconds" while a measurement runs and nothing plays.

#include "oledatetime.h"
#include "winuser.h"

namespace logdesk {

class ProductivityStopwatch {
public:
    enum State { kStopped = 0, kRunning = 1, kPaused = 2 };

    void Start();
    void Pause();
    void Resume();
    void Stop();
    COleDateTime StartTime() const { return start_; }
    // The start plus the running time alone.
    COleDateTime ActiveEnd() const { return start_ + accumulated_; }
    int GetState() const { return state_; }

private:
    COleDateTime start_;
    COleDateTime end_;
    COleDateTime runningSince_;
    COleDateTimeSpan accumulated_;
    int state_ = kStopped;
};

class InactivityTimer {
public:
    static constexpr UINT_PTR kTimerId = 1;

    void SetWindow(HWND window) { window_ = window; }
    // A negative count never arms; a period beyond the timer's range is clamped to it.
    void SetSeconds(int seconds);
    UINT PeriodMilliseconds() const { return period_; }

    void StartMeasuring() { stopwatch_.Start(); }
    void StopMeasuring();
    COleDateTime StartTime() const { return stopwatch_.StartTime(); }
    COleDateTime ActiveEnd() const { return stopwatch_.ActiveEnd(); }

    void Arm();
    void Disarm();
    void Restart();
    void OnTimer(UINT_PTR id);

    bool IsArmed() const { return armed_; }
    bool IsPrompting() const { return prompting_; }
    const ProductivityStopwatch& Stopwatch() const { return stopwatch_; }

private:
    HWND window_ = nullptr;
    ProductivityStopwatch stopwatch_;
    UINT period_ = 0;
    bool armed_ = false;
    bool prompting_ = false;
};

}  // namespace logdesk
