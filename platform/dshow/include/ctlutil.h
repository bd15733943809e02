/*
 * Provides two ways a filter answers IMediaSeeking. CSourceSeeking keeps the seek state itself
 * (duration, start, stop, rate and capabilities) in fields guarded by a lock that the filter
 * supplies, and reports each change to its subclass through ChangeStart, ChangeStop or ChangeRate.
 * CPosPassThru keeps no position of its own and hands each call to the seeking interface of the
 * pin that its input pin is connected to, found by GetPeerSeeking. CRendererPosPassThru is that
 * pass-through with media-time hooks that do nothing.
 */
#pragma once
// Seeking helpers: CSourceSeeking for a source pin, and the pass-through that renderers and
// transforms use to forward seeking upstream.
#include "amfilter.h"

// Abstract: a source pin's class derives from it and implements the three Change hooks.
class PLATFORM_API CSourceSeeking : public IMediaSeeking, public CUnknown {
public:
    DECLARE_IUNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP IsFormatSupported(const GUID* pFormat) override;
    STDMETHODIMP QueryPreferredFormat(GUID* pFormat) override;
    STDMETHODIMP SetTimeFormat(const GUID* pFormat) override;
    STDMETHODIMP IsUsingTimeFormat(const GUID* pFormat) override;
    STDMETHODIMP GetTimeFormat(GUID* pFormat) override;
    STDMETHODIMP GetDuration(LONGLONG* pDuration) override;
    STDMETHODIMP GetStopPosition(LONGLONG* pStop) override;
    STDMETHODIMP GetCurrentPosition(LONGLONG* pCurrent) override;
    STDMETHODIMP GetCapabilities(DWORD* pCapabilities) override;
    STDMETHODIMP CheckCapabilities(DWORD* pCapabilities) override;
    STDMETHODIMP ConvertTimeFormat(LONGLONG* pTarget, const GUID* pTargetFormat, LONGLONG Source,
                                   const GUID* pSourceFormat) override;
    STDMETHODIMP SetPositions(LONGLONG* pCurrent, DWORD CurrentFlags, LONGLONG* pStop, DWORD StopFlags) override;
    STDMETHODIMP GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) override;
    STDMETHODIMP GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) override;
    STDMETHODIMP SetRate(double dRate) override;
    STDMETHODIMP GetRate(double* pdRate) override;
    STDMETHODIMP GetPreroll(LONGLONG* pPreroll) override;

protected:
    // Protected, so only a subclass constructs it. pLock is not owned; it must outlive this object
    // and is the lock the position fields are read and written under.
    CSourceSeeking(const char* pName, LPUNKNOWN pUnk, HRESULT* phr, CCritSec* pLock);

    // Called after the position, stop or rate changed (m_pLock not held).
    virtual HRESULT ChangeStart() = 0;
    virtual HRESULT ChangeStop() = 0;
    virtual HRESULT ChangeRate() = 0;

    // Times are in 100-ns units when the time format is media time: 5 seconds is 5 * UNITS, that
    // is 50,000,000.
    REFERENCE_TIME m_rtDuration;
    REFERENCE_TIME m_rtStart;
    REFERENCE_TIME m_rtStop;
    // Playback rate, where 1.0 is normal speed.
    double m_dRateSeeking;
    DWORD m_dwSeekingCaps;
    CCritSec* m_pLock;
};

// IMediaSeeking forwarded to the pin the given input pin is connected to.
class PLATFORM_API CPosPassThru : public CUnknown, public IMediaSeeking {
public:
    CPosPassThru(const char* pName, LPUNKNOWN pUnk, HRESULT* phr, IPin* pPin);
    DECLARE_IUNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP GetCapabilities(DWORD* pCapabilities) override;
    STDMETHODIMP CheckCapabilities(DWORD* pCapabilities) override;
    STDMETHODIMP IsFormatSupported(const GUID* pFormat) override;
    STDMETHODIMP QueryPreferredFormat(GUID* pFormat) override;
    STDMETHODIMP GetTimeFormat(GUID* pFormat) override;
    STDMETHODIMP IsUsingTimeFormat(const GUID* pFormat) override;
    STDMETHODIMP SetTimeFormat(const GUID* pFormat) override;
    STDMETHODIMP GetDuration(LONGLONG* pDuration) override;
    STDMETHODIMP GetStopPosition(LONGLONG* pStop) override;
    STDMETHODIMP GetCurrentPosition(LONGLONG* pCurrent) override;
    STDMETHODIMP ConvertTimeFormat(LONGLONG* pTarget, const GUID* pTargetFormat, LONGLONG Source,
                                   const GUID* pSourceFormat) override;
    STDMETHODIMP SetPositions(LONGLONG* pCurrent, DWORD CurrentFlags, LONGLONG* pStop, DWORD StopFlags) override;
    STDMETHODIMP GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) override;
    STDMETHODIMP GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) override;
    STDMETHODIMP SetRate(double dRate) override;
    STDMETHODIMP GetRate(double* pdRate) override;
    STDMETHODIMP GetPreroll(LONGLONG* pllPreroll) override;

protected:
    // Answers *ppMS with the seeking interface of the pin that m_pPin is connected to, which is
    // where the calls are forwarded.
    HRESULT GetPeerSeeking(IMediaSeeking** ppMS);
    IPin* m_pPin;  // the filter's input pin (not AddRef'd: the filter owns both)
};

// The renderers' pass-through; the graph computes positions from stream time itself.
class PLATFORM_API CRendererPosPassThru : public CPosPassThru {
public:
    // Adds nothing to the forwarding itself; it only gives renderers the hooks below.
    CRendererPosPassThru(const char* pName, LPUNKNOWN pUnk, HRESULT* phr, IPin* pPin)
        : CPosPassThru(pName, pUnk, phr, pPin) {}
    // Each hook returns S_OK and keeps no state, so calling it at any point leaves positions
    // unchanged.
    HRESULT RegisterMediaTime(IMediaSample*) { return S_OK; }
    HRESULT ResetMediaTime() { return S_OK; }
    HRESULT EOS() { return S_OK; }
};
