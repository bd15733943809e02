#pragma once
// CDayViewControl: the day-view ActiveX control. It draws a station's day (24 hour rows, the
// items by kind, the gaps, the current item and the playback point), tells its host which item
// is under the mouse and which one was clicked, and plays the day's sound from a range.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "atlbase.h"
#include "atlcom.h"
#include "airplay_client.h"
#include "day_model.h"
#include "day_painter.h"
#include "day_playback.h"
#include "dayview_interface.h"
#include "ole_control.h"

namespace dayview {

class ATL_NO_VTABLE CDayViewControl : public CComObjectRootEx<CComSingleThreadModel>,
                                      public CComCoClass<CDayViewControl, &CLSID_SonitrakDayView>,
                                      public platform::IDispatchImpl<ISonitrakDayView, &IID_ISonitrakDayView, kDayViewMembers>,
                                      public ISupportErrorInfoImpl<&IID_ISonitrakDayView>,
                                      public OleControl<CDayViewControl>,
                                      public ISonitrakDayViewTesting {
public:
    static HRESULT WINAPI UpdateRegistry(BOOL bRegister);
    DECLARE_NOT_AGGREGATABLE(CDayViewControl)

    CDayViewControl();

    BEGIN_COM_MAP(CDayViewControl)
    COM_INTERFACE_ENTRY(ISonitrakDayView)
    COM_INTERFACE_ENTRY2(IDispatch, ISonitrakDayView)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY(IOleObject)
    COM_INTERFACE_ENTRY(IOleInPlaceObject)
    COM_INTERFACE_ENTRY2(IOleWindow, IOleInPlaceObject)
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
    COM_INTERFACE_ENTRY(IProvideClassInfo2)
    COM_INTERFACE_ENTRY2(IProvideClassInfo, IProvideClassInfo2)
    COM_INTERFACE_ENTRY(ISonitrakDayViewTesting)
    END_COM_MAP()

    void FinalRelease();

    static const CLSID& ControlClsid() { return CLSID_SonitrakDayView; }
    static const IID& EventsIid() { return DIID__DSonitrakDayViewEvents; }
    static const char16_t* WindowClassName() { return u"SonitrakDayView"; }
    LRESULT OnWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    // Every call by dispatch id is listed for tests and may be planned to fail.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) override;

    // ---- ISonitrakDayView ----
    STDMETHODIMP put_ObsoleteText(BSTR text) override;
    STDMETHODIMP get_DayStart(DATE* start) override;
    STDMETHODIMP put_DayStart(DATE start) override;
    STDMETHODIMP Reload() override;
    STDMETHODIMP get_StationID(LONG* station) override;
    STDMETHODIMP put_StationID(LONG station) override;
    STDMETHODIMP get_PlaybackPoint(DATE* point) override;
    STDMETHODIMP StopPlayback() override;
    STDMETHODIMP ResumePlayback() override;
    STDMETHODIMP PausePlayback() override;
    STDMETHODIMP RedrawItem() override;
    STDMETHODIMP Play(LONG station, DATE start, DATE end, LONG playNow, DATE from) override;
    STDMETHODIMP SetItemStart(DATE start) override;
    STDMETHODIMP SetItemEnd(DATE end) override;
    STDMETHODIMP SkipForward(LONG seconds) override;
    STDMETHODIMP SkipBackward(LONG seconds) override;
    STDMETHODIMP GetEarliestMedia(LONG station, DATE* oldest) override;
    STDMETHODIMP put_Server(BSTR site) override;
    STDMETHODIMP put_UserName(BSTR name) override;
    STDMETHODIMP put_Password(BSTR password) override;
    STDMETHODIMP Initialize() override;
    STDMETHODIMP ShowItem(DATE point, DATE start, DATE end, LONG stid, LONG segmentType, LONG titleId) override;

    // ---- ISonitrakDayViewTesting ----
    STDMETHODIMP FireEvent(DISPID id, const VARIANT* args, UINT count) override;
    STDMETHODIMP FailNextCall(DISPID id, HRESULT failure, LPCOLESTR description) override;
    STDMETHODIMP SetOldestMedia(LONG station, DATE oldest) override;
    STDMETHODIMP SetPlaybackPoint(DATE point) override;
    STDMETHODIMP GetCalls(BSTR* lines) override;
    STDMETHODIMP GetCallArgument(LONG index, UINT arg, VARIANT* value) override;
    STDMETHODIMP ClearCalls() override;

private:
    struct ReceivedCall {
        DISPID id;
        std::u16string name;
        std::vector<CComVariant> args;  // call order
    };
    struct PlannedFailure {
        HRESULT failure;
        std::u16string description;
    };

    void RecordCall(DISPID id, WORD flags, const DISPPARAMS* params);
    // Fails with `text` as the error's description, with the credentials taken out.
    HRESULT Fail(const std::string& text, HRESULT failure = E_FAIL);
    void Report(const std::string& text);  // a warning record in the event log
    std::string WithoutCredentials(std::string text) const;
    DATE OldestMedia(LONG station) const;
    ServiceAccount Account() const;
    // How an error names a station: by its name in the service's station list, asked for once
    // per site; nothing when the service cannot say.
    std::optional<std::string> StationName(LONG station);
    // A station as a playback error names it: "station N" when its name cannot be had, or when
    // the service is not to be asked (it gave no answer just now).
    std::string StationCalled(LONG station, bool askTheService = true);
    // The day whose sound the playback range takes: the day shown, or the stretch of another
    // day or station that Play loaded for a range outside it.
    const DayModel& HeardDay() const { return playingElsewhere_ ? elsewhere_ : day_; }
    void FireItemEvent(DISPID id, DATE point);
    void FirePlain(DISPID id, std::optional<LONG> value);
    void Redraw();
    void FollowTicker();  // the timer runs exactly while sound plays
    static void CALLBACK OnTick(HWND, UINT, UINT_PTR id, DWORD);

    DayModel day_;
    DATE dayStart_ = 0;
    LONG station_ = 0;
    bool dayLoaded_ = false;
    DayModel elsewhere_;
    bool playingElsewhere_ = false;
    std::u16string obsoleteText_;
    std::string site_, userName_, password_;
    std::optional<ShownItem> current_;
    std::map<LONG, DATE> oldestMedia_;
    std::string namesSite_;  // the site stationNames_ came from
    std::map<LONG, std::string> stationNames_;
    std::map<DISPID, PlannedFailure> plannedFailures_;
    std::vector<ReceivedCall> calls_;
    DayPlayback playback_;
    UINT_PTR ticker_ = 0;
};

}  // namespace dayview
