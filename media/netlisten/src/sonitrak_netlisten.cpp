// CSonitrakNetlisten: life cycle, properties, error reporting, script safety and the video
// window's thread. Playback is in playback.cpp, the graph in playback_graph.cpp, the channel
// list and diagnostics in channel_list.cpp.
#include "sonitrak_netlisten.h"

#include "netlisten_app.h"
#include "utf.h"
#include "video_window.h"

namespace {

// Letter case is ignored for ASCII letters, as host names compare.
bool SameIgnoringCase(const BSTR a, const BSTR b) {
    // A null BSTR has length 0 and so equals an empty one; only A to Z are folded, so "Rec.Host"
    // matches "rec.host" but any other character must match exactly.
    const UINT length = SysStringLen(a);
    if (length != SysStringLen(b)) return false;
    for (UINT i = 0; i < length; ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
        if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y - u'A' + u'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

// The title starts as the resource string and can be replaced through put_VideoWindowTitle before
// or after the window exists.
CSonitrakNetlisten::CSonitrakNetlisten() : videoWindowTitle_(CNetlistenApp::ResourceString(CNetlistenApp::kIdsVideoTitle).c_str()) {}

CSonitrakNetlisten::~CSonitrakNetlisten() = default;

HRESULT CSonitrakNetlisten::FinalConstruct() {
    // Auto-reset and unsignalled: each SetEvent from TeardownGraph wakes one wait of the event
    // thread.
    stopEvent_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!stopEvent_) return E_OUTOFMEMORY;
    // The free-threaded marshaler is aggregated and answers IID_IMarshal through the COM map.
    return CoCreateFreeThreadedMarshaler(GetControllingUnknown(), &m_pUnkMarshaler.p);
}

void CSonitrakNetlisten::FinalRelease() {
    // The graph goes first, joining the event thread while stopEvent_ is still open; the handle is
    // closed only near the end.
    TeardownGraph();
    if (windowThread_.joinable()) {
        {
            std::lock_guard lock(windowMutex_);
            // The close request is made under windowMutex_ but the join is not, since the window
            // thread's signal takes windowMutex_ as the thread ends.
            if (videoWindow_) videoWindow_->RequestClose();
        }
        windowThread_.join();
        std::lock_guard lock(windowMutex_);
        // The window object is destroyed only after its thread has been joined, so the thread
        // never uses a freed window.
        videoWindow_.reset();  // ends its reader
    }
    {
        std::lock_guard lock(stateMutex_);
        framestrip_.Release();
    }
    socketFactory_.Release();
    site_.Release();
    if (stopEvent_) CloseHandle(stopEvent_);
    m_pUnkMarshaler.Release();
}

HRESULT CSonitrakNetlisten::Report(const std::string& text, HRESULT hr) {
    CComPtr<ICreateErrorInfo> create;
    if (SUCCEEDED(CreateErrorInfo(&create))) {
        // The text is UTF-8 and is converted for the error object, which names ISonitrakNetlisten
        // and this class's ProgID as its source.
        std::u16string description = platform::Utf8ToUtf16(text);
        std::u16string source = kNetlistenProgId;
        create->SetGUID(IID_ISonitrakNetlisten);
        create->SetSource(source.data());
        create->SetDescription(description.data());
        CComPtr<IErrorInfo> info;
        if (SUCCEEDED(create.QueryInterface(&info))) SetErrorInfo(0, info);
    }
    // Report(text) with no code thus still answers a failure, DISP_E_EXCEPTION, for callers to
    // pass on.
    return hr != 0 ? hr : DISP_E_EXCEPTION;
}

// ---- start and the video window -----------------------------------------------------------

void CSonitrakNetlisten::Start() {
    // startMutex_ stays held until the window is ready, so a second Start, or a StopPlayback,
    // waits for the first Start to finish.
    std::lock_guard lock(startMutex_);
    if (started_) return;
    started_ = true;
    // Made only so it is there for the page; a missing one is no failure here.
    socketFactory_.CoCreateInstance(kSocketFactoryVersionIndependentProgId, nullptr, CLSCTX_ALL);
    // The thread takes only stateMutex_ and windowMutex_, never startMutex_, so it can run while
    // Start holds that lock.
    windowThread_ = std::thread([this] { VideoWindowThread(); });
    // The window signals when it exists; a thread that ends without one must not hold us.
    std::unique_lock wait(windowMutex_);
    // windowSignalled_ is only ever set, never cleared, so this wait happens once per object.
    windowReady_.wait(wait, [this] { return windowSignalled_; });
}

void CSonitrakNetlisten::VideoWindowThread() {
    // The same signal goes to the window and also runs here when Create fails and when the message
    // loop ends, so Start is let go on every path.
    const auto signal = [this] {
        std::lock_guard lock(windowMutex_);
        windowSignalled_ = true;
        windowReady_.notify_all();
    };
    auto window = std::make_unique<netlisten::CVideoWindow>(signal);
    netlisten::CVideoWindow* raw = window.get();
    std::u16string title;
    {
        std::lock_guard lock(stateMutex_);
        // The title is copied under stateMutex_ so Create runs with no lock held; a null title
        // becomes empty text.
        title.assign(videoWindowTitle_.m_str ? videoWindowTitle_.m_str : u"", videoWindowTitle_.Length());
    }
    {
        std::lock_guard lock(windowMutex_);
        // The window is published before Create, so GetVideoWindow and FinalRelease can reach it
        // while it is being made.
        videoWindow_ = std::move(window);
    }
    if (!raw->Create(title)) {
        std::unique_ptr<netlisten::CVideoWindow> failed;
        {
            std::lock_guard lock(windowMutex_);
            // A failed window is taken out under the lock and destroyed after the lock is let go;
            // only then is Start signalled.
            failed = std::move(videoWindow_);
        }
        failed.reset();
        signal();
        return;
    }
    MSG message{};
    // GetMessageW answers 0 for WM_QUIT and -1 on error, and both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    signal();
}

// ---- properties -----------------------------------------------------------------------------

STDMETHODIMP CSonitrakNetlisten::get_Server(BSTR* pVal) {
    if (!pVal) return E_POINTER;
    std::lock_guard lock(stateMutex_);
    // An empty server and a null one both count as not set.
    if (server_.Length() == 0) return Report("Server not set yet!", E_FAIL);
    return server_.CopyTo(pVal);
}

STDMETHODIMP CSonitrakNetlisten::put_Server(BSTR newVal) {
    bool stop = false;
    {
        std::lock_guard lock(stateMutex_);
        // Playback stops only when a server was already set and the new name differs beyond ASCII
        // case: "Rec.Host" to "rec.host" keeps playing, and a first set never stops it.
        stop = server_.Length() != 0 && !SameIgnoringCase(server_, newVal);
    }
    // StopPlayback runs with stateMutex_ let go, since it takes startMutex_, graphMutex_ and
    // objectLock_ itself.
    if (stop) StopPlayback();
    std::lock_guard lock(stateMutex_);
    server_ = newVal;
    return S_OK;
}

STDMETHODIMP CSonitrakNetlisten::get_ChannelID(LONG* pVal) {
    if (!pVal) return E_POINTER;
    std::lock_guard lock(stateMutex_);
    if (channelId_ < 0) return Report("Channel ID not set yet!", E_FAIL);
    *pVal = channelId_;
    return S_OK;
}

STDMETHODIMP CSonitrakNetlisten::put_ChannelID(LONG newVal) {
    // Negative values are refused, so -1 keeps meaning not set for get_ChannelID.
    if (newVal < 0) return Report("Illegal Channel ID (negative number)!", E_INVALIDARG);
    bool stop = false;
    {
        std::lock_guard lock(stateMutex_);
        // Any change stops playback, including the first set from -1; StopPlayback does nothing
        // before Start.
        stop = newVal != channelId_;
    }
    if (stop) StopPlayback();
    std::lock_guard lock(stateMutex_);
    channelId_ = newVal;
    return S_OK;
}

STDMETHODIMP CSonitrakNetlisten::get_duration(LONG* pVal) {
    if (!pVal) return E_POINTER;
    std::lock_guard lock(stateMutex_);
    *pVal = duration_;
    return S_OK;
}

STDMETHODIMP CSonitrakNetlisten::get_UseFramestrip(VARIANT_BOOL* pVal) {
    if (!pVal) return E_POINTER;
    std::lock_guard lock(stateMutex_);
    *pVal = useFramestrip_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP CSonitrakNetlisten::put_UseFramestrip(VARIANT_BOOL newVal) {
    const bool set = newVal != 0;
    VARIANT_BOOL upperLeft = VARIANT_FALSE, shrink = VARIANT_TRUE;
    // Let go after the lock: the release waits for the storyboard's thread (a fetch, a message
    // box), and every getter and play call takes the lock. The storyboard program ends itself.
    CComPtr<IFramestrip> released;
    {
        std::lock_guard lock(stateMutex_);
        // The flag is stored even if the storyboard below cannot be made, so UseFramestrip can
        // read true with no storyboard.
        useFramestrip_ = set;
        if (!set) {
            released.Attach(framestrip_.Detach());
            return S_OK;
        }
        if (framestrip_) return S_OK;
        // The options are copied under the lock and handed to the new storyboard outside it.
        upperLeft = nowIsUpperLeft_;
        shrink = shrinkBigImages_;
    }
    // Created outside the lock: starting the storyboard program takes a while.
    CComPtr<IUnknown> unknown;
    CComPtr<IFramestrip> storyboard;
    if (SUCCEEDED(unknown.CoCreateInstance(CLSID_Framestrip, nullptr, CLSCTX_ALL)) && SUCCEEDED(OleRun(unknown)) &&
        SUCCEEDED(unknown.QueryInterface(&storyboard))) {
        storyboard->put_NowIsUpperLeft(upperLeft);
        storyboard->put_ShrinkBigImagesTo320x240(shrink);
        std::lock_guard lock(stateMutex_);
        // Checked again under the lock: if UseFramestrip was turned off or another call stored a
        // storyboard meanwhile, this one is dropped and released when storyboard goes out of
        // scope.
        if (useFramestrip_ && !framestrip_) framestrip_ = storyboard;
    }
    // A storyboard that could not be created or started is not reported; the property still
    // answers S_OK.
    return S_OK;
}

STDMETHODIMP CSonitrakNetlisten::get_VideoWindowTitle(BSTR* pVal) {
    if (!pVal) return E_POINTER;
    std::lock_guard lock(stateMutex_);
    return videoWindowTitle_.CopyTo(pVal);
}

STDMETHODIMP CSonitrakNetlisten::put_VideoWindowTitle(BSTR newVal) {
    std::u16string title;
    {
        std::lock_guard lock(stateMutex_);
        videoWindowTitle_ = newVal;
        // A null title is stored as null and becomes empty text for the window.
        title.assign(newVal ? newVal : u"", SysStringLen(newVal));
    }
    HWND window = nullptr;
    {
        std::lock_guard lock(windowMutex_);
        // Only the handle is read under windowMutex_; a window not yet made or already gone means
        // only the stored title changes.
        if (videoWindow_) window = videoWindow_->hwnd();
    }
    // Sent to the window's thread, so no lock of ours is held meanwhile.
    if (window) SetWindowTextW(window, title.c_str());
    return S_OK;
}

STDMETHODIMP CSonitrakNetlisten::get_FramestripNowIsUpperLeft(VARIANT_BOOL* pVal) {
    if (!pVal) return E_POINTER;
    std::lock_guard lock(stateMutex_);
    *pVal = nowIsUpperLeft_;
    return S_OK;
}

STDMETHODIMP CSonitrakNetlisten::put_FramestripNowIsUpperLeft(VARIANT_BOOL newVal) {
    return StoreAndHandOn(nowIsUpperLeft_, newVal, &IFramestrip::put_NowIsUpperLeft);
}

STDMETHODIMP CSonitrakNetlisten::get_FramestripShrinkBigImagesTo320x240(VARIANT_BOOL* pVal) {
    if (!pVal) return E_POINTER;
    std::lock_guard lock(stateMutex_);
    *pVal = shrinkBigImages_;
    return S_OK;
}

STDMETHODIMP CSonitrakNetlisten::put_FramestripShrinkBigImagesTo320x240(VARIANT_BOOL newVal) {
    return StoreAndHandOn(shrinkBigImages_, newVal, &IFramestrip::put_ShrinkBigImagesTo320x240);
}

HRESULT CSonitrakNetlisten::StoreAndHandOn(VARIANT_BOOL& member, VARIANT_BOOL value,
                                           HRESULT (STDMETHODCALLTYPE IFramestrip::*put)(VARIANT_BOOL)) {
    CComPtr<IFramestrip> storyboard;
    {
        std::lock_guard lock(stateMutex_);
        member = value;
        // Only a reference to the storyboard is taken under the lock; the put runs outside it, and
        // its result is ignored.
        storyboard = framestrip_;
    }
    // A storyboard whose program died fails the call; that is no failure of the property.
    if (storyboard) (storyboard.p->*put)(value);
    return S_OK;
}

STDMETHODIMP CSonitrakNetlisten::get_BrowserProxyServer(BSTR* pVal) {
    if (!pVal) return E_POINTER;
    std::lock_guard lock(stateMutex_);
    return browserProxyServer_.CopyTo(pVal);
}

STDMETHODIMP CSonitrakNetlisten::get_BrowserProxyPort(BSTR* pVal) {
    if (!pVal) return E_POINTER;
    std::lock_guard lock(stateMutex_);
    return browserProxyPort_.CopyTo(pVal);
}

// ---- site and script safety -----------------------------------------------------------------

STDMETHODIMP CSonitrakNetlisten::SetSite(IUnknown* pUnkSite) {
    std::lock_guard lock(stateMutex_);
    site_ = pUnkSite;
    return S_OK;
}

STDMETHODIMP CSonitrakNetlisten::GetSite(REFIID riid, void** ppvSite) {
    if (!ppvSite) return E_POINTER;
    *ppvSite = nullptr;
    std::lock_guard lock(stateMutex_);
    if (!site_) return E_FAIL;
    return site_->QueryInterface(riid, ppvSite);
}

STDMETHODIMP CSonitrakNetlisten::GetInterfaceSafetyOptions(REFIID riid, DWORD* pdwSupportedOptions,
                                                           DWORD* pdwEnabledOptions) {
    if (!pdwSupportedOptions || !pdwEnabledOptions) return E_POINTER;
    CComPtr<IUnknown> probe;
    // The probe asks this object for riid; for an interface it lacks, zero options are reported
    // along with E_NOINTERFACE.
    if (FAILED(_InternalQueryInterface(riid, reinterpret_cast<void**>(&probe)))) {
        *pdwSupportedOptions = 0;
        *pdwEnabledOptions = 0;
        return E_NOINTERFACE;
    }
    std::lock_guard lock(stateMutex_);
    *pdwSupportedOptions = INTERFACESAFE_FOR_UNTRUSTED_CALLER;
    *pdwEnabledOptions = safetyOptions_;
    return S_OK;
}

STDMETHODIMP CSonitrakNetlisten::SetInterfaceSafetyOptions(REFIID riid, DWORD dwOptionSetMask, DWORD dwEnabledOptions) {
    CComPtr<IUnknown> probe;
    if (FAILED(_InternalQueryInterface(riid, reinterpret_cast<void**>(&probe)))) return E_NOINTERFACE;
    // A mask with any other bit is refused outright.
    if (dwOptionSetMask & ~static_cast<DWORD>(INTERFACESAFE_FOR_UNTRUSTED_CALLER)) return E_FAIL;
    std::lock_guard lock(stateMutex_);
    // Bits in the mask take their value from dwEnabledOptions and the rest are kept: mask and
    // enabled both INTERFACESAFE_FOR_UNTRUSTED_CALLER sets it, the same mask with enabled 0 clears
    // it, and mask 0 leaves it as it is.
    safetyOptions_ = (safetyOptions_ & ~dwOptionSetMask) | (dwOptionSetMask & dwEnabledOptions);
    return S_OK;
}

// ---- testing --------------------------------------------------------------------------------

STDMETHODIMP CSonitrakNetlisten::SetReferenceClock(IReferenceClock* clock) {
    std::lock_guard lock(graphMutex_);
    testClock_ = clock;
    // clock_ is released so the next EnsureReferenceClock answers the new clock, not a cached one;
    // a graph already built is switched at once.
    clock_.Release();
    if (mediaFilter_) mediaFilter_->SetSyncSource(clock);
    return S_OK;
}

STDMETHODIMP CSonitrakNetlisten::SetStoryboard(IFramestrip* storyboard) {
    CComPtr<IFramestrip> released;
    std::lock_guard lock(stateMutex_);
    useFramestrip_ = storyboard != nullptr;
    // released is declared before the lock, so the old storyboard is let go only after stateMutex_
    // is; a null storyboard also turns UseFramestrip off.
    released.Attach(framestrip_.Detach());
    framestrip_ = storyboard;
    return S_OK;
}

STDMETHODIMP CSonitrakNetlisten::GetStillBlocksRead(LONG* count) {
    if (!count) return E_POINTER;
    std::lock_guard lock(windowMutex_);
    *count = videoWindow_ ? videoWindow_->BlocksRead() : 0;
    return S_OK;
}

STDMETHODIMP CSonitrakNetlisten::GetVideoWindow(HWND* window) {
    if (!window) return E_POINTER;
    std::lock_guard lock(windowMutex_);
    *window = videoWindow_ ? videoWindow_->hwnd() : nullptr;
    return S_OK;
}
