/*
 * Implements IMediaSeeking in two ways. CSourceSeeking keeps a source's duration, start, stop and
 * rate in media-time units only. It reads and writes them under a lock the caller supplies, and
 * after a change it calls ChangeStart, ChangeStop or ChangeRate outside that lock so the new
 * values reach the stream. CPosPassThru keeps no positions. Each of its calls looks up the
 * IMediaSeeking of the pin connected to its own pin, forwards to it, and releases that interface
 * before returning.
 */
#include "ctlutil.h"

// Duration and stop start at the largest 64-bit value. The capabilities leave out getting the
// current position, which GetCurrentPosition does not provide. The lock is not owned and must
// outlive this object.
CSourceSeeking::CSourceSeeking(const char* pName, LPUNKNOWN pUnk, HRESULT* phr, CCritSec* pLock)
    : CUnknown(pName, pUnk, phr), m_rtDuration(0x7FFFFFFFFFFFFFFFLL), m_rtStart(0), m_rtStop(0x7FFFFFFFFFFFFFFFLL),
      m_dRateSeeking(1.0),
      m_dwSeekingCaps(AM_SEEKING_CanSeekForwards | AM_SEEKING_CanSeekBackwards | AM_SEEKING_CanSeekAbsolute |
                      AM_SEEKING_CanGetStopPos | AM_SEEKING_CanGetDuration),
      m_pLock(pLock) {}

HRESULT STDMETHODCALLTYPE CSourceSeeking::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IMediaSeeking) return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

// Media time is the only format. Queries answer S_FALSE for any other, and SetTimeFormat refuses
// it with E_INVALIDARG.
STDMETHODIMP CSourceSeeking::IsFormatSupported(const GUID* pFormat) {
    if (!pFormat) return E_POINTER;
    return *pFormat == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
}
STDMETHODIMP CSourceSeeking::QueryPreferredFormat(GUID* pFormat) {
    if (!pFormat) return E_POINTER;
    *pFormat = TIME_FORMAT_MEDIA_TIME;
    return S_OK;
}
STDMETHODIMP CSourceSeeking::SetTimeFormat(const GUID* pFormat) {
    if (!pFormat) return E_POINTER;
    return *pFormat == TIME_FORMAT_MEDIA_TIME ? S_OK : E_INVALIDARG;
}
STDMETHODIMP CSourceSeeking::IsUsingTimeFormat(const GUID* pFormat) {
    if (!pFormat) return E_POINTER;
    return *pFormat == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
}
STDMETHODIMP CSourceSeeking::GetTimeFormat(GUID* pFormat) {
    if (!pFormat) return E_POINTER;
    *pFormat = TIME_FORMAT_MEDIA_TIME;
    return S_OK;
}
STDMETHODIMP CSourceSeeking::GetDuration(LONGLONG* pDuration) {
    if (!pDuration) return E_POINTER;
    CAutoLock lock(m_pLock);
    *pDuration = m_rtDuration;
    return S_OK;
}
STDMETHODIMP CSourceSeeking::GetStopPosition(LONGLONG* pStop) {
    if (!pStop) return E_POINTER;
    CAutoLock lock(m_pLock);
    *pStop = m_rtStop;
    return S_OK;
}
STDMETHODIMP CSourceSeeking::GetCurrentPosition(LONGLONG*) { return E_NOTIMPL; }
STDMETHODIMP CSourceSeeking::GetCapabilities(DWORD* pCapabilities) {
    if (!pCapabilities) return E_POINTER;
    *pCapabilities = m_dwSeekingCaps;
    return S_OK;
}
STDMETHODIMP CSourceSeeking::CheckCapabilities(DWORD* pCapabilities) {
    if (!pCapabilities) return E_POINTER;
    // Example: asking CanSeekForwards | CanGetCurrentPos leaves CanSeekForwards set and returns
    // S_FALSE. Asking only CanGetCurrentPos leaves 0 and returns E_FAIL. Asking 0 returns S_OK.
    const DWORD asked = *pCapabilities;
    *pCapabilities &= m_dwSeekingCaps;
    return *pCapabilities == asked ? S_OK : (*pCapabilities ? S_FALSE : E_FAIL);
}
STDMETHODIMP CSourceSeeking::ConvertTimeFormat(LONGLONG* pTarget, const GUID* pTargetFormat, LONGLONG Source,
                                               const GUID* pSourceFormat) {
    if (!pTarget) return E_POINTER;
    // A null format counts as media time, and with a single format the value is copied unchanged.
    const bool targetOk = !pTargetFormat || *pTargetFormat == TIME_FORMAT_MEDIA_TIME;
    const bool sourceOk = !pSourceFormat || *pSourceFormat == TIME_FORMAT_MEDIA_TIME;
    if (!targetOk || !sourceOk) return E_INVALIDARG;
    *pTarget = Source;
    return S_OK;
}

