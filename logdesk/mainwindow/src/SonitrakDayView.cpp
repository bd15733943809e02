/*
 * Wraps the day-view ActiveX control through MFC's dispatch helpers. Properties are read and
 * written with GetProperty and SetProperty, and methods are called with InvokeHelper, each
 * addressed by a fixed dispatch id. The string setters pass UTF-16 text and never a null pointer.
 */
#include "logdesk/mainwindow/SonitrakDayView.h"

namespace {

// The control's dispatch ids.
enum : DISPID {
    // Each value must equal the id the control publishes. A wrong value would reach a different
    // property or method.
    kObsoleteText = 1,
    kDayStart = 2,
    kReload = 3,
    kStationID = 5,
    kPlaybackPoint = 7,
    kStopPlayback = 8,
    kResumePlayback = 9,
    kPausePlayback = 10,
    kRedrawItem = 11,
    kPlay = 12,
    kSetItemStart = 13,
    kSetItemEnd = 14,
    kSkipForward = 15,
    kSkipBackward = 16,
    kGetEarliestMedia = 17,
    kServer = 19,
    kUserName = 20,
    kPassword = 21,
    kInitialize = 22,
    kShowItem = 23,
};

// A _bstr_t that holds no string yields "", so SetProperty always receives a valid pointer.
const char16_t* Text(const _bstr_t& text) {
    const char16_t* wide = text;
    return wide ? wide : u"";
}

}  // namespace

long CSonitrakDayView::GetStationID() {
    long station = 0;
    GetProperty(kStationID, VT_I4, &station);
    return station;
}

DATE CSonitrakDayView::GetDayStart() {
    DATE start = 0;
    GetProperty(kDayStart, VT_DATE, &start);
    return start;
}

void CSonitrakDayView::SetObsoleteText(const _bstr_t& text) { SetProperty(kObsoleteText, VT_BSTR, Text(text)); }
void CSonitrakDayView::SetDayStart(DATE start) { SetProperty(kDayStart, VT_DATE, start); }
void CSonitrakDayView::Reload() { InvokeHelper(kReload, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); }
void CSonitrakDayView::SetStationID(long station) { SetProperty(kStationID, VT_I4, station); }

DATE CSonitrakDayView::GetPlaybackPoint() {
    DATE point = 0;
    GetProperty(kPlaybackPoint, VT_DATE, &point);
    return point;
}

void CSonitrakDayView::StopPlayback() { InvokeHelper(kStopPlayback, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); }
void CSonitrakDayView::ResumePlayback() { InvokeHelper(kResumePlayback, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); }
void CSonitrakDayView::PausePlayback() { InvokeHelper(kPausePlayback, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); }
void CSonitrakDayView::RedrawItem() { InvokeHelper(kRedrawItem, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); }

// The argument order must match the VTS list: station, start, end, playNow, from.
void CSonitrakDayView::Play(long station, DATE start, DATE end, long playNow, DATE from) {
    InvokeHelper(kPlay, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_DATE VTS_DATE VTS_I4 VTS_DATE, station, start, end,
                 playNow, from);
}

void CSonitrakDayView::SetItemStart(DATE start) {
    InvokeHelper(kSetItemStart, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_DATE, start);
}
void CSonitrakDayView::SetItemEnd(DATE end) { InvokeHelper(kSetItemEnd, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_DATE, end); }
void CSonitrakDayView::SkipForward(long seconds) {
    InvokeHelper(kSkipForward, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, seconds);
}
void CSonitrakDayView::SkipBackward(long seconds) {
    InvokeHelper(kSkipBackward, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, seconds);
}

DATE CSonitrakDayView::GetEarliestMedia(long station) {
    DATE oldest = 0;
    // The control returns a DATE through the VT_DATE result.
    InvokeHelper(kGetEarliestMedia, DISPATCH_METHOD, VT_DATE, &oldest, VTS_I4, station);
    return oldest;
}

void CSonitrakDayView::SetServer(const _bstr_t& site) { SetProperty(kServer, VT_BSTR, Text(site)); }
void CSonitrakDayView::SetUserName(const _bstr_t& user) { SetProperty(kUserName, VT_BSTR, Text(user)); }
void CSonitrakDayView::SetPassword(const _bstr_t& password) { SetProperty(kPassword, VT_BSTR, Text(password)); }
void CSonitrakDayView::Initialize() { InvokeHelper(kInitialize, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); }

// The six arguments follow the VTS list in order: three DATEs, then stid, segment type and title
// id as longs.
void CSonitrakDayView::ShowItem(DATE point, DATE start, DATE end, long stid, long segmentType, long titleId) {
    InvokeHelper(kShowItem, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_DATE VTS_DATE VTS_DATE VTS_I4 VTS_I4 VTS_I4, point, start,
                 end, stid, segmentType, titleId);
}
