#pragma once
// CSonitrakNetlisten: the scriptable player object. Memory audio plays through a Bufferfeed
// graph, recorder audio through a Streamtap graph; video stills of a recorder playback go to the
// pop-up video window or, with UseFramestrip, to the out-of-process storyboard.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "streams.h"  // first: its members share names with the time-format macros

#include "atlbase.h"
#include "atlcom.h"
#include "media/bufferfeed.h"
#include "media/framestrip.h"
#include "media/netlisten_dispatch.h"
#include "media/streamtap.h"
#include "netlisten_testing.h"
#include "objsafe.h"
#include "sockets/sockets.h"
#include "winsync.h"

namespace netlisten {
class CVideoWindow;
}

class ATL_NO_VTABLE CSonitrakNetlisten
    : public CComObjectRootEx<CComMultiThreadModel>,
      public CComCoClass<CSonitrakNetlisten, &CLSID_SonitrakNetlisten>,
      public platform::IDispatchImpl<ISonitrakNetlistenScriptForms, &IID_ISonitrakNetlisten,
                                     netlisten_dispatch::kNetlistenMembers>,
      public ISupportErrorInfoImpl<&IID_ISonitrakNetlisten>,
      public IObjectWithSite,
      public IObjectSafety,
      public INetlistenTesting {
public:
    CSonitrakNetlisten();
    ~CSonitrakNetlisten();

    static HRESULT WINAPI UpdateRegistry(BOOL bRegister);

    DECLARE_PROTECT_FINAL_CONSTRUCT()
    DECLARE_GET_CONTROLLING_UNKNOWN()

    BEGIN_COM_MAP(CSonitrakNetlisten)
    COM_INTERFACE_ENTRY(ISonitrakNetlisten)
    COM_INTERFACE_ENTRY(IDispatch)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY(IObjectWithSite)
    COM_INTERFACE_ENTRY(IObjectSafety)
    COM_INTERFACE_ENTRY(INetlistenTesting)
    COM_INTERFACE_ENTRY_AGGREGATE(IID_IMarshal, m_pUnkMarshaler.p)
    END_COM_MAP()

    HRESULT FinalConstruct();
    void FinalRelease();

    // ISonitrakNetlisten
    STDMETHOD(get_Server)(BSTR* pVal) override;
    STDMETHOD(put_Server)(BSTR newVal) override;
    STDMETHOD(get_ChannelID)(LONG* pVal) override;
    STDMETHOD(put_ChannelID)(LONG newVal) override;
    STDMETHOD(get_When)(DATE* pVal) override;
    STDMETHOD(put_When)(DATE newVal) override;
    STDMETHOD(get_Paused)(VARIANT_BOOL* pVal) override;
    STDMETHOD(put_Paused)(VARIANT_BOOL newVal) override;
    STDMETHOD(put_EncryptedWhen)(BSTR newVal) override;
    STDMETHOD(GetStationsFromRecorder)(BSTR aRecorder, BSTR* aStations) override;
    STDMETHOD(TestSockets)(BSTR proxyServer, VARIANT_BOOL internalUser, LONG* errorPort) override;
    STDMETHOD(TestObjectCreation)(NetlistenObjectCreationError* pErrorType) override;
    STDMETHOD(TestGetBrowserProxyServer)(VARIANT_BOOL* pProxyUsed) override;
    STDMETHOD(get_BrowserProxyServer)(BSTR* pVal) override;
    STDMETHOD(get_BrowserProxyPort)(BSTR* pVal) override;
    STDMETHOD(SetPlaySource)(BSTR Server, LONG ChannelID, DATE When, LONG duration, BSTR EncryptedWhen) override;
    STDMETHOD(get_duration)(LONG* pVal) override;
    STDMETHOD(get_UseFramestrip)(VARIANT_BOOL* pVal) override;
    STDMETHOD(put_UseFramestrip)(VARIANT_BOOL newVal) override;
    STDMETHOD(SetBstrPlaySource)(BSTR gsm8820Mono) override;
    STDMETHOD(get_PlayedFraction)(double* pVal) override;
    STDMETHOD(put_PlayedFraction)(double newVal) override;
    STDMETHOD(SetArrayPlaySource)(SAFEARRAY* gsm8820Mono) override;
    STDMETHOD(SetPlaySourceEncryptedBytes)(BSTR Server, LONG ChannelID, DATE When, LONG duration, BYTE* EncryptedWhen,
                                           LONG encryptedWhenLength) override;
    STDMETHOD(SetPlaySourceEncryptedArray)(BSTR Server, LONG ChannelID, DATE When, LONG duration,
                                           SAFEARRAY* EncryptedWhen) override;
    // ISonitrakNetlistenScriptForms
    STDMETHOD(SetPlaySourceEncryptedBytesForScript)(BSTR Server, LONG ChannelID, DATE When, LONG duration,
                                                    SAFEARRAY* EncryptedWhen, LONG encryptedWhenLength) override;
    STDMETHOD(get_VideoWindowTitle)(BSTR* pVal) override;
    STDMETHOD(put_VideoWindowTitle)(BSTR newVal) override;
    STDMETHOD(get_FramestripNowIsUpperLeft)(VARIANT_BOOL* pVal) override;
    STDMETHOD(put_FramestripNowIsUpperLeft)(VARIANT_BOOL newVal) override;
    STDMETHOD(get_FramestripShrinkBigImagesTo320x240)(VARIANT_BOOL* pVal) override;
    STDMETHOD(put_FramestripShrinkBigImagesTo320x240)(VARIANT_BOOL newVal) override;

    // IObjectWithSite
    STDMETHOD(SetSite)(IUnknown* pUnkSite) override;
    STDMETHOD(GetSite)(REFIID riid, void** ppvSite) override;

    // IObjectSafety
    STDMETHOD(GetInterfaceSafetyOptions)(REFIID riid, DWORD* pdwSupportedOptions, DWORD* pdwEnabledOptions) override;
    STDMETHOD(SetInterfaceSafetyOptions)(REFIID riid, DWORD dwOptionSetMask, DWORD dwEnabledOptions) override;

    // INetlistenTesting
    STDMETHOD(SetReferenceClock)(IReferenceClock* clock) override;
    STDMETHOD(GetVideoWindow)(HWND* window) override;
    STDMETHOD(GetStillBlocksRead)(LONG* count) override;
    STDMETHOD(SetStoryboard)(IFramestrip* storyboard) override;

private:
    // Sets the thread's error info to the text and answers hr, or DISP_E_EXCEPTION without one.
    static HRESULT Report(const std::string& text, HRESULT hr = 0);

    // Stores a storyboard option and hands it to the storyboard when there is one.
    HRESULT StoreAndHandOn(VARIANT_BOOL& member, VARIANT_BOOL value,
                           HRESULT (STDMETHODCALLTYPE IFramestrip::*put)(VARIANT_BOOL));

    // The server and channel as set now, for a play call that keeps them.
    struct Source {
        CComBSTR server;
        LONG channel;
    };
    Source CurrentSource();

    // The start step: socket factory, video-window thread, window ready (or the thread ended).
    void Start();
    void VideoWindowThread();

    // Graph (playback_graph.cpp).
    HRESULT BuildGraph(BSTR bytes);
    void TeardownGraph();
    void StopPlayback();
    void GraphEventThread(CComPtr<IGraphBuilder> graph, CComPtr<IMediaControl> control, HANDLE stopEvent);
    HRESULT EnsureReferenceClock();
    static HRESULT FillGsmMediaType(AM_MEDIA_TYPE* mt);

    // The storyboard, and whether video goes to it.
    CComPtr<IFramestrip> Storyboard(bool& useFramestrip);
    // Hands the media position or recording time to whatever shows the video.
    void MoveVideoTo(LONGLONG time, bool recordingTime);
    HRESULT PlayMemory(BSTR gsm8820Mono);
    HRESULT PlayFromServer(BSTR server, LONG channel, DATE when, LONG duration, BYTE* bytes, LONG length);
    // Runs the graph with its source in place and notes the clock's time as where playing began.
    HRESULT RunFromNow();

    CComPtr<IUnknown> m_pUnkMarshaler;
    CComPtr<IUnknown> site_;
    DWORD safetyOptions_ = 0;

    std::mutex stateMutex_;  // the plain properties below
    CComBSTR server_;
    LONG channelId_ = -1;
    LONG duration_ = 0;
    bool useFramestrip_ = false;
    VARIANT_BOOL nowIsUpperLeft_ = VARIANT_FALSE;
    VARIANT_BOOL shrinkBigImages_ = VARIANT_TRUE;
    CComBSTR videoWindowTitle_;
    CComBSTR browserProxyServer_;
    CComBSTR browserProxyPort_;
    CComPtr<IFramestrip> framestrip_;

    // The object lock of stop playback and of the pause state and run reference.
    std::mutex objectLock_;
    REFERENCE_TIME runReference_ = 0;

    // The current graph and its companions; one play call at a time changes them.
    std::recursive_mutex graphMutex_;
    CComPtr<IGraphBuilder> graph_;
    CComPtr<IMediaSeeking> seeking_;
    CComPtr<IMediaControl> control_;
    CComPtr<IMediaFilter> mediaFilter_;
    CComPtr<IReferenceClock> clock_;
    CComPtr<IReferenceClock> testClock_;
    IStreamtap* streamtap_ = nullptr;    // held by the graph
    IBufferfeed* bufferfeed_ = nullptr;  // held by the graph
    std::thread eventThread_;
    HANDLE stopEvent_ = nullptr;

    // Start and the video window.
    std::mutex startMutex_;
    bool started_ = false;
    CComPtr<ISocketFactory> socketFactory_;
    std::thread windowThread_;
    std::mutex windowMutex_;
    std::condition_variable windowReady_;
    bool windowSignalled_ = false;  // the window exists, or its thread ended without one
    std::unique_ptr<netlisten::CVideoWindow> videoWindow_;
};
