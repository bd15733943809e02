// The filter graph manager: filters and connections (direct and intelligent), Run/Pause/Stop
// across every filter (downstream first), the clock, the event queue and seeking.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <set>

#include "atlbase.h"
#include "atlcom.h"
#include "control.h"
#include "dmo.h"
#include "dshow_platform.h"
#include "capture.h"
#include "graph_pins.h"
#include "wavfile.h"
#include "winhandle.h"
#include "winsync.h"

namespace platform::dshow {

HRESULT CreateDmoWrapperInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv);
HRESULT CreateAudioRendererInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv);
HRESULT CreateWavFileSourceInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv);

namespace {

// The largest REFERENCE_TIME, used as "no end known" when positions are clamped.
constexpr REFERENCE_TIME kEndless = 0x7FFFFFFFFFFFFFFFLL;
// Bounds how many filters ConnectChain and RenderPin insert in a row, which keeps the recursion
// finite.
constexpr int kMaxChainDepth = 5;

class FilterEnumerator final : public IEnumFilters {
public:
    // Works on a copy of the list taken when it was made, so filters added or removed later are
    // not seen. Its first reference belongs to the caller.
    explicit FilterEnumerator(std::vector<CComPtr<IBaseFilter>> filters, size_t position = 0)
        : filters_(std::move(filters)), position_(position) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IEnumFilters) {
            *ppv = static_cast<IEnumFilters*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE Next(ULONG count, IBaseFilter** out, ULONG* fetched) override {
        if (!out) return E_POINTER;
        ULONG n = 0;
        while (n < count && position_ < filters_.size()) {
            out[n] = filters_[position_++];
            out[n]->AddRef();
            ++n;
        }
        if (fetched) *fetched = n;
        // S_FALSE when fewer filters than asked for were left. fetched then holds the number
        // returned.
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        position_ = std::min(filters_.size(), position_ + count);
        // The position is clamped to the end. S_FALSE is returned once the end is reached, even if
        // every requested filter was skipped.
        return position_ < filters_.size() ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        position_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumFilters** out) override {
        if (!out) return E_POINTER;
        *out = new (std::nothrow) FilterEnumerator(filters_, position_);
        return *out ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::vector<CComPtr<IBaseFilter>> filters_;
    size_t position_;
    std::atomic<ULONG> refs_{1};
};

// One filter or media object that intelligent connect may insert. inputs holds the (major type,
// subtype) pairs it takes, and dmoCategory is passed to the wrapper's Init.
struct Candidate {
    CLSID clsid;
    bool dmo;
    GUID dmoCategory;
    DWORD merit;
    std::vector<std::pair<GUID, GUID>> inputs;
};

bool TypeMatches(const std::pair<GUID, GUID>& offered, const std::pair<GUID, GUID>& accepted) {
    // GUID_NULL on the accepting side matches anything. For example, offered (Audio, PCM) against
    // accepted (Audio, GUID_NULL) matches.
    return (accepted.first == GUID_NULL || accepted.first == offered.first) &&
           (accepted.second == GUID_NULL || accepted.second == offered.second);
}

// Registered filters and media objects above "do not use", best merit first.
std::vector<Candidate> RegisteredCandidates() {
    std::vector<Candidate> list;
    // The built-in audio renderer always leads the list for PCM audio. Its registered entry, if
    // any, is skipped below so it is not tried twice.
    list.push_back({CLSID_DSoundRender, false, GUID_NULL, MERIT_PREFERRED, {{MEDIATYPE_Audio, MEDIASUBTYPE_PCM}}});
    for (const auto& f : EnumRegisteredFilters()) {
        if (f.clsid == CLSID_DSoundRender) continue;
        Candidate c{f.clsid, false, GUID_NULL, f.merit, {}};
        for (const auto& pin : f.pins)
            if (!pin.output) c.inputs.insert(c.inputs.end(), pin.types.begin(), pin.types.end());
        list.push_back(std::move(c));
    }
    for (const auto& d : EnumRegisteredDmos(GUID_NULL)) {
        Candidate c{d.clsid, true, d.category, d.merit, {}};
        for (const auto& t : d.inputTypes) c.inputs.emplace_back(t.type, t.subtype);
        list.push_back(std::move(c));
    }
    list.erase(std::remove_if(list.begin(), list.end(), [](const Candidate& c) { return c.merit <= MERIT_DO_NOT_USE; }),
               list.end());
    // The stable sort keeps equal merits in insertion order: the built-in renderer, then
    // registered filters, then media objects.
    std::stable_sort(list.begin(), list.end(), [](const Candidate& a, const Candidate& b) { return a.merit > b.merit; });
    return list;
}

class ATL_NO_VTABLE CFilterGraph : public CComObjectRootEx<CComMultiThreadModel>,
                                   public IGraphBuilder,
                                   public IMediaControl,
                                   public IMediaEventEx,
                                   public IMediaEventSink,
                                   public IMediaSeeking,
                                   public IMediaFilter {
public:
    BEGIN_COM_MAP(CFilterGraph)
    COM_INTERFACE_ENTRY(IGraphBuilder)
    COM_INTERFACE_ENTRY(IFilterGraph)
    COM_INTERFACE_ENTRY(IMediaControl)
    COM_INTERFACE_ENTRY2(IDispatch, IMediaControl)
    COM_INTERFACE_ENTRY(IMediaEvent)
    COM_INTERFACE_ENTRY(IMediaEventEx)
    COM_INTERFACE_ENTRY(IMediaEventSink)
    COM_INTERFACE_ENTRY(IMediaSeeking)
    COM_INTERFACE_ENTRY(IMediaFilter)
    COM_INTERFACE_ENTRY(IPersist)
    END_COM_MAP()

    HRESULT FinalConstruct() {
        // Manual reset and initially clear. GetEvent clears it again once the queue is empty.
        eventHandle_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        return eventHandle_ ? S_OK : E_OUTOFMEMORY;
    }
    void FinalRelease() {
        Stop();
        std::vector<Entry> filters;
        {
            std::lock_guard lock(graphLock_);
            // The filters are taken out of the graph under the lock, so unhooking them below runs
            // without holding it.
            filters.swap(filters_);
        }
        for (auto& entry : filters) {
            // Only this filter's side of each link is disconnected here. The peer's side is
            // handled when its own entry comes up, because both filters are in the list.
            for (auto& pin : PinsOf(entry.filter))
                if (pin.connected) pin.pin->Disconnect();
            // A filter may be the graph's clock and hold itself through it.
            entry.filter->SetSyncSource(nullptr);
            entry.filter->JoinFilterGraph(nullptr, nullptr);
        }
        if (eventHandle_) CloseHandle(eventHandle_);
    }

    // ---- IFilterGraph / IGraphBuilder -------------------------------------------------------

    STDMETHODIMP AddFilter(IBaseFilter* pFilter, LPCWSTR pName) override {
        if (!pFilter) return E_POINTER;
        std::lock_guard lock(graphLock_);
        for (const auto& e : filters_)
            if (e.filter.IsEqualObject(pFilter)) return VFW_E_DUPLICATE_NAME;
        // Names are unique in the graph. A clash appends a four-digit number, so a second "Filter"
        // becomes "Filter 0001", and the call reports VFW_S_DUPLICATE_NAME.
        std::u16string name = pName && *pName ? pName : u"Filter";
        HRESULT result = S_OK;
        if (FindByName(name)) {
            for (int i = 1;; ++i) {
                std::u16string candidate = name + u" " + Number(i);
                if (!FindByName(candidate)) {
                    name = candidate;
                    break;
                }
            }
            result = VFW_S_DUPLICATE_NAME;
        }
        // The filter must accept joining before the graph keeps it. A refusal leaves the graph
        // unchanged.
        const HRESULT hr = pFilter->JoinFilterGraph(static_cast<IFilterGraph*>(this), name.c_str());
        if (FAILED(hr)) return hr;
        filters_.push_back(Entry{CComPtr<IBaseFilter>(pFilter), name});
        // A filter added while the graph is paused or running gets the current clock at once. In
        // the stopped state, PauseLocked hands the clock out.
        if (clock_ && state_ != State_Stopped) pFilter->SetSyncSource(clock_);
        return result;
    }

    STDMETHODIMP RemoveFilter(IBaseFilter* pFilter) override {
        if (!pFilter) return E_POINTER;
        std::lock_guard lock(graphLock_);
        for (auto it = filters_.begin(); it != filters_.end(); ++it) {
            if (!it->filter.IsEqualObject(pFilter)) continue;
            // keep holds a reference across the erase below, so the filter outlives its entry
            // until it has been unhooked.
            CComPtr<IBaseFilter> keep = it->filter;
            if (state_ != State_Stopped) keep->Stop();
            for (auto& pin : PinsOf(keep)) {
                if (!pin.connected) continue;
                // Both ends are disconnected, because a pin only drops its own record of the link.
                pin.connected->Disconnect();
                pin.pin->Disconnect();
            }
            keep->SetSyncSource(nullptr);
            keep->JoinFilterGraph(nullptr, nullptr);
            filters_.erase(it);
            if (clock_.IsEqualObject(keep)) {
                // The clock leaves with its filter; the next run picks another.
                clock_.Release();
                clockChosen_ = false;
                // The clock's filter is gone, so every remaining filter is told to use none.
                // clockChosen_ lets the next pause from stopped choose again.
                for (auto& e : filters_) e.filter->SetSyncSource(nullptr);
            }
            return S_OK;
        }
        return VFW_E_NOT_FOUND;
    }

    STDMETHODIMP EnumFilters(IEnumFilters** ppEnum) override {
        if (!ppEnum) return E_POINTER;
        std::vector<CComPtr<IBaseFilter>> list;
        {
            std::lock_guard lock(graphLock_);
            for (const auto& e : filters_) list.push_back(e.filter);
        }
        *ppEnum = new (std::nothrow) FilterEnumerator(std::move(list));
        return *ppEnum ? S_OK : E_OUTOFMEMORY;
    }

    STDMETHODIMP FindFilterByName(LPCWSTR pName, IBaseFilter** ppFilter) override {
        if (!pName || !ppFilter) return E_POINTER;
        std::lock_guard lock(graphLock_);
        *ppFilter = FindByName(pName);
        if (!*ppFilter) return VFW_E_NOT_FOUND;
        (*ppFilter)->AddRef();
        return S_OK;
    }

    STDMETHODIMP ConnectDirect(IPin* ppinOut, IPin* ppinIn, const AM_MEDIA_TYPE* pmt) override {
        if (!ppinOut || !ppinIn) return E_POINTER;
        std::lock_guard lock(graphLock_);
        // Connections change only while the graph is stopped.
        if (state_ != State_Stopped) return VFW_E_NOT_STOPPED;
        PIN_DIRECTION outDir, inDir;
        ppinOut->QueryDirection(&outDir);
        ppinIn->QueryDirection(&inDir);
        if (outDir != PINDIR_OUTPUT || inDir != PINDIR_INPUT) return VFW_E_INVALID_DIRECTION;
        // pmt is passed on unchanged, so a null type lets the pins negotiate one.
        return ppinOut->Connect(ppinIn, pmt);
    }

    STDMETHODIMP Reconnect(IPin*) override { return E_NOTIMPL; }

    STDMETHODIMP Disconnect(IPin* ppin) override {
        if (!ppin) return E_POINTER;
        std::lock_guard lock(graphLock_);
        return ppin->Disconnect();
    }

    STDMETHODIMP SetDefaultSyncSource() override {
        std::lock_guard lock(graphLock_);
        // Forgets the chosen clock. The next pause from stopped picks one with ChooseClock.
        clockChosen_ = false;
        clock_.Release();
        return S_OK;
    }

    STDMETHODIMP Connect(IPin* ppinOut, IPin* ppinIn) override {
        if (!ppinOut || !ppinIn) return E_POINTER;
        std::lock_guard lock(graphLock_);
        if (state_ != State_Stopped) return VFW_E_NOT_STOPPED;
        return ConnectChain(ppinOut, ppinIn, 0);
    }

    STDMETHODIMP Render(IPin* ppinOut) override {
        if (!ppinOut) return E_POINTER;
        std::lock_guard lock(graphLock_);
        if (state_ != State_Stopped) return VFW_E_NOT_STOPPED;
        CComPtr<IPin> connected;
        if (SUCCEEDED(ppinOut->ConnectedTo(&connected))) return VFW_E_ALREADY_CONNECTED;
        // Cleared before each render, so Rendered reports a missing device only when this render
        // met one.
        outputMissing_ = false;
        return Rendered(RenderPin(ppinOut, 0));
    }

    STDMETHODIMP RenderFile(LPCWSTR lpcwstrFile, LPCWSTR) override {
        if (!lpcwstrFile) return E_POINTER;
        std::lock_guard lock(graphLock_);
        if (state_ != State_Stopped) return VFW_E_NOT_STOPPED;
        CComPtr<IBaseFilter> source;
        HRESULT hr = AddSourceFilter(lpcwstrFile, lpcwstrFile, &source);
        if (FAILED(hr)) return hr;
        outputMissing_ = false;
        int outputs = 0, rendered = 0;
        bool partial = false;
        // Each unconnected output of the new source is rendered on its own. For example, two
        // outputs with one rendered give VFW_S_PARTIAL_RENDER.
        for (auto& pin : PinsOf(source)) {
            if (pin.dir != PINDIR_OUTPUT || pin.connected) continue;
            ++outputs;
            hr = RenderPin(pin.pin, 0);
            if (SUCCEEDED(hr)) ++rendered;
            partial = partial || hr == VFW_S_PARTIAL_RENDER;
        }
        // A source with no output rendered is taken out of the graph again. A source with no
        // outputs at all counts as fully rendered.
        if (outputs > 0 && rendered == 0) {
            RemoveFilter(source);
            return Rendered(VFW_E_CANNOT_RENDER);
        }
        return partial || rendered < outputs ? VFW_S_PARTIAL_RENDER : S_OK;
    }
    STDMETHODIMP AddSourceFilter(LPCWSTR lpcwstrFileName, LPCWSTR lpcwstrFilterName, IBaseFilter** ppFilter) override {
        if (!ppFilter) return E_POINTER;
        *ppFilter = nullptr;
        if (!lpcwstrFileName) return E_POINTER;
        CComPtr<IBaseFilter> source;
        // The WAV file source is used for every file. The file is loaded before the filter is
        // added, so a load failure leaves the graph untouched.
        HRESULT hr = CreateWavFileSourceInstance(nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&source));
        if (FAILED(hr)) return hr;
        CComPtr<IFileSourceFilter> file;
        hr = source->QueryInterface(IID_IFileSourceFilter, reinterpret_cast<void**>(&file));
        if (SUCCEEDED(hr)) hr = file->Load(lpcwstrFileName, nullptr);
        if (FAILED(hr)) return hr;
        hr = AddFilter(source, lpcwstrFilterName);
        if (FAILED(hr)) return hr;
        *ppFilter = source.Detach();
        return S_OK;
    }
    STDMETHODIMP SetLogFile(DWORD_PTR) override { return S_OK; }
    STDMETHODIMP Abort() override { return S_OK; }
    STDMETHODIMP ShouldOperationContinue() override { return S_OK; }

    // ---- IDispatch (no type information here) ---------------------------------------------

    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override {
        if (!pctinfo) return E_POINTER;
        *pctinfo = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** pp) override {
        if (pp) *pp = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // ---- IMediaControl / IMediaFilter -------------------------------------------------------

    STDMETHODIMP Run() override {
        std::lock_guard lock(graphLock_);
        // From Stopped the graph pauses first. tStart_ is set so stream time continues from where
        // the pause left it. For example, paused at stream time 30,000,000 with the clock at
        // 100,000,000 gives tStart_ 70,000,000.
        if (state_ == State_Running) return S_OK;
        if (state_ == State_Stopped) {
            const HRESULT hr = PauseLocked();
            if (FAILED(hr)) return hr;
        }
        REFERENCE_TIME now = 0;
        // With no clock, now stays 0 and the start time is taken against zero.
        if (clock_) clock_->GetTime(&now);
        tStart_ = now - pausedStreamTime_;
        return RunLocked(tStart_);
    }

    STDMETHODIMP Run(REFERENCE_TIME tStart) override {
        std::lock_guard lock(graphLock_);
        if (state_ == State_Stopped) {
            const HRESULT hr = PauseLocked();
            if (FAILED(hr)) return hr;
        }
        // The caller's start time is used as given, even when the graph is already running.
        tStart_ = tStart;
        return RunLocked(tStart);
    }

    STDMETHODIMP Pause() override {
        std::lock_guard lock(graphLock_);
        return PauseLocked();
    }

    STDMETHODIMP Stop() override {
        std::lock_guard lock(graphLock_);
        if (state_ == State_Stopped) return S_OK;
        // The position is read before the state changes, because CurrentPositionLocked depends on
        // the state. Playing again resumes from it.
        stopPosition_ = CurrentPositionLocked();
        HRESULT result = S_OK;
        // Every filter is stopped even after a failure. The first failure is the one returned.
        for (auto& f : DownstreamFirst()) {
            const HRESULT hr = f->Stop();
            if (FAILED(hr) && SUCCEEDED(result)) result = hr;
        }
        state_ = State_Stopped;
        pausedStreamTime_ = 0;
        return result;
    }

    STDMETHODIMP GetState(LONG msTimeout, OAFilterState* pfs) override {
        if (!pfs) return E_POINTER;
        FILTER_STATE state;
        // A negative timeout becomes 0xFFFFFFFF, the infinite wait.
        const HRESULT hr = GetState(static_cast<DWORD>(msTimeout), &state);
        *pfs = state;
        return hr;
    }

    STDMETHODIMP GetState(DWORD dwMilliSecsTimeout, FILTER_STATE* State) override {
        if (!State) return E_POINTER;
        // Filters are asked without the graph lock, because each may wait up to the timeout for
        // its transition.
        std::vector<CComPtr<IBaseFilter>> filters;
        {
            std::lock_guard lock(graphLock_);
            *State = state_;
            for (const auto& e : filters_) filters.push_back(e.filter);
        }
        HRESULT result = S_OK;
        for (auto& f : filters) {
            FILTER_STATE fs;
            const HRESULT hr = f->GetState(dwMilliSecsTimeout, &fs);
            // One filter still in transition makes the whole graph intermediate, and any failure
            // is returned at once.
            if (hr == VFW_S_STATE_INTERMEDIATE) result = VFW_S_STATE_INTERMEDIATE;
            else if (FAILED(hr)) return hr;
        }
        return result;
    }

    STDMETHODIMP RenderFile(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP AddSourceFilter(BSTR, IDispatch** pp) override {
        if (pp) *pp = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP get_FilterCollection(IDispatch** pp) override {
        if (pp) *pp = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP get_RegFilterCollection(IDispatch** pp) override {
        if (pp) *pp = nullptr;
        return E_NOTIMPL;
    }
    // Stops at once and does not wait for data to be cued.
    STDMETHODIMP StopWhenReady() override { return Stop(); }

    STDMETHODIMP GetClassID(CLSID* pClassID) override {
        if (!pClassID) return E_POINTER;
        *pClassID = CLSID_FilterGraph;
        return S_OK;
    }

    STDMETHODIMP SetSyncSource(IReferenceClock* pClock) override {
        std::lock_guard lock(graphLock_);
        clock_ = pClock;
        clockChosen_ = true;  // NULL too: renderers then render on arrival
        for (auto& e : filters_) e.filter->SetSyncSource(pClock);
        return S_OK;
    }

    STDMETHODIMP GetSyncSource(IReferenceClock** pClock) override {
        if (!pClock) return E_POINTER;
        std::lock_guard lock(graphLock_);
        *pClock = clock_;
        if (*pClock) (*pClock)->AddRef();
        return S_OK;
    }

    // ---- IMediaEvent(Ex) / IMediaEventSink ---------------------------------------------------

    STDMETHODIMP GetEventHandle(OAEVENT* hEvent) override {
        if (!hEvent) return E_POINTER;
        *hEvent = reinterpret_cast<OAEVENT>(eventHandle_);
        return S_OK;
    }

    STDMETHODIMP GetEvent(long* lEventCode, LONG_PTR* lParam1, LONG_PTR* lParam2, long msTimeout) override {
        if (!lEventCode || !lParam1 || !lParam2) return E_POINTER;
        // A timeout returns E_ABORT. So does a queue already emptied by another thread between the
        // wait and the lock.
        if (WaitForSingleObject(eventHandle_, static_cast<DWORD>(msTimeout)) != WAIT_OBJECT_0) return E_ABORT;
        std::lock_guard lock(eventLock_);
        if (events_.empty()) return E_ABORT;
        const Event e = events_.front();
        events_.pop_front();
        // The handle stays signaled while events remain, and is cleared with the last one.
        if (events_.empty()) ResetEvent(eventHandle_);
        *lEventCode = e.code;
        *lParam1 = e.p1;
        *lParam2 = e.p2;
        return S_OK;
    }

    STDMETHODIMP WaitForCompletion(long msTimeout, long* pEvCode) override {
        if (!pEvCode) return E_POINTER;
        *pEvCode = 0;
        std::unique_lock lock(eventLock_);
        // completionCode_ is set by PostLocked for EC_COMPLETE, EC_ERRORABORT and EC_USERABORT,
        // and cleared by ResetCompletion. Waiting takes nothing from the event queue.
        const auto done = [&] { return completionCode_ != 0; };
        if (msTimeout < 0)
            completion_.wait(lock, done);
        else if (!completion_.wait_for(lock, std::chrono::milliseconds(msTimeout), done))
            return E_ABORT;
        *pEvCode = completionCode_;
        return S_OK;
    }

    STDMETHODIMP CancelDefaultHandling(long lEvCode) override {
        if (lEvCode != EC_COMPLETE) return E_INVALIDARG;
        std::lock_guard lock(eventLock_);
        // With default handling off, each renderer's EC_COMPLETE is queued as it arrives instead
        // of being merged in Notify.
        defaultCompletion_ = false;
        return S_OK;
    }
    STDMETHODIMP RestoreDefaultHandling(long lEvCode) override {
        if (lEvCode != EC_COMPLETE) return E_INVALIDARG;
        std::lock_guard lock(eventLock_);
        defaultCompletion_ = true;
        return S_OK;
    }
    STDMETHODIMP FreeEventParams(long, LONG_PTR, LONG_PTR) override { return S_OK; }
    STDMETHODIMP SetNotifyWindow(OAHWND, long, LONG_PTR) override { return E_NOTIMPL; }
    STDMETHODIMP SetNotifyFlags(long lNoNotifyFlags) override {
        // Stored and reported back only. Posting events does not read the flags.
        notifyFlags_ = lNoNotifyFlags;
        return S_OK;
    }
    STDMETHODIMP GetNotifyFlags(long* lplNoNotifyFlags) override {
        if (!lplNoNotifyFlags) return E_POINTER;
        *lplNoNotifyFlags = notifyFlags_;
        return S_OK;
    }

    STDMETHODIMP Notify(long EventCode, LONG_PTR EventParam1, LONG_PTR EventParam2) override {
        std::lock_guard lock(eventLock_);
        if (EventCode == EC_COMPLETE && defaultCompletion_) {
            // One completion once every renderer has finished.
            pendingRenderers_.erase(reinterpret_cast<IBaseFilter*>(EventParam2));
            if (!pendingRenderers_.empty() || completed_) return S_OK;
            completed_ = true;
            PostLocked(EC_COMPLETE, S_OK, 0);
            return S_OK;
        }
        PostLocked(EventCode, EventParam1, EventParam2);
        return S_OK;
    }

    // ---- IMediaSeeking ----------------------------------------------------------------------

    STDMETHODIMP GetCapabilities(DWORD* p) override { return ForFirstSeeker([&](IMediaSeeking* s) { return s->GetCapabilities(p); }); }
    // The first renderer whose seeking call succeeds answers. With no renderer offering seeking,
    // the result is E_NOTIMPL.
    STDMETHODIMP CheckCapabilities(DWORD* p) override { return ForFirstSeeker([&](IMediaSeeking* s) { return s->CheckCapabilities(p); }); }
    STDMETHODIMP IsFormatSupported(const GUID* pFormat) override {
        if (!pFormat) return E_POINTER;
        // Only media time in 100-ns units is supported, so conversion between formats is the
        // identity.
        return *pFormat == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
    }
    STDMETHODIMP QueryPreferredFormat(GUID* pFormat) override { return GetTimeFormat(pFormat); }
    STDMETHODIMP GetTimeFormat(GUID* pFormat) override {
        if (!pFormat) return E_POINTER;
        *pFormat = TIME_FORMAT_MEDIA_TIME;
        return S_OK;
    }
    STDMETHODIMP IsUsingTimeFormat(const GUID* pFormat) override { return IsFormatSupported(pFormat); }
    STDMETHODIMP SetTimeFormat(const GUID* pFormat) override {
        if (!pFormat) return E_POINTER;
        return *pFormat == TIME_FORMAT_MEDIA_TIME ? S_OK : E_INVALIDARG;
    }
    STDMETHODIMP GetDuration(LONGLONG* pDuration) override {
        if (!pDuration) return E_POINTER;
        return ForFirstSeeker([&](IMediaSeeking* s) { return s->GetDuration(pDuration); });
    }
    STDMETHODIMP GetStopPosition(LONGLONG* pStop) override {
        if (!pStop) return E_POINTER;
        return ForFirstSeeker([&](IMediaSeeking* s) { return s->GetStopPosition(pStop); });
    }
    STDMETHODIMP GetCurrentPosition(LONGLONG* pCurrent) override {
        if (!pCurrent) return E_POINTER;
        std::lock_guard lock(graphLock_);
        *pCurrent = CurrentPositionLocked();
        return S_OK;
    }
    STDMETHODIMP ConvertTimeFormat(LONGLONG* pTarget, const GUID* pTargetFormat, LONGLONG Source,
                                   const GUID* pSourceFormat) override {
        if (!pTarget) return E_POINTER;
        if ((pTargetFormat && *pTargetFormat != TIME_FORMAT_MEDIA_TIME) ||
            (pSourceFormat && *pSourceFormat != TIME_FORMAT_MEDIA_TIME))
            return E_INVALIDARG;
        *pTarget = Source;
        return S_OK;
    }

    // A seek pauses a running graph, moves every source through the renderers, and starts the
    // stream time again from 0 at the new position.
    STDMETHODIMP SetPositions(LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop, DWORD dwStopFlags) override {
        std::lock_guard lock(graphLock_);
        const DWORD startBits = dwCurrentFlags & AM_SEEKING_PositioningBitsMask;
        // A start position is required only when the flags ask for one. A change to the stop
        // position alone neither pauses the graph nor resets the timeline.
        if (startBits && !pCurrent) return E_POINTER;
        const FILTER_STATE was = state_;
        // A running graph pauses before the seek. It then runs again with stream time restarting
        // at 0 at the new position.
        if (was == State_Running && startBits) PauseLocked();
        HRESULT result = E_NOTIMPL;
        for (auto& seeker : Seekers()) {
            // Each renderer gets fresh copies of the caller's values, so a value changed by one
            // renderer is not passed on to the next.
            LONGLONG current = pCurrent ? *pCurrent : 0;
            LONGLONG stop = pStop ? *pStop : 0;
            const HRESULT hr = seeker->SetPositions(pCurrent ? &current : nullptr, dwCurrentFlags,
                                                    pStop ? &stop : nullptr, dwStopFlags);
            // The result keeps the last success. With none, it keeps the first failure, except
            // that an E_NOTIMPL can be replaced by a later failure. With no renderers it is
            // E_NOTIMPL.
            if (SUCCEEDED(hr) || result == E_NOTIMPL) result = hr;
        }
        if (startBits) {
            LONGLONG start = 0;
            if (startBits == AM_SEEKING_AbsolutePositioning)
                start = *pCurrent;
            else
                start = CurrentPositionLocked() + *pCurrent;
            segmentStart_ = start;
            stopPosition_ = start;
            pausedStreamTime_ = 0;
            // A new segment must end again, so each renderer is owed a fresh EC_COMPLETE.
            ResetCompletion();
            if (was == State_Running) {
                REFERENCE_TIME now = 0;
                if (clock_) clock_->GetTime(&now);
                tStart_ = now;
                RunLocked(tStart_);
            }
        }
        return result;
    }

    STDMETHODIMP GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) override {
        if (pCurrent) GetCurrentPosition(pCurrent);
        if (pStop) return GetStopPosition(pStop);
        return S_OK;
    }
    STDMETHODIMP GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) override {
        return ForFirstSeeker([&](IMediaSeeking* s) { return s->GetAvailable(pEarliest, pLatest); });
    }
    STDMETHODIMP SetRate(double dRate) override {
        if (dRate <= 0) return E_INVALIDARG;
        std::lock_guard lock(graphLock_);
        HRESULT result = E_NOTIMPL;
        for (auto& s : Seekers()) {
            const HRESULT hr = s->SetRate(dRate);
            if (SUCCEEDED(hr) || result == E_NOTIMPL) result = hr;
        }
        // The graph's rate changes only when at least one renderer took it. CurrentPositionLocked
        // scales stream time by this rate.
        if (SUCCEEDED(result)) rate_ = dRate;
        return result;
    }
    STDMETHODIMP GetRate(double* pdRate) override {
        if (!pdRate) return E_POINTER;
        std::lock_guard lock(graphLock_);
        *pdRate = rate_;
        return S_OK;
    }
    STDMETHODIMP GetPreroll(LONGLONG* pllPreroll) override {
        if (!pllPreroll) return E_POINTER;
        *pllPreroll = 0;
        return S_OK;
    }

private:
    struct Entry {
        CComPtr<IBaseFilter> filter;
        std::u16string name;
        // Assigned by pointer: CComPtr's move assignment cannot be used by the containers.
        Entry& operator=(const Entry& other) {
            filter = other.filter.p;
            name = other.name;
            return *this;
        }
    };
    struct Event {
        long code;
        LONG_PTR p1;
        LONG_PTR p2;
    };

    // Zero-pads to four digits: 10000 + 12 gives "10012", which becomes "0012".
    static std::u16string Number(int n) {
        std::u16string text;
        for (char c : std::to_string(10000 + n).substr(1)) text.push_back(static_cast<char16_t>(c));
        return text;
    }

    // The pointer carries no added reference and is valid only while graphLock_ keeps the entry in
    // place.
    IBaseFilter* FindByName(const std::u16string& name) {
        for (const auto& e : filters_)
            if (e.name == name) return e.filter;
        return nullptr;
    }

    // Callers hold eventLock_.
    void PostLocked(long code, LONG_PTR p1, LONG_PTR p2) {
        events_.push_back({code, p1, p2});
        SetEvent(eventHandle_);
        if (code == EC_COMPLETE || code == EC_ERRORABORT || code == EC_USERABORT) {
            completionCode_ = code;
            completion_.notify_all();
        }
    }

    // Renderers: filters with a connected input pin and no connected output pin.
    std::vector<CComPtr<IBaseFilter>> Renderers() {
        std::vector<CComPtr<IBaseFilter>> list;
        for (const auto& e : filters_) {
            bool input = false, output = false;
            for (const auto& pin : PinsOf(e.filter)) {
                if (!pin.connected) continue;
                (pin.dir == PINDIR_INPUT ? input : output) = true;
            }
            // A filter with no connections, or with only connected outputs, is not a renderer.
            if (input && !output) list.push_back(e.filter);
        }
        return list;
    }

    std::vector<CComPtr<IMediaSeeking>> Seekers() {
        std::vector<CComPtr<IMediaSeeking>> list;
        for (auto& r : Renderers()) {
            CComPtr<IMediaSeeking> s;
            if (SUCCEEDED(r->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&s)))) list.push_back(s);
        }
        return list;
    }

    template <class F>
    HRESULT ForFirstSeeker(F call) {
        // The graph lock is taken here, so this may be called with it held or not, since the lock
        // is recursive.
        std::lock_guard lock(graphLock_);
        HRESULT result = E_NOTIMPL;
        for (auto& s : Seekers()) {
            result = call(s);
            if (SUCCEEDED(result)) return result;
        }
        return result;
    }

    void ResetCompletion() {
        // Found before the event lock is taken: finding them takes each filter's lock, while a
        // renderer that reports its end holds its own lock and then needs the event lock.
        const auto renderers = Renderers();
        std::lock_guard lock(eventLock_);
        pendingRenderers_.clear();
        for (auto& r : renderers) pendingRenderers_.insert(r.p);
        completed_ = false;
        completionCode_ = 0;
    }

    // Filters ordered so that every filter comes before the filters feeding it.
    std::vector<CComPtr<IBaseFilter>> DownstreamFirst() {
        // A filter's depth is its longest path of connected outputs down to a filter with none. It
        // is memoized, and the guard of 64 ends the walk if the links form a cycle.
        std::map<IBaseFilter*, int> depth;
        std::function<int(IBaseFilter*, int)> depthOf = [&](IBaseFilter* f, int guard) -> int {
            auto found = depth.find(f);
            if (found != depth.end()) return found->second;
            int d = 0;
            if (guard < 64) {
                for (const auto& pin : PinsOf(f)) {
                    if (pin.dir != PINDIR_OUTPUT || !pin.connected) continue;
                    CComPtr<IBaseFilter> next = FilterOf(pin.connected);
                    if (next) d = std::max(d, 1 + depthOf(next, guard + 1));
                }
            }
            depth[f] = d;
            return d;
        };
        // Sorted by index: CComPtr's move assignment cannot be used by the sort.
        std::vector<size_t> order(filters_.size());
        for (size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
            depthOf(filters_[i].filter, 0);
        }
        // Sorting by depth, lowest first, puts downstream filters first. For source → decoder →
        // renderer the depths are 2, 1 and 0, giving renderer, decoder, source. Equal depths keep
        // graph order.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return depth[filters_[a].filter.p] < depth[filters_[b].filter.p]; });
        std::vector<CComPtr<IBaseFilter>> list;
        for (size_t i : order) list.push_back(filters_[i].filter);
        return list;
    }

    void ChooseClock() {
        if (clockChosen_) return;
        CComPtr<IReferenceClock> chosen;
        // A renderer that is also a reference clock is preferred. Failing that, the process system
        // clock is used.
        for (auto& r : Renderers())
            if (SUCCEEDED(r->QueryInterface(IID_IReferenceClock, reinterpret_cast<void**>(&chosen)))) break;
        if (!chosen) GetSystemClock(&chosen);
        clock_ = chosen;
        for (auto& e : filters_) e.filter->SetSyncSource(clock_);
    }

    HRESULT PauseLocked() {
        if (state_ == State_Paused) return S_OK;
        if (state_ == State_Stopped) {
            ChooseClock();
            // Every filter gets the clock before it is paused, so renderers can schedule from the
            // first sample.
            for (auto& e : filters_) e.filter->SetSyncSource(clock_);
            // Playing again starts where the graph stopped, at stream time 0.
            if (stopPosition_ > 0) {
                LONGLONG position = stopPosition_;
                for (auto& s : Seekers()) s->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, 0);
                segmentStart_ = stopPosition_;
            }
            pausedStreamTime_ = 0;
            ResetCompletion();
        } else if (state_ == State_Running) {
            REFERENCE_TIME now = 0;
            if (clock_) clock_->GetTime(&now);
            // The stream time reached when the pause starts, so Run can carry on from there.
            pausedStreamTime_ = clock_ ? now - tStart_ : 0;
        }
        HRESULT result = S_OK;
        for (auto& f : DownstreamFirst()) {
            const HRESULT hr = f->Pause();
            if (FAILED(hr)) {
                // A filter that fails to pause stops the whole graph, leaving no filter paused
                // while the graph reads Stopped.
                for (auto& g : DownstreamFirst()) g->Stop();
                state_ = State_Stopped;
                return hr;
            }
            // S_FALSE from a filter that is still cueing data is passed up so the caller knows the
            // pause is not complete.
            if (hr == S_FALSE) result = S_FALSE;
        }
        state_ = State_Paused;
        return result;
    }

