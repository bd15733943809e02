#pragma once
// The day-view control: its class id, the dispatch ids of its members and events, and the
// interface tests use to drive it without a back-end or a person.
//
// Hosts call the control by dispatch id only (through IDispatch); ISonitrakDayViewTesting is
// reached with QueryInterface on the control's IUnknown and exists for tests.
#include "oaidl.h"

DEFINE_GUID_TEXT(CLSID_SonitrakDayView, "050B79ED-0E02-466D-909E-4996E7EDC25A");
// The default source (event) dispinterface.
DEFINE_GUID_TEXT(DIID__DSonitrakDayViewEvents, "6A4F0C2E-93D1-4B7E-A8C5-2F1D7B3E9A40");
// The control's dispatch interface.
DEFINE_GUID_TEXT(DIID__DSonitrakDayView, "3C8E5B1A-7F24-4D96-B0E2-8A61C9D4F573");

inline constexpr char16_t kSonitrakDayViewClsidText[] = u"{050B79ED-0E02-466D-909E-4996E7EDC25A}";
inline constexpr char16_t kSonitrakDayViewProgId[] = u"Orvix.SonitrakDayView.1";
inline constexpr char16_t kSonitrakDayViewIndependentProgId[] = u"Orvix.SonitrakDayView";

namespace dayview {

// Members (put/get share a property's id). Times are OLE automation dates.
enum Dispid : DISPID {
    kDispObsoleteText = 1,    // put BSTR
    kDispDayStart = 2,        // get/put DATE
    kDispReload = 3,          // method
    kDispStationID = 5,       // get/put I4
    kDispPlaybackPoint = 7,   // get DATE
    kDispStopPlayback = 8,    // method
    kDispResumePlayback = 9,  // method
    kDispPausePlayback = 10,  // method
    kDispRedrawItem = 11,     // method
    kDispPlay = 12,           // (I4 station, DATE start, DATE end, I4 playNow, DATE from; 0 = start)
    kDispSetItemStart = 13,   // (DATE)
    kDispSetItemEnd = 14,     // (DATE)
    kDispSkipForward = 15,    // (I4 seconds)
    kDispSkipBackward = 16,   // (I4 seconds)
    kDispGetEarliestMedia = 17,  // (I4 station) -> DATE
    kDispServer = 19,         // put BSTR
    kDispUserName = 20,       // put BSTR
    kDispPassword = 21,       // put BSTR
    kDispInitialize = 22,     // method
    kDispShowItem = 23,       // (DATE point, DATE start, DATE end, I4 stid, I4 segmentType, I4 titleId)
};

// Events of the default source interface.
enum EventDispid : DISPID {
    kEventPositionChanged = 1,   // (DATE point, DATE start, DATE end, I4 stid, I4 segmentType, I4 titleId)
    kEventRightClick = 2,        // as 1
    kEventLeftClick = 3,         // as 1
    kEventPlaybackStopped = 4,   // (I4 reason: 0 stopped, 1 paused, 2 range end, 3 failure)
    kEventPlaybackStarted = 5,   // none
    kEventTimeReached = 6,       // none: playback passed the end given to the last Play
};

// What event 4 carries.
enum StopReason : LONG { kStoppedByCall = 0, kPausedByCall = 1, kReachedRangeEnd = 2, kStoppedByFailure = 3 };

// The segment type of a gap (no item) in the day; a gap's STID is 0.
inline constexpr LONG kGapSegmentType = 2;

}  // namespace dayview

// Test-only: drives the control the way its host and the outside world would.
struct ISonitrakDayViewTesting : IUnknown {
    // Fires event `id` to the connected sinks on the calling thread with `count` arguments given
    // in call order (the first argument first).
    virtual HRESULT STDMETHODCALLTYPE FireEvent(DISPID id, const VARIANT* args, UINT count) = 0;
    // The next call of member `id` fails with `failure` and `description` as its error info (the
    // host sees DISP_E_EXCEPTION); later calls work again.
    virtual HRESULT STDMETHODCALLTYPE FailNextCall(DISPID id, HRESULT failure, LPCOLESTR description) = 0;
    // The oldest recorded media of `station` (0: of every station without a time of its own).
    virtual HRESULT STDMETHODCALLTYPE SetOldestMedia(LONG station, DATE oldest) = 0;
    // Moves the playback point (stopped or paused playback stays so).
    virtual HRESULT STDMETHODCALLTYPE SetPlaybackPoint(DATE point) = 0;
    // The calls received through IDispatch, oldest first, one line each ending in "\n":
    // "Name(arg, arg)" with integers in decimal, times as "yyyy-mm-dd hh:mm:ss.fff", texts in
    // double quotes, and the user name and password as "***".
    virtual HRESULT STDMETHODCALLTYPE GetCalls(BSTR* lines) = 0;
    // Argument `arg` (0-based, call order) of call `index` (0-based) exactly as received.
    virtual HRESULT STDMETHODCALLTYPE GetCallArgument(LONG index, UINT arg, VARIANT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE ClearCalls() = 0;
};
PLATFORM_INTERFACE_ID(ISonitrakDayViewTesting, "D2B7A3E5-1C4F-4E8B-9A06-5F3E7C1D2B84");
