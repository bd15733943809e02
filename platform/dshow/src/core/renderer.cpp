/*
 * Implements a renderer filter with one input pin, and every call on that pin ends up on the
 * filter. The filter keeps two locks: m_InterfaceLock guards state changes, and m_RendererLock
 * guards the streaming flags and the render itself. Events coordinate the waits. m_evRun and
 * m_evPause follow the state. m_evAbort releases any wait on stop or flush. m_evComplete marks a
 * finished pause, and m_evAdvise receives the clock's signal. Receive holds a sample while paused
 * and waits for its clock time while running. It renders the sample under the streaming lock only
 * if the filter is still running.
 */
#include <new>

#include "renbase.h"

// ---- CRendererInputPin -----------------------------------------------------------------------

CRendererInputPin::CRendererInputPin(CBaseRenderer* pRenderer, HRESULT* phr, LPCWSTR pPinName)
    : CBaseInputPin("Renderer pin", pRenderer, pRenderer->InterfaceLock(), phr, pPinName), m_pRenderer(pRenderer) {}

STDMETHODIMP CRendererInputPin::EndOfStream() {
    // Any result other than S_OK from the pin's streaming check is returned as it is, and the
    // filter never sees that end of stream.
    const HRESULT hr = CheckStreaming();
    if (hr != S_OK) return hr;
    return m_pRenderer->EndOfStream();
}

// The pin enters its flushing state before the abort event is set, so a Receive woken by that
// event finds IsFlushing true.
STDMETHODIMP CRendererInputPin::BeginFlush() {
    CBaseInputPin::BeginFlush();
    return m_pRenderer->BeginFlush();
}

STDMETHODIMP CRendererInputPin::EndFlush() {
    // The renderer is reset while the pin still reports flushing. Receive's IsFlushing checks
    // therefore keep turning samples away until the flags and events have been cleared.
    const HRESULT hr = m_pRenderer->EndFlush();
    CBaseInputPin::EndFlush();
    return hr;
}

STDMETHODIMP CRendererInputPin::Receive(IMediaSample* pSample) { return m_pRenderer->Receive(pSample); }

HRESULT CRendererInputPin::BreakConnect() {
    m_pRenderer->BreakConnect();
    return CBaseInputPin::BreakConnect();
}

HRESULT CRendererInputPin::CompleteConnect(IPin* pReceivePin) { return m_pRenderer->CompleteConnect(pReceivePin); }

HRESULT CRendererInputPin::SetMediaType(const CMediaType* pmt) {
    // The renderer only learns of a type that the pin has accepted and stored.
    const HRESULT hr = CBaseInputPin::SetMediaType(pmt);
    if (FAILED(hr)) return hr;
    return m_pRenderer->SetMediaType(pmt);
}

HRESULT CRendererInputPin::CheckMediaType(const CMediaType* pmt) { return m_pRenderer->CheckMediaType(pmt); }

HRESULT CRendererInputPin::Active() { return m_pRenderer->Active(); }

HRESULT CRendererInputPin::Inactive() {
    CBaseInputPin::Inactive();
    return m_pRenderer->Inactive();
}

// ---- CBaseRenderer ---------------------------------------------------------------------------

CBaseRenderer::CBaseRenderer(REFCLSID RenderClass, const char* pName, LPUNKNOWN pUnk, HRESULT* phr)
    : CBaseFilter(pName, pUnk, &m_InterfaceLock, RenderClass, phr) {
    m_evAbort.Set();  // stopped: nothing may wait
}

CBaseRenderer::~CBaseRenderer() = default;

// IMediaSeeking is served by a pass-through object on pin 0. It is made on the first request,
// under the interface lock, and kept for later requests.
HRESULT STDMETHODCALLTYPE CBaseRenderer::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IMediaSeeking) {
        CAutoLock lock(&m_InterfaceLock);
        if (!m_pPosition) {
            HRESULT hr = S_OK;
            m_pPosition.reset(new (std::nothrow) CRendererPosPassThru("Renderer position", GetOwner(), &hr, GetPin(0)));
            if (!m_pPosition) return E_OUTOFMEMORY;
        }
        return m_pPosition->NonDelegatingQueryInterface(riid, ppv);
    }
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

// Only index 0 exists. The pin is made on first use; if that allocation fails, null is returned
// and the next call tries again.
CBasePin* CBaseRenderer::GetPin(int n) {
    CAutoLock lock(&m_InterfaceLock);
    if (n != 0) return nullptr;
    if (!m_pInputPin) {
        HRESULT hr = S_OK;
        m_pInputPin.reset(new (std::nothrow) CRendererInputPin(this, &hr, u"In"));
    }
    return m_pInputPin.get();
}

