// The playback graph of the player object: built on Bufferfeed (memory audio) or Streamtap
// (recorder audio), rendered by graph building, watched by one event thread that stops the
// graph when the audio has played to its end.
#include "media/gsm8820monoformat.h"
#include "sonitrak_netlisten.h"

// The filled type carries allocated format data, so the caller frees it with MoFreeMediaType, as
// BuildGraph does after handing it to the feed.
HRESULT CSonitrakNetlisten::FillGsmMediaType(AM_MEDIA_TYPE* mt) {
    return Gsm8820MonoFormat::Fill(mt, TRUE, TRUE, 0);
}

void CSonitrakNetlisten::StopPlayback() {
    {
        std::lock_guard lock(startMutex_);
        // started_ is read under startMutex_, and that lock is let go before the graph locks are
        // taken, so startMutex_ and graphMutex_ are never held together here; before Start there
        // is nothing to stop.
        if (!started_) return;
    }
    std::lock_guard graph(graphMutex_);
    std::lock_guard lock(objectLock_);
    // control_ is null when no graph was built, and then nothing is stopped.
    if (control_) control_->Stop();
}

void CSonitrakNetlisten::TeardownGraph() {
    StopPlayback();
    std::lock_guard graph(graphMutex_);
    // The stop event wakes the event thread's wait, and the join returns only after the thread has
    // left its loop, so no EC_COMPLETE stop runs after teardown.
    if (eventThread_.joinable()) {
        SetEvent(stopEvent_);
        eventThread_.join();
    }
    // The raw filter pointers are cleared before graph_ is released, since the graph's references
    // are what keep those filters alive.
    streamtap_ = nullptr;
    bufferfeed_ = nullptr;
    clock_.Release();
    mediaFilter_.Release();
    seeking_.Release();
    control_.Release();
    graph_.Release();
}

HRESULT CSonitrakNetlisten::BuildGraph(BSTR bytes) {
    std::lock_guard lock(graphMutex_);
    // graphMutex_ is recursive, so the teardown and the StopPlayback inside it can take it again
    // while this call holds it; every build starts from no graph.
    TeardownGraph();
    // A null BSTR selects recorder audio through Streamtap; any other value selects memory audio
    // through Bufferfeed.
    const bool memory = bytes != nullptr;
    HRESULT hr = S_OK;
    CComPtr<IUnknown> source;
    if (memory) {
        CComPtr<IBufferfeed> feed;
        hr = feed.CoCreateInstance(CLSID_Bufferfeed, nullptr, CLSCTX_INPROC);
        if (FAILED(hr)) Report("Could not create memory audio source filter!  Missing Bufferfeed.ax?");
        source = feed;
    } else {
        CComPtr<IStreamtap> tap;
        hr = tap.CoCreateInstance(CLSID_Streamtap, nullptr, CLSCTX_INPROC);
        if (FAILED(hr)) Report("Could not create Northfold audio source filter!  Missing Streamtap.ax?");
        source = tap;
    }
    CComPtr<IGraphBuilder> graph;
    // Each step runs only while hr is still a success, so the first failure skips the rest and
    // ends in the teardown at the end.
    if (SUCCEEDED(hr)) {
        hr = graph.CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC);
        if (FAILED(hr)) Report("Could not create Filter Graph!");
    }
    CComPtr<IBaseFilter> filter;
    if (SUCCEEDED(hr)) hr = source.QueryInterface(&filter);
    if (SUCCEEDED(hr)) {
        graph_ = graph;
        if (memory) {
            // QueryInterface adds a reference that is given back at once, so the raw pointer stays
            // valid only as long as the graph holds the filter.
            source.QueryInterface(&bufferfeed_);
            bufferfeed_->Release();  // the graph holds the filter
            AM_MEDIA_TYPE mt{};
            if (SUCCEEDED(FillGsmMediaType(&mt))) {
                bufferfeed_->SetMediaData(&mt, bytes);
                MoFreeMediaType(&mt);
            }
        } else {
            source.QueryInterface(&streamtap_);
            streamtap_->Release();
        }
        hr = graph_->AddFilter(filter, nullptr);
    }
    if (SUCCEEDED(hr)) {
        CComPtr<IEnumPins> pins;
        CComPtr<IPin> pin;
        hr = filter->EnumPins(&pins);
        // Next answers S_FALSE when the filter has no pin, which becomes E_FAIL; only the first
        // pin is rendered, and Render adds the filters downstream of it.
        if (SUCCEEDED(hr)) hr = pins->Next(1, &pin, nullptr) == S_OK ? S_OK : E_FAIL;
        if (SUCCEEDED(hr)) hr = graph_->Render(pin);
        if (FAILED(hr)) Report("Could not render graph!  No audio device?", hr);
    }
    if (SUCCEEDED(hr) && FAILED(graph_.QueryInterface(&mediaFilter_))) hr = Report("No media filter in graph?", E_FAIL);
    if (SUCCEEDED(hr)) {
        // Seeking is optional: seeking_ may stay null, while the media filter and media control
        // are required.
        graph_.QueryInterface(&seeking_);
        if (FAILED(graph_.QueryInterface(&control_))) hr = Report("No media control in graph?", E_FAIL);
    }
    if (SUCCEEDED(hr)) {
        // A clock given through SetReferenceClock before the build replaces the graph's own sync
        // source.
        if (testClock_) mediaFilter_->SetSyncSource(testClock_);
        // Clears any leftover signal so the new thread does not end at its first wait.
        ResetEvent(stopEvent_);
        // The thread holds its own references to graph and control, so a teardown releasing the
        // members does not free them under it.
        eventThread_ = std::thread([this, graph = graph_, control = control_, stop = stopEvent_] {
            GraphEventThread(graph, control, stop);
        });
    }
    // The graph holds the filter; a graph that failed is not kept.
    if (FAILED(hr)) TeardownGraph();
    return hr;
}