    HRESULT RunLocked(REFERENCE_TIME tStart) {
        for (auto& f : DownstreamFirst()) {
            // Every filter receives the same clock time for stream time 0. A failure stops all of
            // them.
            const HRESULT hr = f->Run(tStart);
            if (FAILED(hr)) {
                for (auto& g : DownstreamFirst()) g->Stop();
                state_ = State_Stopped;
                return hr;
            }
        }
        state_ = State_Running;
        return S_OK;
    }

    LONGLONG CurrentPositionLocked() {
        REFERENCE_TIME streamTime = 0;
        if (state_ == State_Running && clock_) {
            REFERENCE_TIME now = 0;
            clock_->GetTime(&now);
            streamTime = std::max<REFERENCE_TIME>(0, now - tStart_);
        } else if (state_ == State_Paused) {
            streamTime = pausedStreamTime_;
        } else {
            // A stopped graph reports where it stopped, or where the last seek put it.
            return stopPosition_;
        }
        LONGLONG duration = kEndless, stop = kEndless;
        // Only the first renderer offering seeking supplies the end. With none, the end stays
        // kEndless and nothing is clamped.
        for (auto& s : Seekers()) {
            s->GetDuration(&duration);
            s->GetStopPosition(&stop);
            break;
        }
        const LONGLONG end = std::min(duration, stop);
        bool complete;
        {
            std::lock_guard lock(eventLock_);
            complete = completed_;
        }
        // Held at the end once the end of stream was rendered, so the played fraction reads 1.
        if (complete && end != kEndless) return end;
        // segmentStart_ is the media position at stream time 0. With segmentStart_ 20,000,000,
        // stream time 10,000,000 and rate 2, the position is 40,000,000, clamped to the end.
        const LONGLONG position = segmentStart_ + static_cast<LONGLONG>(static_cast<double>(streamTime) * rate_);
        return std::min(position, end);
    }