STDMETHODIMP CBaseRenderer::FindPin(LPCWSTR Id, IPin** ppPin) {
    if (!ppPin || !Id) return E_POINTER;
    CBasePin* pin = GetPin(0);
    // The ID must equal the pin's name, "In". The pin returned carries a reference for the caller.
    if (!pin || std::u16string_view(Id) != std::u16string_view(pin->Name())) {
        *ppPin = nullptr;
        return VFW_E_NOT_FOUND;
    }
    *ppPin = pin;
    pin->AddRef();
    return S_OK;
}

STDMETHODIMP CBaseRenderer::Stop() {
    // Waits end before the state lock is taken, so a blocked Receive lets go.
    m_evAbort.Set();
    // With both events cleared, no wait can end as if the filter were running or pausing.
    m_evRun.Reset();
    m_evPause.Reset();
    CAutoLock lock(&m_InterfaceLock);
    // A repeated Stop still sets the abort event above but changes nothing else.
    if (m_State == State_Stopped) return S_OK;
    {
        // A render in progress finishes first (the abort event shortens any wait in it), and the
        // pins are deactivated before another may start: what a filter lets go of when it stops
        // is never in use by a sample.
        CAutoLock streaming(&m_RendererLock);
        CBaseFilter::Stop();
        // These flags start fresh for the next pause.
        m_bEOS = m_bEOSDelivered = m_bHaveSample = FALSE;
    }
    // With completion cleared, GetState in a later pause waits for a new sample. OnStopStreaming
    // runs outside the streaming lock.
    m_evComplete.Reset();
    OnStopStreaming();
    return S_OK;
}

// Returns S_FALSE while the pause is still waiting for its first sample, and S_OK once it is
// complete.
STDMETHODIMP CBaseRenderer::Pause() {
    CAutoLock lock(&m_InterfaceLock);
    const FILTER_STATE old = m_State;
    HRESULT hr = S_OK;
    {
        // A render in progress finishes first, and the pins are activated with none running.
        CAutoLock streaming(&m_RendererLock);
        if (old == State_Stopped) {
            m_bEOS = m_bEOSDelivered = m_bHaveSample = FALSE;
            m_evComplete.Reset();
            if (!m_pInputPin || !m_pInputPin->IsConnected()) {
                // Nothing will arrive: the pause is complete at once.
                m_bHaveSample = TRUE;
                m_evComplete.Set();
            }
        }
        if (old == State_Running) {
            // The stream is already flowing: the pause is complete.
            m_bHaveSample = TRUE;
            m_evComplete.Set();
        }
        // Setting the pause event wakes a Receive that is waiting for render time. That wait
        // returns S_FALSE, and Receive goes on to hold its sample.
        m_evRun.Reset();
        m_evPause.Set();
        hr = CBaseFilter::Pause();
    }
    if (FAILED(hr)) return hr;
    // The abort event is cleared only after the base Pause succeeds, so a failed start keeps every
    // wait released.
    if (old == State_Stopped) {
        m_evAbort.Reset();
        OnStartStreaming();
    }
    // Receive may set this flag at the same time, so it is read under the streaming lock.
    CAutoLock streaming(&m_RendererLock);
    return m_bHaveSample ? S_OK : S_FALSE;
}

STDMETHODIMP CBaseRenderer::Run(REFERENCE_TIME StartTime) {
    CAutoLock lock(&m_InterfaceLock);
    // An S_FALSE from Pause (no sample yet) is not a failure, so running goes on.
    if (m_State == State_Stopped) {
        const HRESULT hr = Pause();
        if (FAILED(hr)) return hr;
    }
    const HRESULT hr = CBaseFilter::Run(StartTime);
    if (FAILED(hr)) return hr;
    m_evPause.Reset();
    // Setting the run event releases a Receive that holds a sample in its paused loop.
    m_evRun.Set();
    {
        CAutoLock streaming(&m_RendererLock);
        // An end of stream that arrived while paused is reported now.
        if (m_bEOS) SendEndOfStream();
    }
    // With no input connected, nothing will arrive, so completion is reported at once and only
    // once.
    if (!m_pInputPin || !m_pInputPin->IsConnected()) {
        CAutoLock streaming(&m_RendererLock);
        if (!m_bEOSDelivered) {
            m_bEOSDelivered = TRUE;
            NotifyEvent(EC_COMPLETE, S_OK, 0);
        }
    }
    return S_OK;
}

STDMETHODIMP CBaseRenderer::GetState(DWORD dwMSecs, FILTER_STATE* State) {
    if (!State) return E_POINTER;
    FILTER_STATE state;
    {
        CAutoLock lock(&m_InterfaceLock);
        state = m_State;
    }
    *State = state;
    if (state == State_Paused && !m_evComplete.Wait(dwMSecs)) return VFW_S_STATE_INTERMEDIATE;
    return S_OK;
}

// Every caller holds the streaming lock. EC_COMPLETE goes out at most once until Stop, a Pause
// from stopped, or BeginFlush clears m_bEOSDelivered.
void CBaseRenderer::SendEndOfStream() {
    if (m_bEOSDelivered) return;
    m_bEOSDelivered = TRUE;
    NotifyEvent(EC_COMPLETE, S_OK, 0);
}

