/*
 * Implements a source filter whose output pins are streams, each running its own worker thread to
 * make and deliver samples. A stream adds itself to the filter's list when built and removes
 * itself when destroyed. The list is read and changed under the filter's state lock. Activating a
 * connected stream creates its thread, which answers requests in a loop. Run or pause enters the
 * buffer loop, which fills and delivers samples until a request arrives; stop and exit end it. Pin
 * IDs are 1-based decimal numbers giving the pin's place in the list.
 */
#include <algorithm>
#include <string>

#include "dshow_platform.h"
#include "objbase.h"
#include "source.h"

CSource::CSource(const char* pName, LPUNKNOWN lpunk, CLSID clsid, HRESULT* phr)
    : CBaseFilter(pName, lpunk, &m_cStateLock, clsid, phr) {}

CSource::~CSource() {
    // The pins remove themselves as they go.
    while (!m_paStreams.empty()) delete m_paStreams.back();
}

STDMETHODIMP CSource::Pause() {
    CAutoLock lock(&m_cStateLock);
    const bool starting = m_State == State_Stopped;
    const HRESULT hr = CBaseFilter::Pause();
    // Only a failed start from stopped needs undoing; any other result is returned as it is.
    if (SUCCEEDED(hr) || !starting) return hr;
    for (CSourceStream* stream : m_paStreams) {
        if (!stream->IsConnected()) continue;
        // A thread may be waiting in a paused downstream filter: the flush lets it return.
        const bool streaming = stream->ThreadExists();
        // The flush happens only around pins whose thread is running, since only those can be
        // blocked downstream.
        if (streaming) stream->DeliverBeginFlush();
        stream->Inactive();
        if (streaming) stream->DeliverEndFlush();
    }
    return hr;
}

int CSource::GetPinCount() {
    CAutoLock lock(&m_cStateLock);
    return static_cast<int>(m_paStreams.size());
}

CBasePin* CSource::GetPin(int n) {
    CAutoLock lock(&m_cStateLock);
    // Indices outside 0 to count − 1 give null.
    if (n < 0 || n >= static_cast<int>(m_paStreams.size())) return nullptr;
    return m_paStreams[static_cast<size_t>(n)];
}

