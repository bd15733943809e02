/*
 * Declares a window wrapper that derives from CWnd and also implements the logdesk::DayViewControl
 * interface, so code holding only that interface can drive the hosted control. Through it, that
 * code chooses the station and day, reloads, runs playback and skips, sets and shows an item's
 * bounds, and passes the server sign-in. Every interface method here is an override.
 */
#pragma once
// The hosted day-view control (control 1030 of the main window), called by dispatch id.
#include "afxwin.h"
#include "logdesk/mainwindow/DayViewControl.h"

class CSonitrakDayView : public CWnd, public logdesk::DayViewControl {
public:
    long GetStationID() override;
    DATE GetDayStart() override;
    void SetObsoleteText(const _bstr_t& text) override;
    void SetDayStart(DATE start) override;
    void Reload() override;
    void SetStationID(long station) override;
    DATE GetPlaybackPoint() override;
    void StopPlayback() override;
    void ResumePlayback() override;
    void PausePlayback() override;
    void RedrawItem() override;
    // Each time argument is an OLE DATE, the same type the day start and playback point use;
    // playNow is a long rather than a bool.
    void Play(long station, DATE start, DATE end, long playNow, DATE from) override;
    void SetItemStart(DATE start) override;
    void SetItemEnd(DATE end) override;
    void SkipForward(long seconds) override;
    void SkipBackward(long seconds) override;
    DATE GetEarliestMedia(long station) override;
    void SetServer(const _bstr_t& site) override;
    void SetUserName(const _bstr_t& user) override;
    void SetPassword(const _bstr_t& password) override;
    void Initialize() override;
    void ShowItem(DATE point, DATE start, DATE end, long stid, long segmentType, long titleId) override;
};