STDMETHODIMP CSourceSeeking::SetPositions(LONGLONG* pCurrent, DWORD CurrentFlags, LONGLONG* pStop, DWORD StopFlags) {
    // Only the positioning bits choose the mode. A pointer is required only when its bits are set,
    // and no-positioning leaves that value alone.
    const DWORD startBits = CurrentFlags & AM_SEEKING_PositioningBitsMask;
    const DWORD stopBits = StopFlags & AM_SEEKING_PositioningBitsMask;
    if ((startBits && !pCurrent) || (stopBits && !pStop)) return E_POINTER;
    LONGLONG stopBefore;
    {
        CAutoLock lock(m_pLock);
        stopBefore = m_rtStop;
        // Example with start 5,000,000: a relative 1,000,000 gives start 6,000,000. An incremental
        // stop of 2,000,000 then gives stop 8,000,000, counted from the new start.
        if (startBits == AM_SEEKING_AbsolutePositioning)
            m_rtStart = *pCurrent;
        else if (startBits == AM_SEEKING_RelativePositioning)
            m_rtStart += *pCurrent;
        if (stopBits == AM_SEEKING_AbsolutePositioning)
            m_rtStop = *pStop;
        else if (stopBits == AM_SEEKING_IncrementalPositioning)
            m_rtStop = m_rtStart + *pStop;
        else if (stopBits == AM_SEEKING_RelativePositioning)
            m_rtStop += *pStop;
        // ReturnTime writes back whatever value is now held, changed or not.
        if (pCurrent && (CurrentFlags & AM_SEEKING_ReturnTime)) *pCurrent = m_rtStart;
        if (pStop && (StopFlags & AM_SEEKING_ReturnTime)) *pStop = m_rtStop;
    }
    HRESULT hr = S_OK;
    // ChangeStart runs first, and ChangeStop runs only when no start change failed.
    if (startBits) hr = ChangeStart();
    if (FAILED(hr) && stopBits) {
        // The seek did not happen, so its stop never reached the stream: the stop reported
        // stays the one the stream keeps.
        CAutoLock lock(m_pLock);
        m_rtStop = stopBefore;
        // pStop cannot be null here because stopBits is set.
        if (StopFlags & AM_SEEKING_ReturnTime) *pStop = m_rtStop;
    } else if (stopBits) {
        hr = ChangeStop();
    }
    return hr;
}

STDMETHODIMP CSourceSeeking::GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) {
    CAutoLock lock(m_pLock);
    if (pCurrent) *pCurrent = m_rtStart;
    if (pStop) *pStop = m_rtStop;
    return S_OK;
}
STDMETHODIMP CSourceSeeking::GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) {
    CAutoLock lock(m_pLock);
    if (pEarliest) *pEarliest = 0;
    // The earliest available position is 0 and the latest is the duration.
    if (pLatest) *pLatest = m_rtDuration;
    return S_OK;
}
STDMETHODIMP CSourceSeeking::SetRate(double dRate) {
    // Zero and negative rates are refused. The rate is stored before ChangeRate runs and is kept
    // whatever it returns.
    if (dRate <= 0) return E_INVALIDARG;
    {
        CAutoLock lock(m_pLock);
        m_dRateSeeking = dRate;
    }
    return ChangeRate();
}
STDMETHODIMP CSourceSeeking::GetRate(double* pdRate) {
    if (!pdRate) return E_POINTER;
    CAutoLock lock(m_pLock);
    *pdRate = m_dRateSeeking;
    return S_OK;
}
STDMETHODIMP CSourceSeeking::GetPreroll(LONGLONG* pPreroll) {
    if (!pPreroll) return E_POINTER;
    *pPreroll = 0;
    return S_OK;
}

// ---- CPosPassThru ----------------------------------------------------------------------------