HRESULT CSource::AddPin(CSourceStream* pStream) {
    CAutoLock lock(&m_cStateLock);
    try {
        // push_back may throw. The pin version changes only when the list did.
        m_paStreams.push_back(pStream);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    IncrementPinVersion();
    return S_OK;
}

HRESULT CSource::RemovePin(CSourceStream* pStream) {
    CAutoLock lock(&m_cStateLock);
    auto it = std::find(m_paStreams.begin(), m_paStreams.end(), pStream);
    // A pin not in the list gives S_FALSE and leaves the version alone.
    if (it == m_paStreams.end()) return S_FALSE;
    m_paStreams.erase(it);
    IncrementPinVersion();
    return S_OK;
}

STDMETHODIMP CSource::FindPin(LPCWSTR Id, IPin** ppPin) {
    if (!ppPin || !Id) return E_POINTER;
    *ppPin = nullptr;
    int number = 0;
    // Only decimal digits are accepted, and the number minus one is the index. "2" gives index 1
    // and "01" gives index 0, while "0" or an empty ID gives index −1 and so VFW_E_NOT_FOUND. The
    // bound stops long IDs: after "123456" any further digit is refused.
    for (const char16_t* p = Id; *p; ++p) {
        if (*p < u'0' || *p > u'9' || number > 100000) return VFW_E_NOT_FOUND;
        number = number * 10 + (*p - u'0');
    }
    CBasePin* pin = GetPin(number - 1);
    if (!pin) return VFW_E_NOT_FOUND;
    *ppPin = pin;
    pin->AddRef();
    return S_OK;
}

int CSource::FindPinNumber(IPin* iPin) {
    CAutoLock lock(&m_cStateLock);
    for (size_t i = 0; i < m_paStreams.size(); ++i)
        if (static_cast<IPin*>(m_paStreams[i]) == iPin) return static_cast<int>(i);
    return -1;
}

// ---- CSourceStream ---------------------------------------------------------------------------

CSourceStream::CSourceStream(const char* pObjectName, HRESULT* phr, CSource* ps, LPCWSTR pPinName)
    : CAMThread(phr), CBaseOutputPin(pObjectName, ps, ps->pStateLock(), phr, pPinName), m_pFilter(ps) {
    const HRESULT hr = m_pFilter->AddPin(this);
    // A failed AddPin is reported through phr, and the pin stays out of the list.
    if (FAILED(hr) && phr) *phr = hr;
}

CSourceStream::~CSourceStream() { m_pFilter->RemovePin(this); }

STDMETHODIMP CSourceStream::QueryId(LPWSTR* Id) {
    if (!Id) return E_POINTER;
    // Example: the pin at index 0 gets "1", two WCHARs with the terminator, in memory the caller
    // frees with CoTaskMemFree.
    const int number = m_pFilter->FindPinNumber(this) + 1;
    if (number < 1) return VFW_E_NOT_FOUND;
    const std::string text = std::to_string(number);
    const size_t bytes = (text.size() + 1) * sizeof(WCHAR);
    *Id = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (!*Id) return E_OUTOFMEMORY;
    for (size_t i = 0; i <= text.size(); ++i) (*Id)[i] = static_cast<WCHAR>(i < text.size() ? text[i] : 0);
    return S_OK;
}

HRESULT CSourceStream::Active() {
    CAutoLock lock(m_pFilter->pStateLock());
    // An already active filter gives S_FALSE, and an unconnected pin has nothing to stream.
    if (m_pFilter->IsActive()) return S_FALSE;
    if (!IsConnected()) return S_OK;
    HRESULT hr = CBaseOutputPin::Active();
    if (FAILED(hr)) return hr;
    // A thread left over from an earlier run is refused.
    if (ThreadExists()) return E_UNEXPECTED;
    if (!Create()) return E_FAIL;
    // The thread answers nothing but CMD_INIT until its set-up has run, so set-up comes before
    // Pause starts the buffer loop.
    hr = Init();
    if (FAILED(hr)) {
        Close();  // the thread ends by itself when its set-up fails
        return hr;
    }
    return Pause();
}

HRESULT CSourceStream::Inactive() {
    CAutoLock lock(m_pFilter->pStateLock());
    if (!IsConnected()) return S_OK;
    // Decommit first: a thread waiting for a buffer wakes up and sees the stop request.
    HRESULT hr = CBaseOutputPin::Inactive();
    if (FAILED(hr)) return hr;
    if (ThreadExists()) {
        // Stop, Exit and Close run in that order. A failure returns early with the thread still
        // there.
        hr = Stop();
        if (FAILED(hr)) return hr;
        hr = Exit();
        if (FAILED(hr)) return hr;
        Close();
    }
    return S_OK;
}

DWORD CSourceStream::ThreadProc() {
    Command com;
    do {
        // Requests before CMD_INIT are answered with E_UNEXPECTED, and the thread keeps waiting.
        com = GetRequest();
        if (com != CMD_INIT) Reply(static_cast<DWORD>(E_UNEXPECTED));
    } while (com != CMD_INIT);
    HRESULT hr = OnThreadCreate();
    // On set-up failure the clean-up runs before the reply, so the waiting caller hears of the
    // failure only after it.
    if (FAILED(hr)) {
        OnThreadDestroy();
        Reply(static_cast<DWORD>(hr));
        return 1;
    }
    Reply(S_OK);
    for (;;) {
        com = GetRequest();
        switch (com) {
            case CMD_EXIT:
                // Exit is answered before OnThreadDestroy runs.
                Reply(S_OK);
                OnThreadDestroy();
                return 0;
            case CMD_RUN:
            case CMD_PAUSE:
                Reply(S_OK);
                // The loop returns on a pending stop request, at end of stream, or on an error.
                // Its result is not used, and the thread waits for the next request.
                DoBufferProcessingLoop();
                break;
            case CMD_STOP:
                Reply(S_OK);
                break;
            default:
                Reply(static_cast<DWORD>(E_NOTIMPL));
                break;
        }
    }
}

HRESULT CSourceStream::DoBufferProcessingLoop() {
    Command com;
    // OnThreadStartPlay runs each time the loop is entered.
    OnThreadStartPlay();
    do {
        while (!CheckRequest(&com)) {
            IMediaSample* pSample = nullptr;
            HRESULT hr = GetDeliveryBuffer(&pSample, nullptr, nullptr, 0);
            // Without a buffer, the thread retries every millisecond until a request is pending.
            if (FAILED(hr)) {
                // Decommitted: a stop request is on its way.
                Sleep(1);
                continue;
            }
            hr = FillBuffer(pSample);
            // S_OK from FillBuffer delivers the sample and S_FALSE ends the stream. Any other
            // result ends the stream with EC_ERRORABORT.
            if (hr == S_OK) {
                hr = Deliver(pSample);
                pSample->Release();
                if (hr != S_OK) {
                    // Downstream refused: the stream ends here, and a failure is reported for
                    // whichever filter below refused it.
                    if (platform::dshow::IsStreamError(hr)) m_pFilter->NotifyEvent(EC_ERRORABORT, hr, 0);
                    return S_OK;  // wait for the next command
                }
            } else if (hr == S_FALSE) {
                pSample->Release();
                DeliverEndOfStream();
                return S_OK;
            } else {
                pSample->Release();
                DeliverEndOfStream();
                m_pFilter->NotifyEvent(EC_ERRORABORT, hr, 0);
                return hr;
            }
        }
        // Run and pause requests that arrive while looping are answered, and the loop goes on.
        // Other requests, apart from stop, get E_UNEXPECTED.
        if (com == CMD_RUN || com == CMD_PAUSE) {
            Reply(S_OK);
        } else if (com != CMD_STOP) {
            Reply(static_cast<DWORD>(E_UNEXPECTED));
        }
    } while (com != CMD_STOP);
    // The stop request stays pending; the thread's main loop answers it.
    return S_FALSE;
}

HRESULT CSourceStream::CheckMediaType(const CMediaType* pMediaType) {
    CAutoLock lock(m_pFilter->pStateLock());
    // Only an exact match with the single type from GetMediaType is accepted, and any failure
    // there gives E_FAIL.
    CMediaType mt;
    const HRESULT hr = GetMediaType(&mt);
    if (FAILED(hr)) return E_FAIL;
    return mt == *pMediaType ? S_OK : E_FAIL;
}

HRESULT CSourceStream::GetMediaType(int iPosition, CMediaType* pMediaType) {
    // There is one type, at position 0. Negative positions are invalid, and positive ones give
    // VFW_S_NO_MORE_ITEMS.
    if (iPosition < 0) return E_INVALIDARG;
    if (iPosition > 0) return VFW_S_NO_MORE_ITEMS;
    return GetMediaType(pMediaType);
}

// This version returns E_UNEXPECTED, which CheckMediaType turns into E_FAIL.
HRESULT CSourceStream::GetMediaType(CMediaType*) { return E_UNEXPECTED; }
