#pragma once
// CStreamtapProperties: dialog 101, title "Streamtap". The server, station, start time, length
// and the video switch of the filter, applied through IStreamtap (which fetches at once).
#include "atlbase.h"
#include "media/streamtap.h"
#include "streams.h"

class CStreamtapProperties final : public CBasePropertyPage {
public:
    static constexpr int kDialogId = 101;
    static constexpr int kTitleId = 1015;
    static constexpr int kServer = 1005;
    static constexpr int kStation = 1006;
    static constexpr int kStartTime = 1007;  // date-time picker: "MM/dd/yyyy HH:mm:ss"
    static constexpr int kDuration = 1008;   // whole seconds
    static constexpr int kStationSpin = 1014;
    static constexpr int kDurationSpin = 1015;
    static constexpr int kEnableVideo = 1016;

    static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    ~CStreamtapProperties() override;

protected:
    HRESULT OnConnect(IUnknown* pUnknown) override;
    HRESULT OnDisconnect() override;
    HRESULT OnActivate() override;
    HRESULT OnDeactivate() override;
    HRESULT OnApplyChanges() override;
    INT_PTR OnReceiveMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    explicit CStreamtapProperties(LPUNKNOWN pUnk);
    void ShowValues();
    void ReadControls();

    IStreamtap* tap_ = nullptr;
    CComBSTR server_;
    long station_ = 0;
    LONGLONG from_ = 0;
    LONGLONG duration_ = 0;  // 100-ns units
    BOOL enableVideo_ = FALSE;
};