CPosPassThru::CPosPassThru(const char* pName, LPUNKNOWN pUnk, HRESULT* phr, IPin* pPin)
    : CUnknown(pName, pUnk, phr), m_pPin(pPin) {}

HRESULT STDMETHODCALLTYPE CPosPassThru::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IMediaSeeking) return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

// ConnectedTo hands back a referenced pin, which is released once queried. An unconnected pin
// gives VFW_E_NOT_CONNECTED, and a peer without IMediaSeeking gives E_NOTIMPL. On S_OK the caller
// owns the reference in *ppMS.
HRESULT CPosPassThru::GetPeerSeeking(IMediaSeeking** ppMS) {
    *ppMS = nullptr;
    IPin* connected = nullptr;
    if (FAILED(m_pPin->ConnectedTo(&connected)) || !connected) return VFW_E_NOT_CONNECTED;
    const HRESULT hr = connected->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(ppMS));
    connected->Release();
    return FAILED(hr) ? E_NOTIMPL : S_OK;
}

// Expands to a whole function body. The peer is looked up afresh on each call, so a reconnection
// takes effect at once, and a missing peer returns GetPeerSeeking's error without calling
// anything.
#define PASS_THROUGH(call)                     \
    IMediaSeeking* peer = nullptr;             \
    HRESULT hr = GetPeerSeeking(&peer);        \
    if (FAILED(hr)) return hr;                 \
    hr = peer->call;                           \
    peer->Release();                           \
    return hr;

// Each method below forwards its arguments unchanged, as do ConvertTimeFormat and SetPositions.
STDMETHODIMP CPosPassThru::GetCapabilities(DWORD* p) { PASS_THROUGH(GetCapabilities(p)) }
STDMETHODIMP CPosPassThru::CheckCapabilities(DWORD* p) { PASS_THROUGH(CheckCapabilities(p)) }
STDMETHODIMP CPosPassThru::IsFormatSupported(const GUID* p) { PASS_THROUGH(IsFormatSupported(p)) }
STDMETHODIMP CPosPassThru::QueryPreferredFormat(GUID* p) { PASS_THROUGH(QueryPreferredFormat(p)) }
STDMETHODIMP CPosPassThru::GetTimeFormat(GUID* p) { PASS_THROUGH(GetTimeFormat(p)) }
STDMETHODIMP CPosPassThru::IsUsingTimeFormat(const GUID* p) { PASS_THROUGH(IsUsingTimeFormat(p)) }
STDMETHODIMP CPosPassThru::SetTimeFormat(const GUID* p) { PASS_THROUGH(SetTimeFormat(p)) }
STDMETHODIMP CPosPassThru::GetDuration(LONGLONG* p) { PASS_THROUGH(GetDuration(p)) }
STDMETHODIMP CPosPassThru::GetStopPosition(LONGLONG* p) { PASS_THROUGH(GetStopPosition(p)) }
STDMETHODIMP CPosPassThru::GetCurrentPosition(LONGLONG* p) { PASS_THROUGH(GetCurrentPosition(p)) }
STDMETHODIMP CPosPassThru::ConvertTimeFormat(LONGLONG* pTarget, const GUID* pTargetFormat, LONGLONG Source,
                                             const GUID* pSourceFormat) {
    PASS_THROUGH(ConvertTimeFormat(pTarget, pTargetFormat, Source, pSourceFormat))
}
STDMETHODIMP CPosPassThru::SetPositions(LONGLONG* pCurrent, DWORD CurrentFlags, LONGLONG* pStop, DWORD StopFlags) {
    PASS_THROUGH(SetPositions(pCurrent, CurrentFlags, pStop, StopFlags))
}
STDMETHODIMP CPosPassThru::GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) { PASS_THROUGH(GetPositions(pCurrent, pStop)) }
STDMETHODIMP CPosPassThru::GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) {
    PASS_THROUGH(GetAvailable(pEarliest, pLatest))
}
STDMETHODIMP CPosPassThru::SetRate(double dRate) { PASS_THROUGH(SetRate(dRate)) }
STDMETHODIMP CPosPassThru::GetRate(double* p) { PASS_THROUGH(GetRate(p)) }
STDMETHODIMP CPosPassThru::GetPreroll(LONGLONG* p) { PASS_THROUGH(GetPreroll(p)) }
