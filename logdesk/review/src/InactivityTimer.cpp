/*
 * Measures active working time and watches for inactivity. ProductivityStopwatch keeps a run of
 * time that is split by pauses: it adds up only the stretches spent running, and records when the
 * run began and when it ended. InactivityTimer owns one such stopwatch and drives a Windows timer
 * on its window. SetSeconds must set a nonzero period before Arm has any effect. Restart pushes
 * the deadline back while the timer is armed. When the deadline passes, OnTimer pauses the
 * stopwatch, shows a modal prompt, and then resumes counting.
 */
#include "logdesk/review/InactivityTimer.h"

#include <algorithm>

#include "afxwin.h"

namespace logdesk {

// Begins a new run. start_ and runningSince_ share one instant, so the first stretch is measured
// from the start itself, and any earlier total or end time is discarded.
void ProductivityStopwatch::Start() {
    const COleDateTime now = COleDateTime::GetCurrentTime();
    start_ = now;
    end_ = COleDateTime(0.0);
    runningSince_ = now;
    accumulated_ = COleDateTimeSpan(0.0);
    state_ = kRunning;
}

void ProductivityStopwatch::Pause() {
    if (state_ != kRunning) return;
    // Adds only the stretch since the last Start or Resume. runningSince_ is zeroed while paused,
    // so it never holds a stale start.
    accumulated_ += COleDateTime::GetCurrentTime() - runningSince_;
    runningSince_ = COleDateTime(0.0);
    state_ = kPaused;
}

void ProductivityStopwatch::Resume() {
    if (state_ != kPaused) return;
    runningSince_ = COleDateTime::GetCurrentTime();
    state_ = kRunning;
}

void ProductivityStopwatch::Stop() {
    // Going through Pause makes a run that is stopped while running count its last stretch. From
    // any other state than running or paused, Stop changes nothing.
    if (state_ == kRunning) Pause();
    if (state_ == kPaused) {
        state_ = kStopped;
        end_ = COleDateTime::GetCurrentTime();
    }
}

void InactivityTimer::SetSeconds(int seconds) {
    // The timer takes a 31-bit period; seconds * 1000 must neither overflow nor go negative.
    constexpr long long kLongest = 0x7FFFFFFF;
    // For example, 90 gives 90000 ms, and 3,000,000 gives 3e9, which is clamped to 2147483647.
    // Zero or a negative number gives 0, which Arm, Disarm and StopMeasuring treat as the timer
    // being switched off.
    period_ = seconds <= 0 ? 0 : static_cast<UINT>(std::min<long long>(seconds * 1000LL, kLongest));
}

void InactivityTimer::StopMeasuring() {
    if (period_ != 0) {
        if (window_) ::KillTimer(window_, kTimerId);
        armed_ = false;
    }
    stopwatch_.Stop();
}

void InactivityTimer::Arm() {
    // Arms only with a period, a running stopwatch and a window, so a paused or stopped run never
    // raises the prompt.
    if (period_ == 0 || stopwatch_.GetState() != ProductivityStopwatch::kRunning || !window_) return;
    ::SetTimer(window_, kTimerId, period_, nullptr);
    armed_ = true;
}

void InactivityTimer::Disarm() {
    if (period_ == 0) return;
    if (window_) ::KillTimer(window_, kTimerId);
    armed_ = false;
}

void InactivityTimer::Restart() {
    // Only an armed timer is restarted. Killing and setting it again starts the countdown over
    // from the full period.
    if (!armed_ || !window_) return;
    ::KillTimer(window_, kTimerId);
    ::SetTimer(window_, kTimerId, period_, nullptr);
}

void InactivityTimer::OnTimer(UINT_PTR id) {
    // A tick already queued while the prompt is open is ignored.
    if (id != kTimerId || prompting_ || !window_) return;
    ::KillTimer(window_, kTimerId);
    // Pausing before the prompt keeps the time spent waiting for OK out of the measured total.
    stopwatch_.Pause();
    prompting_ = true;
    // The message box runs its own message loop until OK is pressed, so timer messages can still
    // arrive and re-enter OnTimer. That is why prompting_ is set around the box.
    AfxMessageBox(u"Press OK to resume use of Logdesk.\r\n", MB_OK | MB_ICONINFORMATION);
    prompting_ = false;
    stopwatch_.Resume();
    // A Disarm while the prompt was open holds.
    if (armed_) ::SetTimer(window_, kTimerId, period_, nullptr);
}

}  // namespace logdesk