HRESULT CBaseRenderer::EndOfStream() {
    CAutoLock streaming(&m_RendererLock);
    if (m_State == State_Stopped) return S_OK;
    // An end of stream also completes a pause. While paused, EC_COMPLETE waits for Run.
    m_bEOS = TRUE;
    m_bHaveSample = TRUE;
    m_evComplete.Set();
    if (m_State == State_Running) SendEndOfStream();
    return S_OK;
}

HRESULT CBaseRenderer::BeginFlush() {
    // The event is set before the streaming lock is taken, so a render holding that lock stops
    // waiting sooner.
    m_evAbort.Set();
    CAutoLock streaming(&m_RendererLock);
    // Clearing m_bEOS lets Receive accept data after the flush. Clearing m_bEOSDelivered lets
    // EC_COMPLETE be sent again.
    m_bEOS = m_bEOSDelivered = FALSE;
    return S_OK;
}

HRESULT CBaseRenderer::EndFlush() {
    CAutoLock streaming(&m_RendererLock);
    // A stopped filter keeps its abort event set. When paused, the pause must complete again with
    // a new sample.
    if (m_State != State_Stopped) m_evAbort.Reset();
    if (m_State == State_Paused) {
        m_bHaveSample = FALSE;
        m_evComplete.Reset();
    }
    return S_OK;
}

HRESULT CBaseRenderer::WaitForRenderTime(IMediaSample* pSample) {
    REFERENCE_TIME start = 0;
    REFERENCE_TIME end = 0;
    IReferenceClock* clock = nullptr;
    REFERENCE_TIME base = 0;
    {
        CAutoLock lock(&m_InterfaceLock);
        clock = m_pClock;
        if (clock) clock->AddRef();
        base = m_tStart;
    }
    if (!clock) return S_OK;  // no clock: render on arrival
    HRESULT result = S_OK;
    // A sample without a time is rendered at once, and so is one whose AdviseTime fails. S_FALSE
    // is returned only when abort (index 1) or pause (index 2) ends the wait.
    if (SUCCEEDED(pSample->GetTime(&start, &end))) {
        // The event is reset before advising, so a signal left from an earlier sample cannot end
        // this wait.
        m_evAdvise.Reset();
        DWORD_PTR cookie = 0;
        if (SUCCEEDED(clock->AdviseTime(base, start, reinterpret_cast<HEVENT>(static_cast<HANDLE>(m_evAdvise)), &cookie))) {
            const HANDLE handles[] = {m_evAdvise, m_evAbort, m_evPause};
            if (WaitForMultipleObjects(3, handles, FALSE, INFINITE) != WAIT_OBJECT_0) result = S_FALSE;
            clock->Unadvise(cookie);
        }
    }
    clock->Release();
    return result;
}

HRESULT CBaseRenderer::Receive(IMediaSample* pSample) {
    if (!pSample) return E_POINTER;
    {
        CAutoLock streaming(&m_RendererLock);
        // Once the end of stream has been seen, new samples are rejected until a flush or stop
        // clears m_bEOS.
        if (m_bEOS) return VFW_E_SAMPLE_REJECTED_EOS;
    }
    // The pin's own checks run first, and any result other than S_OK is returned.
    HRESULT hr = m_pInputPin->CBaseInputPin::Receive(pSample);
    if (hr != S_OK) return hr;
    // The state is read afresh on each pass, so the loop follows pause, run and stop as they
    // happen.
    for (;;) {
        FILTER_STATE state;
        {
            CAutoLock lock(&m_InterfaceLock);
            state = m_State;
        }
        if (state == State_Stopped || m_pInputPin->IsFlushing()) return S_FALSE;
        if (state == State_Paused) {
            {
                CAutoLock streaming(&m_RendererLock);
                // Only the first sample of a pause calls OnReceiveFirstSample and completes the
                // pause.
                if (!m_bHaveSample) {
                    m_bHaveSample = TRUE;
                    OnReceiveFirstSample(pSample);
                }
            }
            m_evComplete.Set();
            const HANDLE handles[] = {m_evRun, m_evAbort};
            const DWORD wait = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
            // Index 0 is the run event, and the loop starts again in the running state. Abort
            // drops the sample.
            if (wait != WAIT_OBJECT_0) return S_FALSE;
            continue;
        }
        hr = WaitForRenderTime(pSample);
        // S_FALSE comes from either abort or pause, and only abort drops the sample.
        if (hr == S_FALSE) {
            if (m_evAbort.Check()) return S_FALSE;
            continue;  // paused meanwhile: hold the sample
        }
        // Rendered under the streaming lock, and only while still running: a state change
        // passes through this lock, so nothing renders after Pause or Stop returned.
        CAutoLock streaming(&m_RendererLock);
        if (m_State != State_Running || m_pInputPin->IsFlushing()) continue;
        return DoRenderSample(pSample);
    }
}