    // Connects out to in, through filters when they do not connect directly.
    HRESULT ConnectChain(IPin* out, IPin* in, int depth) {
        // A direct connection is tried first, and the pins negotiate the type.
        if (SUCCEEDED(out->Connect(in, nullptr))) return S_OK;
        if (depth >= kMaxChainDepth) return VFW_E_CANNOT_CONNECT;
        CComPtr<IBaseFilter> target = FilterOf(in);
        const auto offered = OfferedTypes(out);
        auto throughFilter = [&](IBaseFilter* f) -> HRESULT {
            for (auto& pin : PinsOf(f)) {
                if (pin.dir != PINDIR_INPUT || pin.connected) continue;
                // out is connected to one of f's free inputs, then each free output of f is tried
                // on the way to in. If none reaches in, both links are undone before the next
                // input is tried.
                if (FAILED(out->Connect(pin.pin, nullptr))) continue;
                for (auto& next : PinsOf(f)) {
                    if (next.dir != PINDIR_OUTPUT || next.connected) continue;
                    if (SUCCEEDED(ConnectChain(next.pin, in, depth + 1))) return S_OK;
                }
                out->Disconnect();
                pin.pin->Disconnect();
            }
            return VFW_E_CANNOT_CONNECT;
        };
        // The loop runs over a copy of the filters, because inserting filters deeper in the chain
        // adds to and removes from filters_. Existing filters are tried before new ones are
        // created.
        for (auto& e : std::vector<Entry>(filters_)) {
            if (e.filter.IsEqualObject(target) || e.filter.IsEqualObject(FilterOf(out))) continue;
            if (SUCCEEDED(throughFilter(e.filter))) return S_OK;
        }
        for (const auto& c : RegisteredCandidates()) {
            if (!Accepts(c, offered)) continue;
            CComPtr<IBaseFilter> f = Create(c);
            // A created filter joins the graph before it is tried, and is removed again if no
            // chain through it reaches in.
            if (!f || FAILED(AddFilter(f, nullptr))) continue;
            if (SUCCEEDED(throughFilter(f))) return S_OK;
            RemoveFilter(f);
        }
        return VFW_E_CANNOT_CONNECT;
    }

