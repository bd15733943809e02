#pragma once
// The playback controller: turns the reviewer's playback keys into calls of the day-view
// control. It keeps the current item, the playback window of the viewed day, and a play state
// that says whether the reviewer stepped before the item's start or past its end.

#include <functional>

#include "afxstr.h"
#include "logdesk/mainwindow/DayViewControl.h"
#include "oledatetime.h"

namespace logdesk {

// A per-station integer parameter ("playback_startpoint_seconds" ...).
using StationIntReader = std::function<int(const _bstr_t& name, int stationId)>;

enum PlayState {
    kInsideItem = 0,
    kBeforeStart = 1,
    kBeforeStartThroughItem = 2,
    kPastEnd = 3,
    kEndRegionAndPastEnd = 4,
};

class CDayViewPlayback {
public:
    CDayViewPlayback(DayViewControl* dayView, StationIntReader stationInt, bool titlingHearEndpoint);

    // The plays: true when the control took the play; false, without an exception, when the
    // machine has no sound output (the control then holds the range and its point, silent). Any
    // other failure of the control is thrown.
    bool PlayItem(const COleDateTime& start, const COleDateTime& end, int station, bool listenToEnd);
    bool StartPlay(bool playNow, bool listenToEnd, const COleDateTime& end, const COleDateTime& start);
    bool PlayFrom(bool playNow, const COleDateTime& end, const COleDateTime& from, const COleDateTime& start);
    // Hears the control's words each time a play finds no sound output.
    void OnNoSoundOutput(std::function<void(const CStringW& text)> tell) { noSoundOutput_ = std::move(tell); }

    // These swallow the control's failures.
    void StopPlay();
    bool PausePlay();
    void RestartPlay();
    void MovePlaybackPoint(int seconds);

    // These pass the control's failures on.
    void GoToStart();
    void GoToEnd();
    void GoPlus();
    void GoMinus();
    void GoCtrlPlus();
    void GoCtrlMinus();

    void SetDayWindow(const COleDateTime& dayStart, int station, bool useDatabaseEarliest, int retentionHours);

    COleDateTime GetPlaybackPoint();
    int GetRegion();
    bool IsInsideItem();
    bool IsAtItemOrInside();
    void SetPlaying(bool playing) { playing_ = playing; }
    bool IsPlaying() const { return playing_; }

    int State() const { return state_; }
    const COleDateTime& RangeStart() const { return rangeStart_; }
    const COleDateTime& RangeEnd() const { return rangeEnd_; }
    const COleDateTime& WindowStart() const { return windowStart_; }
    const COleDateTime& WindowEnd() const { return windowEnd_; }
    const COleDateTime& ItemStart() const { return itemStart_; }
    const COleDateTime& ItemEnd() const { return itemEnd_; }

private:
    void Jump(int state, bool playNow, const COleDateTime& start, const COleDateTime& end, const COleDateTime& from);

    DayViewControl* dayView_;
    StationIntReader stationInt_;
    int station_ = 0;
    COleDateTime rangeStart_, rangeEnd_;
    COleDateTime windowStart_, windowEnd_;
    COleDateTime itemStart_, itemEnd_;
    int startpointSeconds_ = 0;
    int endpointSeconds_ = 0;
    bool playing_ = false;
    bool moving_ = false;
    int state_ = kInsideItem;
    bool titlingHearEndpoint_;
    std::function<void(const CStringW&)> noSoundOutput_;
};

// Runs a call and swallows whatever it throws, the framework's pointer exceptions included.
void SwallowExceptions(const std::function<void()>& call) noexcept;

}  // namespace logdesk
