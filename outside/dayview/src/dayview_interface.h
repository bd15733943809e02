/*
 * Declares the interface the control implements and the table that drives late-bound calls to it.
 * The pure virtuals fix the vtable order that early-bound callers rely on. kDayViewMembers binds
 * each dispatch id and name to one of those members, with its kind and argument types. The
 * dispatch implementation and the control's call recording both walk it. A property with both a
 * getter and a setter has two entries under one id, told apart by kind.
 */
#pragma once
// The control's dispatch interface: one C++ member per dispatch id hosts call.
#include "dayview/dayview.h"
#include "dispatch_table.h"

// The order of these members is the vtable layout, so a new member goes at the end, and reordering
// breaks callers compiled against it.
struct ISonitrakDayView : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE put_ObsoleteText(BSTR text) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DayStart(DATE* start) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DayStart(DATE start) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reload() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_StationID(LONG* station) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_StationID(LONG station) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PlaybackPoint(DATE* point) = 0;
    virtual HRESULT STDMETHODCALLTYPE StopPlayback() = 0;
    virtual HRESULT STDMETHODCALLTYPE ResumePlayback() = 0;
    virtual HRESULT STDMETHODCALLTYPE PausePlayback() = 0;
    virtual HRESULT STDMETHODCALLTYPE RedrawItem() = 0;
    // The argument types listed for Play in the table follow this parameter order.
    virtual HRESULT STDMETHODCALLTYPE Play(LONG station, DATE start, DATE end, LONG playNow, DATE from) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetItemStart(DATE start) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetItemEnd(DATE end) = 0;
    virtual HRESULT STDMETHODCALLTYPE SkipForward(LONG seconds) = 0;
    virtual HRESULT STDMETHODCALLTYPE SkipBackward(LONG seconds) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetEarliestMedia(LONG station, DATE* oldest) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Server(BSTR site) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_UserName(BSTR name) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Password(BSTR password) = 0;
    virtual HRESULT STDMETHODCALLTYPE Initialize() = 0;
    virtual HRESULT STDMETHODCALLTYPE ShowItem(DATE point, DATE start, DATE end, LONG stid, LONG segmentType,
                                               LONG titleId) = 0;
};
// Binds the interface to its IID, so it can be queried for and named in error info.
PLATFORM_INTERFACE_ID(ISonitrakDayView, "3C8E5B1A-7F24-4D96-B0E2-8A61C9D4F573");

namespace dayview {

// Getters with a DATE out parameter list VT_DATE|VT_BYREF for the pointer. The retval flag on
// GetEarliestMedia makes its trailing out pointer the call's result, so a script calling
// GetEarliestMedia(12) receives the date as the return value. RecordCall names a call by matching
// the id and kind here.
inline constexpr platform::DispatchMember kDayViewMembers[] = {
    platform::DispPut<&ISonitrakDayView::put_ObsoleteText>(kDispObsoleteText, u"ObsoleteText"),
    platform::DispGet<&ISonitrakDayView::get_DayStart, VT_DATE | VT_BYREF>(kDispDayStart, u"DayStart"),
    platform::DispPut<&ISonitrakDayView::put_DayStart, VT_DATE>(kDispDayStart, u"DayStart"),
    platform::DispMethod<&ISonitrakDayView::Reload>(kDispReload, u"Reload"),
    platform::DispGet<&ISonitrakDayView::get_StationID>(kDispStationID, u"StationID"),
    platform::DispPut<&ISonitrakDayView::put_StationID>(kDispStationID, u"StationID"),
    platform::DispGet<&ISonitrakDayView::get_PlaybackPoint, VT_DATE | VT_BYREF>(kDispPlaybackPoint, u"PlaybackPoint"),
    platform::DispMethod<&ISonitrakDayView::StopPlayback>(kDispStopPlayback, u"StopPlayback"),
    platform::DispMethod<&ISonitrakDayView::ResumePlayback>(kDispResumePlayback, u"ResumePlayback"),
    platform::DispMethod<&ISonitrakDayView::PausePlayback>(kDispPausePlayback, u"PausePlayback"),
    platform::DispMethod<&ISonitrakDayView::RedrawItem>(kDispRedrawItem, u"RedrawItem"),
    platform::DispMethod<&ISonitrakDayView::Play, VT_I4, VT_DATE, VT_DATE, VT_I4, VT_DATE>(kDispPlay, u"Play"),
    platform::DispMethod<&ISonitrakDayView::SetItemStart, VT_DATE>(kDispSetItemStart, u"SetItemStart"),
    platform::DispMethod<&ISonitrakDayView::SetItemEnd, VT_DATE>(kDispSetItemEnd, u"SetItemEnd"),
    platform::DispMethod<&ISonitrakDayView::SkipForward>(kDispSkipForward, u"SkipForward"),
    platform::DispMethod<&ISonitrakDayView::SkipBackward>(kDispSkipBackward, u"SkipBackward"),
    platform::DispMethod<&ISonitrakDayView::GetEarliestMedia, VT_I4, VT_DATE | VT_BYREF>(
        kDispGetEarliestMedia, u"GetEarliestMedia", {.retval = true}),
    platform::DispPut<&ISonitrakDayView::put_Server>(kDispServer, u"Server"),
    platform::DispPut<&ISonitrakDayView::put_UserName>(kDispUserName, u"UserName"),
    platform::DispPut<&ISonitrakDayView::put_Password>(kDispPassword, u"Password"),
    platform::DispMethod<&ISonitrakDayView::Initialize>(kDispInitialize, u"Initialize"),
    platform::DispMethod<&ISonitrakDayView::ShowItem, VT_DATE, VT_DATE, VT_DATE, VT_I4, VT_I4, VT_I4>(kDispShowItem,
                                                                                                   u"ShowItem"),
};

}  // namespace dayview