void CSonitrakNetlisten::GraphEventThread(CComPtr<IGraphBuilder> graph, CComPtr<IMediaControl> control,
                                          HANDLE stopEvent) {
    CComPtr<IMediaEventEx> events;
    if (FAILED(graph.QueryInterface(&events))) {
        Report("No media event in graph?", E_FAIL);
        return;
    }
    OAEVENT handle = 0;
    if (FAILED(events->GetEventHandle(&handle))) return;
    const HANDLE handles[2] = {reinterpret_cast<HANDLE>(handle), stopEvent};
    // The loop goes on only while the graph's event handle is the one signalled; the stop event
    // (WAIT_OBJECT_0 + 1) or a failed wait ends the thread.
    while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0) {
        long code = 0;
        LONG_PTR param1 = 0, param2 = 0;
        // A timeout of 0 drains every queued event without blocking; each event's parameters are
        // freed before it is acted on.
        while (events->GetEvent(&code, &param1, &param2, 0) == S_OK) {
            events->FreeEventParams(code, param1, param2);
            if (code == EC_COMPLETE) control->Stop();
        }
    }
}

HRESULT CSonitrakNetlisten::EnsureReferenceClock() {
    std::lock_guard lock(graphMutex_);
    // The clock is cached: later calls answer from clock_ until SetReferenceClock or a teardown
    // releases it.
    if (clock_) return S_OK;
    if (testClock_) {
        clock_ = testClock_;
        return S_OK;
    }
    HRESULT hr = mediaFilter_ ? mediaFilter_->GetSyncSource(&clock_) : E_FAIL;
    // A success that yields no clock counts as a failure, so S_OK is never returned with clock_
    // null.
    if (SUCCEEDED(hr) && !clock_) hr = E_FAIL;
    if (FAILED(hr)) {
        clock_.Release();
        Report("No sync source on graph?");
    }
    return hr;
}