    static bool Accepts(const Candidate& c, const std::vector<std::pair<GUID, GUID>>& offered) {
        for (const auto& o : offered)
            for (const auto& a : c.inputs)
                if (TypeMatches(o, a)) return true;
        return false;
    }

    CComPtr<IBaseFilter> Create(const Candidate& c) {
        CComPtr<IBaseFilter> filter;
        if (c.dmo) {
            // A media object is hosted in a new wrapper filter, which Init loads with the object's
            // class and category.
            if (FAILED(CreateDmoWrapperInstance(nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&filter)))) return nullptr;
            CComPtr<IDMOWrapperFilter> wrapper;
            if (FAILED(filter->QueryInterface(IID_IDMOWrapperFilter, reinterpret_cast<void**>(&wrapper))) ||
                FAILED(wrapper->Init(c.clsid, c.dmoCategory)))
                return nullptr;
            return filter;
        }
        // Any other registered filter is created in-process by its class id.
        if (FAILED(CoCreateInstance(c.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                    reinterpret_cast<void**>(&filter))))
            return nullptr;
        return filter;
    }

    static bool IsFileSink(IBaseFilter* f) {
        CComPtr<IFileSinkFilter> sink;
        return SUCCEEDED(f->QueryInterface(IID_IFileSinkFilter, reinterpret_cast<void**>(&sink)));
    }

    // Renders the filter's unconnected outputs: S_OK all, VFW_S_PARTIAL_RENDER some, else failure.
    HRESULT RenderOutputs(IBaseFilter* f, int depth) {
        int outputs = 0, rendered = 0;
        bool partial = false;
        for (auto& pin : PinsOf(f)) {
            if (pin.dir != PINDIR_OUTPUT || pin.connected) continue;
            ++outputs;
            const HRESULT hr = RenderPin(pin.pin, depth + 1);
            if (SUCCEEDED(hr)) ++rendered;
            partial = partial || hr == VFW_S_PARTIAL_RENDER;
        }
        // A filter with no free outputs counts as fully rendered. For example, three outputs with
        // two rendered give VFW_S_PARTIAL_RENDER, and none rendered gives VFW_E_CANNOT_RENDER.
        if (outputs == 0 || rendered == outputs) return partial ? VFW_S_PARTIAL_RENDER : S_OK;
        return rendered > 0 ? VFW_S_PARTIAL_RENDER : VFW_E_CANNOT_RENDER;
    }

    // A render that failed because a renderer had no device to open says so, rather than that
    // no way was found.
    HRESULT Rendered(HRESULT hr) const { return FAILED(hr) && outputMissing_ ? VFW_E_NO_AUDIO_HARDWARE : hr; }

    HRESULT RenderPin(IPin* out, int depth) {
        if (depth >= kMaxChainDepth) return VFW_E_CANNOT_RENDER;
        CComPtr<IBaseFilter> own = FilterOf(out);
        const auto offered = OfferedTypes(out);
        auto into = [&](IBaseFilter* f, bool added) -> HRESULT {
            for (auto& pin : PinsOf(f)) {
                if (pin.dir != PINDIR_INPUT || pin.connected) continue;
                const HRESULT connected = out->Connect(pin.pin, nullptr);
                // Noted for the whole render. The attempt still moves on to the next filter, and
                // only the final failure is reported as missing hardware.
                if (connected == VFW_E_NO_AUDIO_HARDWARE) outputMissing_ = true;
                if (FAILED(connected)) continue;
                const HRESULT hr = RenderOutputs(f, depth);
                if (SUCCEEDED(hr)) return hr;
                // A filter the caller put in the graph keeps what it took; its outputs wait
                // for the caller.
                if (!added) return VFW_S_PARTIAL_RENDER;
                out->Disconnect();
                pin.pin->Disconnect();
                // A new filter whose outputs could not be rendered is abandoned after its first
                // input that took the connection. The caller then removes it.
                break;
            }
            return VFW_E_CANNOT_RENDER;
        };
        for (auto& e : std::vector<Entry>(filters_)) {
            // Filters already in the graph are tried first, except the pin's own filter and file
            // sinks.
            if (e.filter.IsEqualObject(own) || IsFileSink(e.filter)) continue;
            const HRESULT hr = into(e.filter, false);
            if (SUCCEEDED(hr)) return hr;
        }
        for (const auto& c : RegisteredCandidates()) {
            if (!Accepts(c, offered)) continue;
            CComPtr<IBaseFilter> f = Create(c);
            if (!f || FAILED(AddFilter(f, nullptr))) continue;
            const HRESULT hr = into(f, true);
            if (SUCCEEDED(hr)) return hr;
            RemoveFilter(f);
        }
        return VFW_E_CANNOT_RENDER;
    }

    // Recursive, because public methods call one another while holding it, for example RenderFile
    // calling AddSourceFilter, AddFilter and RemoveFilter.
    std::recursive_mutex graphLock_;
    std::vector<Entry> filters_;
    bool outputMissing_ = false;  // the render under way met a renderer without its device
    FILTER_STATE state_ = State_Stopped;
    CComPtr<IReferenceClock> clock_;
    bool clockChosen_ = false;
    // The clock time that corresponds to stream time 0.
    REFERENCE_TIME tStart_ = 0;
    REFERENCE_TIME pausedStreamTime_ = 0;
    LONGLONG segmentStart_ = 0;
    LONGLONG stopPosition_ = 0;
    double rate_ = 1.0;

    // Kept separate from graphLock_, so renderers can post events from streaming threads without
    // waiting for a graph operation. When both are held, graphLock_ is taken first.
    std::mutex eventLock_;
    std::condition_variable completion_;
    std::deque<Event> events_;
    HANDLE eventHandle_ = nullptr;
    // Raw pointers, used only to compare renderers when Notify reports them. No references are
    // held.
    std::set<IBaseFilter*> pendingRenderers_;
    bool completed_ = false;
    bool defaultCompletion_ = true;
    long completionCode_ = 0;
    long notifyFlags_ = 0;
};

}  // namespace

HRESULT CreateFilterGraphInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Aggregation is refused. The temporary reference frees the new graph if the requested
    // interface is not offered.
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    CComObject<CFilterGraph>* graph = nullptr;
    HRESULT hr = CComObject<CFilterGraph>::CreateInstance(&graph);
    if (FAILED(hr)) return hr;
    graph->AddRef();
    hr = graph->QueryInterface(riid, ppv);
    graph->Release();
    return hr;
}

}  // namespace platform::dshow
