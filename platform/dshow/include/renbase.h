#pragma once
// Renderer base: one input pin, samples rendered when their start time comes on the filter's
// clock (at once without a clock), EC_COMPLETE once end of stream was received while running.
//
// Paused, the renderer holds the stream: Receive waits until the filter runs, stops or is
// flushed; GetState answers VFW_S_STATE_INTERMEDIATE until a sample or end of stream arrived.
#include <atomic>
#include <memory>

#include "amfilter.h"
#include "ctlutil.h"

class CBaseRenderer;

class PLATFORM_API CRendererInputPin : public CBaseInputPin {
public:
    CRendererInputPin(CBaseRenderer* pRenderer, HRESULT* phr, LPCWSTR Name);

    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;
    STDMETHODIMP Receive(IMediaSample* pSample) override;

    HRESULT BreakConnect() override;
    HRESULT CompleteConnect(IPin* pReceivePin) override;
    HRESULT SetMediaType(const CMediaType* pmt) override;
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT Active() override;
    HRESULT Inactive() override;

protected:
    CBaseRenderer* m_pRenderer;
};

class PLATFORM_API CBaseRenderer : public CBaseFilter {
public:
    CBaseRenderer(REFCLSID RenderClass, const char* pName, LPUNKNOWN pUnk, HRESULT* phr);
    ~CBaseRenderer() override;

    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP Stop() override;
    STDMETHODIMP Pause() override;
    STDMETHODIMP Run(REFERENCE_TIME StartTime) override;
    STDMETHODIMP GetState(DWORD dwMSecs, FILTER_STATE* State) override;
    STDMETHODIMP FindPin(LPCWSTR Id, IPin** ppPin) override;

    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override;
    virtual CBasePin* GetInputPin() { return GetPin(0); }

    // What a renderer supplies.
    virtual HRESULT CheckMediaType(const CMediaType*) = 0;
    virtual HRESULT DoRenderSample(IMediaSample* pMediaSample) = 0;
    virtual HRESULT SetMediaType(const CMediaType*) { return S_OK; }
    virtual HRESULT CompleteConnect(IPin*) { return S_OK; }
    virtual HRESULT BreakConnect() { return S_OK; }
    virtual HRESULT Active() { return S_OK; }
    virtual HRESULT Inactive() { return S_OK; }
    virtual HRESULT OnStartStreaming() { return S_OK; }
    virtual HRESULT OnStopStreaming() { return S_OK; }
    virtual void OnReceiveFirstSample(IMediaSample*) {}

    virtual HRESULT Receive(IMediaSample* pSample);
    virtual HRESULT EndOfStream();
    virtual HRESULT BeginFlush();
    virtual HRESULT EndFlush();

    // Safe from any thread: a host may ask under a lock of its own that the streaming thread
    // also takes while it renders, so it cannot take the streaming lock to ask.
    BOOL IsEndOfStream() const { return m_bEOS; }
    CCritSec* InterfaceLock() { return &m_InterfaceLock; }

protected:
    // Waits until the sample is due; S_OK to render, S_FALSE when the wait was abandoned
    // (stop, flush or pause).
    HRESULT WaitForRenderTime(IMediaSample* pSample);
    void SendEndOfStream();
    void Abort() { m_evAbort.Set(); }

    CCritSec m_InterfaceLock;  // the filter's state lock
    CCritSec m_RendererLock;   // the renderer's streaming state; held while a sample renders and
                               // while the pins are activated or deactivated
    std::unique_ptr<CRendererInputPin> m_pInputPin;
    std::unique_ptr<CRendererPosPassThru> m_pPosition;
    std::atomic<BOOL> m_bEOS = FALSE;  // written under the streaming lock, read from any thread
    BOOL m_bEOSDelivered = FALSE;
    BOOL m_bHaveSample = FALSE;  // a sample or end of stream arrived since the last stop/flush
    CAMEvent m_evAbort{TRUE};    // ends waits: stop, pause, flush
    CAMEvent m_evRun{TRUE};      // set while running
    CAMEvent m_evPause{TRUE};    // set while paused (ends a wait for the render time)
    CAMEvent m_evComplete{TRUE}; // set once the pause is complete
    CAMEvent m_evAdvise{FALSE};
};
