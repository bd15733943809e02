/*
 * Plays a day-view control's audio around one item, a time range on one station, and around the
 * wider day window that holds it. PlayItem stores the item's bounds and the station's start-point
 * and end-point seconds. Every play then goes through PlayFrom, which stops the current play,
 * stores the new range and asks the control to play it. A state value records which range is
 * playing: inside the item, before it, past it, or reaching into it. Pause, restart and skip read
 * that state to narrow the range back to the item when the point lands inside it. The window
 * bounds used by the Go jumps are set only by SetDayWindow, and a missing sound output is reported
 * through a callback rather than thrown.
 */
#include "logdesk/mainwindow/DayViewPlayback.h"

#include <algorithm>
#include <cmath>

#include "afxexcept.h"
#include "logdesk/model/DomainValues.h"

namespace logdesk {
namespace {

// A COleDateTimeSpan counts days, so seconds are divided by 86400; 30 seconds becomes 30/86400 of
// a day.
COleDateTimeSpan Seconds(double seconds) { return COleDateTimeSpan(seconds / 86400.0); }

// A span's seconds rounded to the nearest whole number, halves upward.
long WholeSeconds(const COleDateTimeSpan& span) {
    // Adding 0.5 before floor rounds halves up: 2.5 s gives floor(3.0) = 3, and 2.4 s gives
    // floor(2.9) = 2.
    return static_cast<long>(std::floor(static_cast<double>(span) * 86400.0 + 0.5));
}

}  // namespace

// MFC throws its exceptions as heap pointers that must be released with Delete(), so those are
// deleted; every other exception is dropped, and nothing escapes the noexcept boundary.
void SwallowExceptions(const std::function<void()>& call) noexcept {
    try {
        call();
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
}

// The station reader may be empty; PlayItem then uses zero for both start-point and end-point
// seconds.
CDayViewPlayback::CDayViewPlayback(DayViewControl* dayView, StationIntReader stationInt, bool titlingHearEndpoint)
    : dayView_(dayView), stationInt_(std::move(stationInt)), titlingHearEndpoint_(titlingHearEndpoint) {}

bool CDayViewPlayback::PlayItem(const COleDateTime& start, const COleDateTime& end, int station, bool listenToEnd) {
    itemStart_ = start;
    itemEnd_ = end;
    // Both bounds are forced to valid status whatever status the caller's values had, since every
    // later comparison and subtraction uses them.
    itemStart_.SetStatus(COleDateTime::valid);
    itemEnd_.SetStatus(COleDateTime::valid);
    station_ = station;
    state_ = kInsideItem;
    // Both per-station values are read once per item and kept until the next PlayItem, so the Go
    // jumps and StartPlay use the values of the item that is playing.
    startpointSeconds_ = stationInt_ ? stationInt_(_bstr_t(u"playback_startpoint_seconds"), station) : 0;
    endpointSeconds_ = stationInt_ ? stationInt_(_bstr_t(u"playback_endpoint_seconds"), station) : 0;
    // The end is passed before the start, matching StartPlay's parameter order.
    return StartPlay(true, listenToEnd, itemEnd_, itemStart_);
}

bool CDayViewPlayback::StartPlay(bool playNow, bool listenToEnd, const COleDateTime& end, const COleDateTime& start) {
    // With hearing the endpoint on and listenToEnd set, play starts that many seconds before the
    // end: end 10:00:00 with 20 endpoint seconds gives 09:59:40. Otherwise a zero date is passed
    // as the starting point.
    const COleDateTime from = (titlingHearEndpoint_ && listenToEnd) ? end - Seconds(endpointSeconds_) : COleDateTime(0.0);
    return PlayFrom(playNow, end, from, start);
}

bool CDayViewPlayback::PlayFrom(bool playNow, const COleDateTime& end, const COleDateTime& from,
                                const COleDateTime& start) {
    // The range fields are written before Play is called, so they hold the new range even when
    // Play fails.
    StopPlay();
    rangeStart_ = start;
    rangeEnd_ = end;
    try {
        dayView_->Play(station_, start, end, playNow ? 1 : 0, from);
    } catch (COleDispatchException* e) {
        // No sound output is no missing recording: the play is not made, and nobody is asked
        // whether to go on without the item's audio.
        if (e->m_scError != kNoSoundOutput) throw;
        // The description is copied before Delete() releases the exception object.
        const CStringW text = e->m_strDescription;
        e->Delete();
        if (noSoundOutput_) noSoundOutput_(text);
        return false;
    }
    return true;
}

void CDayViewPlayback::StopPlay() {
    SwallowExceptions([&] { dayView_->StopPlayback(); });
}

bool CDayViewPlayback::PausePlay() {
    // The value is taken before pausing, so the caller learns whether play was running before this
    // call.
    const bool wasPlaying = playing_;
    SwallowExceptions([&] {
        dayView_->PausePlayback();
        if (state_ != kInsideItem) {
            const COleDateTime point = GetPlaybackPoint();
            // Inclusive on both ends: a point exactly at itemStart_ or itemEnd_ counts as inside.
            if (!(point < itemStart_) && !(itemEnd_ < point)) {
                // Stepped back into the item: the range narrows to it without playing.
                state_ = kInsideItem;
                PlayFrom(false, itemEnd_, point, itemStart_);
            }
        }
    });
    return wasPlaying;
}

void CDayViewPlayback::RestartPlay() {
    SwallowExceptions([&] {
        const COleDateTime point = GetPlaybackPoint();
        // The point counts as at the range's end when it lies strictly within one second on either
        // side of rangeEnd_. Anywhere else, play simply resumes.
        const bool atRangeEnd = rangeEnd_ - Seconds(1) < point && point < rangeEnd_ + Seconds(1);
        if (!atRangeEnd) {
            dayView_->ResumePlayback();
            return;
        }
        if (state_ == kBeforeStart || state_ == kBeforeStartThroughItem) {
            state_ = kInsideItem;
            // With listenToEnd false, the item plays again from the zero starting point rather
            // than near its end; a kInsideItem state at the range end plays nothing.
            StartPlay(true, false, itemEnd_, itemStart_);
        } else if (state_ == kPastEnd || state_ == kEndRegionAndPastEnd) {
            StartPlay(true, false, rangeEnd_, rangeStart_);
        }
    });
}

void CDayViewPlayback::MovePlaybackPoint(int seconds) {
    // A step asked for while another is still running is ignored rather than queued.
    if (moving_) return;
    moving_ = true;
    SwallowExceptions([&] {
        dayView_->PausePlayback();
        const COleDateTime point = GetPlaybackPoint();
        const COleDateTime target = point + Seconds(seconds);
        bool narrowed = false;
        // Backward steps narrow the range when they leave a through-item range past the item's
        // start, or when they return from a past-end range to before the item's end. Forward steps
        // narrow it when they cross the item's start from a before-start state.
        if (seconds < 0) {
            if ((state_ == kBeforeStartThroughItem && itemStart_ < point) ||
                ((state_ == kPastEnd || state_ == kEndRegionAndPastEnd) && target < itemEnd_))
                narrowed = true;
        } else if ((state_ == kBeforeStart || state_ == kBeforeStartThroughItem) && itemStart_ < target) {
            narrowed = true;
        }
        if (narrowed) {
            state_ = kInsideItem;
            PlayFrom(true, itemEnd_, target, itemStart_);
        } else if (seconds <= 0) {
            // Never before the range's start: 3 seconds in, a 15-second step goes back 3.
            dayView_->SkipBackward(std::min<long>(-static_cast<long>(seconds), WholeSeconds(point - rangeStart_)));
        } else {
            // Forward steps stop at the range's end: 5 seconds before it, a 15-second step goes
            // forward 5.
            dayView_->SkipForward(std::min<long>(seconds, WholeSeconds(rangeEnd_ - point)));
        }
    });
    moving_ = false;
}

void CDayViewPlayback::Jump(int state, bool playNow, const COleDateTime& start, const COleDateTime& end,
                            const COleDateTime& from) {
    // The state is set before PlayFrom, so it holds even if the play fails.
    state_ = state;
    PlayFrom(playNow, end, from, start);
}

void CDayViewPlayback::GoToStart() { Jump(kInsideItem, playing_, itemStart_, itemEnd_, itemStart_); }
// Always plays, starting the end-point seconds before the item's end.
void CDayViewPlayback::GoToEnd() { Jump(kInsideItem, true, itemStart_, itemEnd_, itemEnd_ - Seconds(endpointSeconds_)); }
// Plays from the item's end onward to the window's end, keeping the current play or pause.
void CDayViewPlayback::GoPlus() { Jump(kPastEnd, playing_, itemStart_, windowEnd_, itemEnd_); }
void CDayViewPlayback::GoMinus() {
    // Plays from the window's start up to the item's start, beginning the start-point seconds
    // before the item.
    Jump(kBeforeStart, true, windowStart_, itemStart_, itemStart_ - Seconds(startpointSeconds_));
}
void CDayViewPlayback::GoCtrlPlus() {
    // Plays from the item's start to the window's end, beginning the end-point seconds before the
    // item's end.
    Jump(kEndRegionAndPastEnd, true, itemStart_, windowEnd_, itemEnd_ - Seconds(endpointSeconds_));
}
void CDayViewPlayback::GoCtrlMinus() {
    // Plays from the window's start through to the item's end, beginning the start-point seconds
    // before the item.
    Jump(kBeforeStartThroughItem, true, windowStart_, itemEnd_, itemStart_ - Seconds(startpointSeconds_));
}

void CDayViewPlayback::SetDayWindow(const COleDateTime& dayStart, int station, bool useDatabaseEarliest,
                                    int retentionHours) {
    const COleDateTime now = COleDateTime::GetCurrentTime();
    // With retention on, the lower bound is that many hours before now: 48 hours gives now minus 2
    // days. Otherwise it is the earliest media the control has for the station.
    const COleDateTime lower = (useDatabaseEarliest && retentionHours > 0)
                                   ? now - COleDateTimeSpan(retentionHours / 24.0)
                                   : COleDateTime(dayView_->GetEarliestMedia(station));
    windowStart_ = dayStart < lower ? lower : dayStart;
    const COleDateTime dayLater = windowStart_ + COleDateTimeSpan(1.0);
    // The window is one day long from its start, but never runs past the present moment.
    windowEnd_ = now < dayLater ? now : dayLater;
}

COleDateTime CDayViewPlayback::GetPlaybackPoint() { return COleDateTime(dayView_->GetPlaybackPoint()); }

// Returns -1 before the item, 1 after it, and 0 inside it, bounds included.
int CDayViewPlayback::GetRegion() {
    const COleDateTime point = GetPlaybackPoint();
    if (point < itemStart_) return -1;
    if (itemEnd_ < point) return 1;
    return 0;
}

bool CDayViewPlayback::IsInsideItem() {
    const COleDateTime point = GetPlaybackPoint();
    return !(point < itemStart_) && !(itemEnd_ < point);
}

// The state alone answers when it is kInsideItem; otherwise the control's current point is read.
bool CDayViewPlayback::IsAtItemOrInside() { return state_ == kInsideItem || IsInsideItem(); }

}  // namespace logdesk
