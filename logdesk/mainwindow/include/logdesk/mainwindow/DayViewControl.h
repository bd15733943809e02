#pragma once
// The day-view control as the window's logic calls it: one member per dispatch id of the
// control. The hosted control's wrapper (CSonitrakDayView) implements it; a failed call throws
// the hosting framework's exception.

#include "comutil.h"
#include "logdesk/mainwindow/DayListBuilder.h"

namespace logdesk {

class DayViewControl : public DayViewDaySource {
public:
    virtual void SetObsoleteText(const _bstr_t& text) = 0;
    virtual void SetDayStart(DATE start) = 0;
    virtual void Reload() = 0;
    virtual void SetStationID(long station) = 0;
    virtual DATE GetPlaybackPoint() = 0;
    virtual void StopPlayback() = 0;
    virtual void ResumePlayback() = 0;
    virtual void PausePlayback() = 0;
    virtual void RedrawItem() = 0;
    // from 0: the range's start.
    virtual void Play(long station, DATE start, DATE end, long playNow, DATE from) = 0;
    virtual void SetItemStart(DATE start) = 0;
    virtual void SetItemEnd(DATE end) = 0;
    virtual void SkipForward(long seconds) = 0;
    virtual void SkipBackward(long seconds) = 0;
    virtual DATE GetEarliestMedia(long station) = 0;
    virtual void SetServer(const _bstr_t& site) = 0;
    virtual void SetUserName(const _bstr_t& user) = 0;
    virtual void SetPassword(const _bstr_t& password) = 0;
    virtual void Initialize() = 0;
    virtual void ShowItem(DATE point, DATE start, DATE end, long stid, long segmentType, long titleId) = 0;
};

}  // namespace logdesk
