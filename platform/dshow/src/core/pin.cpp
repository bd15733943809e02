/*
 * Implements the base pin's connection logic and its media type enumerator. Connect takes m_pLock
 * and hands over to AgreeMediaType. That picks either the given full type, or candidates from the
 * receiving pin's enumerator and then this pin's own, filtered against a partial type.
 * AttemptConnection tries each candidate in turn: CheckConnect, CheckMediaType, storing the peer
 * and type, the peer's ReceiveConnection, then CompleteConnect, unwinding through BreakConnect on
 * any failure. The pin counts references through its filter and guards m_mt with m_TypeLock.
 * CEnumMediaTypes walks GetMediaType positions until one stops returning S_OK.
 */
#include <cstring>
#include <new>

#include "amfilter.h"
#include "objbase.h"

// No outer unknown is passed to CUnknown; instead the pin's lifetime goes through the filter's
// reference count.
CBasePin::CBasePin(const char* pObjectName, CBaseFilter* pFilter, CCritSec* pLock, HRESULT* phr, LPCWSTR pName,
                   PIN_DIRECTION dir)
    : CUnknown(pObjectName, nullptr, phr), m_pName(pName ? pName : u""), m_dir(dir), m_pLock(pLock),
      m_pFilter(pFilter) {}

CBasePin::~CBasePin() {
    // Drops the peer reference if the pin is still connected when it is destroyed.
    if (m_Connected) m_Connected->Release();
}

HRESULT STDMETHODCALLTYPE CBasePin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IPin || riid == IID_IUnknown) return GetInterface(static_cast<IPin*>(this), ppv);
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// A reference on a pin keeps the whole filter alive, and the count returned is the filter's count.
ULONG STDMETHODCALLTYPE CBasePin::NonDelegatingAddRef() { return m_pFilter->AddRef(); }
ULONG STDMETHODCALLTYPE CBasePin::NonDelegatingRelease() { return m_pFilter->Release(); }

HRESULT CBasePin::CheckConnect(IPin* pPin) {
    PIN_DIRECTION pd;
    pPin->QueryDirection(&pd);
    // A peer with the same direction is refused with VFW_E_INVALID_DIRECTION. The output pin adds
    // its own transport check on top of this one.
    return pd == m_dir ? VFW_E_INVALID_DIRECTION : S_OK;
}

HRESULT CBasePin::SetMediaType(const CMediaType* pmt) {
    // m_TypeLock rather than m_pLock guards m_mt, so MediaTypeCopy can read it without taking the
    // filter lock.
    CAutoLock type(&m_TypeLock);
    return m_mt.Set(*pmt);
}

CMediaType CBasePin::MediaTypeCopy() const {
    CAutoLock type(&m_TypeLock);
    // Returns a copy taken under the type lock, so later replacements don't affect what the caller
    // holds.
    return m_mt;
}

HRESULT CBasePin::GetMediaType(int iPosition, CMediaType*) {
    // The base pin offers no preferred types: positions from 0 upward give VFW_S_NO_MORE_ITEMS,
    // and negative ones give E_INVALIDARG.
    return iPosition < 0 ? E_INVALIDARG : VFW_S_NO_MORE_ITEMS;
}

HRESULT CBasePin::AttemptConnection(IPin* pReceivePin, const CMediaType* pmt) {
    HRESULT hr = CheckConnect(pReceivePin);
    if (FAILED(hr)) {
        BreakConnect();
        return hr;
    }
    hr = CheckMediaType(pmt);
    // Only exactly S_OK accepts the type; S_FALSE and other success codes count as refusal.
    if (hr == S_OK) {
        // The peer and type are set before the peer is asked, so the pin is already in its
        // connected state while ReceiveConnection and CompleteConnect run.
        m_Connected = pReceivePin;
        m_Connected->AddRef();
        hr = SetMediaType(pmt);
        if (SUCCEEDED(hr)) {
            hr = pReceivePin->ReceiveConnection(static_cast<IPin*>(this), pmt);
            if (SUCCEEDED(hr)) {
                hr = CompleteConnect(pReceivePin);
                if (SUCCEEDED(hr)) return hr;
                // If completion fails after the peer accepted, the peer is disconnected so neither
                // side stays half connected.
                pReceivePin->Disconnect();
            }
        }
    } else if (SUCCEEDED(hr) || hr == E_FAIL || hr == E_INVALIDARG) {
        // Generic refusals become VFW_E_TYPE_NOT_ACCEPTED; specific error codes pass through
        // unchanged.
        hr = VFW_E_TYPE_NOT_ACCEPTED;
    }
    // Every failure path lands here: the peer reference is dropped and BreakConnect undoes the
    // subclass state.
    if (m_Connected) {
        m_Connected->Release();
        m_Connected = nullptr;
    }
    BreakConnect();
    return hr;
}

HRESULT CBasePin::TryMediaTypes(IPin* pReceivePin, const CMediaType* pmt, IEnumMediaTypes* pEnum) {
    pEnum->Reset();
    HRESULT lastError = VFW_E_NO_ACCEPTABLE_TYPES;
    for (;;) {
        AM_MEDIA_TYPE* pType = nullptr;
        ULONG fetched = 0;
        // Stops on anything other than exactly one fetched type, whether an error or the end of
        // the list.
        if (pEnum->Next(1, &pType, &fetched) != S_OK || fetched != 1) break;
        CMediaType candidate(*pType);
        DeleteMediaType(pType);
        // Candidates outside the partial type are skipped untried.
        if (pmt && !candidate.MatchesPartial(pmt)) continue;
        const HRESULT hr = AttemptConnection(pReceivePin, &candidate);
        if (SUCCEEDED(hr)) return hr;
        // Only specific errors are kept, and the last one wins. If every candidate fails
        // generically, the result stays VFW_E_NO_ACCEPTABLE_TYPES.
        if (hr != E_FAIL && hr != E_INVALIDARG && hr != VFW_E_TYPE_NOT_ACCEPTED) lastError = hr;
    }
    return lastError;
}

HRESULT CBasePin::AgreeMediaType(IPin* pReceivePin, const CMediaType* pmt) {
    // A fully specified type is tried alone, with no enumeration.
    if (pmt && !pmt->IsPartiallySpecified()) return AttemptConnection(pReceivePin, pmt);
    HRESULT hrFailure = VFW_E_NO_ACCEPTABLE_TYPES;
    // The input pin's types first, then ours.
    for (int i = 0; i < 2; ++i) {
        IEnumMediaTypes* pEnum = nullptr;
        const HRESULT hr = (i == 0 ? pReceivePin->EnumMediaTypes(&pEnum) : EnumMediaTypes(&pEnum));
        if (SUCCEEDED(hr) && pEnum) {
            const HRESULT tried = TryMediaTypes(pReceivePin, pmt, pEnum);
            pEnum->Release();
            if (SUCCEEDED(tried)) return tried;
            // The generic no-acceptable-types result never overwrites a specific failure from the
            // first enumerator.
            if (tried != VFW_E_NO_ACCEPTABLE_TYPES) hrFailure = tried;
        }
    }
    return hrFailure;
}

STDMETHODIMP CBasePin::Connect(IPin* pReceivePin, const AM_MEDIA_TYPE* pmt) {
    if (!pReceivePin) return E_POINTER;
    CAutoLock lock(m_pLock);
    if (m_Connected) return VFW_E_ALREADY_CONNECTED;
    if (!IsStopped()) return VFW_E_NOT_STOPPED;
    PIN_DIRECTION other;
    // If QueryDirection itself fails, the attempt goes on and CheckConnect judges the direction
    // again.
    if (SUCCEEDED(pReceivePin->QueryDirection(&other)) && other == m_dir) return VFW_E_INVALID_DIRECTION;
    CMediaType mt;
    const CMediaType* wanted = nullptr;
    if (pmt) {
        // The type is copied into a CMediaType so the partial-match helpers can be used. A null
        // pmt means any type will do.
        mt = *pmt;
        wanted = &mt;
    }
    const HRESULT hr = AgreeMediaType(pReceivePin, wanted);
    // Success codes collapse to S_OK.
    return FAILED(hr) ? hr : S_OK;
}

STDMETHODIMP CBasePin::ReceiveConnection(IPin* pConnector, const AM_MEDIA_TYPE* pmt) {
    // The receiving side requires a concrete media type.
    if (!pConnector || !pmt) return E_POINTER;
    CAutoLock lock(m_pLock);
    if (m_Connected) return VFW_E_ALREADY_CONNECTED;
    if (!IsStopped()) return VFW_E_NOT_STOPPED;
    HRESULT hr = CheckConnect(pConnector);
    if (FAILED(hr)) {
        BreakConnect();
        return hr;
    }
    CMediaType mt(*pmt);
    hr = CheckMediaType(&mt);
    if (hr != S_OK) {
        BreakConnect();
        // Maps results the same way AttemptConnection does.
        return SUCCEEDED(hr) || hr == E_FAIL || hr == E_INVALIDARG ? VFW_E_TYPE_NOT_ACCEPTED : hr;
    }
    m_Connected = pConnector;
    m_Connected->AddRef();
    hr = SetMediaType(&mt);
    if (SUCCEEDED(hr)) hr = CompleteConnect(pConnector);
    if (FAILED(hr)) {
        m_Connected->Release();
        m_Connected = nullptr;
        BreakConnect();
    }
    return hr;
}

STDMETHODIMP CBasePin::Disconnect() {
    CAutoLock lock(m_pLock);
    // Disconnecting is allowed only while stopped. An unconnected pin gives S_FALSE.
    if (!IsStopped()) return VFW_E_NOT_STOPPED;
    return DisconnectInternal();
}

HRESULT CBasePin::DisconnectInternal() {
    if (!m_Connected) return S_FALSE;
    const HRESULT hr = BreakConnect();
    // If BreakConnect fails, the peer stays attached and the pin remains connected.
    if (FAILED(hr)) return hr;
    m_Connected->Release();
    m_Connected = nullptr;
    return S_OK;
}

STDMETHODIMP CBasePin::ConnectedTo(IPin** pPin) {
    if (!pPin) return E_POINTER;
    // Connect and Disconnect replace the peer under the same lock.
    CAutoLock lock(m_pLock);
    *pPin = m_Connected;
    // When unconnected, *pPin has already been set to null before the error is returned.
    if (!m_Connected) return VFW_E_NOT_CONNECTED;
    m_Connected->AddRef();
    return S_OK;
}

STDMETHODIMP CBasePin::ConnectionMediaType(AM_MEDIA_TYPE* pmt) {
    if (!pmt) return E_POINTER;
    CAutoLock lock(m_pLock);
    if (!m_Connected) {
        // The structure is zeroed when unconnected, so the caller never frees stale pointers from
        // it.
        std::memset(pmt, 0, sizeof(*pmt));
        return VFW_E_NOT_CONNECTED;
    }
    // The type lock is taken inside the pin lock, and both are held during the deep copy.
    CAutoLock type(&m_TypeLock);
    return CopyMediaType(pmt, &m_mt);
}

STDMETHODIMP CBasePin::QueryPinInfo(PIN_INFO* pInfo) {
    if (!pInfo) return E_POINTER;
    // The caller receives a filter reference to release. The name is cut to MAX_PIN_NAME - 1
    // characters plus a terminator.
    pInfo->pFilter = m_pFilter;
    m_pFilter->AddRef();
    const size_t n = std::min<size_t>(m_pName.size(), MAX_PIN_NAME - 1);
    std::memcpy(pInfo->achName, m_pName.data(), n * sizeof(WCHAR));
    pInfo->achName[n] = 0;
    pInfo->dir = m_dir;
    return S_OK;
}

STDMETHODIMP CBasePin::QueryDirection(PIN_DIRECTION* pPinDir) {
    if (!pPinDir) return E_POINTER;
    *pPinDir = m_dir;
    return S_OK;
}

STDMETHODIMP CBasePin::QueryId(LPWSTR* Id) {
    if (!Id) return E_POINTER;
    // The byte count includes the terminator; the caller frees the string with CoTaskMemFree.
    const size_t bytes = (m_pName.size() + 1) * sizeof(WCHAR);
    *Id = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (!*Id) return E_OUTOFMEMORY;
    std::memcpy(*Id, m_pName.c_str(), bytes);
    return S_OK;
}

STDMETHODIMP CBasePin::QueryAccept(const AM_MEDIA_TYPE* pmt) {
    if (!pmt) return E_POINTER;
    CMediaType mt(*pmt);
    const HRESULT hr = CheckMediaType(&mt);
    // Failures become S_FALSE, while success codes from CheckMediaType pass through as they are.
    return FAILED(hr) ? S_FALSE : hr;
}

STDMETHODIMP CBasePin::EnumMediaTypes(IEnumMediaTypes** ppEnum) {
    if (!ppEnum) return E_POINTER;
    *ppEnum = new (std::nothrow) CEnumMediaTypes(this, nullptr);
    return *ppEnum ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CBasePin::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) {
    // The base pin only records the segment and does not forward it.
    m_tStart = tStart;
    m_tStop = tStop;
    m_dRate = dRate;
    return S_OK;
}

// ---- CEnumMediaTypes -------------------------------------------------------------------------

CEnumMediaTypes::CEnumMediaTypes(CBasePin* pPin, CEnumMediaTypes* pEnumMediaTypes) : m_pPin(pPin) {
    // Holding the pin, and through it the filter, keeps both alive while the enumerator exists.
    m_pPin->AddRef();
    if (pEnumMediaTypes) {
        m_Position = pEnumMediaTypes->m_Position;
        m_Version = pEnumMediaTypes->m_Version;
    } else {
        m_Version = pPin->GetMediaTypeVersion();
    }
}

CEnumMediaTypes::~CEnumMediaTypes() { m_pPin->Release(); }

STDMETHODIMP CEnumMediaTypes::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IEnumMediaTypes) {
        *ppv = static_cast<IEnumMediaTypes*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}
STDMETHODIMP_(ULONG) CEnumMediaTypes::AddRef() { return static_cast<ULONG>(++m_cRef); }
STDMETHODIMP_(ULONG) CEnumMediaTypes::Release() {
    const LONG left = --m_cRef;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

STDMETHODIMP CEnumMediaTypes::Next(ULONG cMediaTypes, AM_MEDIA_TYPE** ppMediaTypes, ULONG* pcFetched) {
    if (!ppMediaTypes) return E_POINTER;
    if (cMediaTypes > 1 && !pcFetched) return E_INVALIDARG;
    if (pcFetched) *pcFetched = 0;
    if (AreWeOutOfSync()) return VFW_E_ENUM_OUT_OF_SYNC;
    ULONG fetched = 0;
    while (fetched < cMediaTypes) {
        CMediaType mt;
        if (m_pPin->GetMediaType(m_Position, &mt) != S_OK) break;
        // The position advances before the copy, so a type whose copy fails is passed over. With
        // two offered types, Next(3) returns 2 and S_FALSE.
        ++m_Position;
        AM_MEDIA_TYPE* copy = CreateMediaType(&mt);
        if (!copy) break;
        ppMediaTypes[fetched++] = copy;
    }
    if (pcFetched) *pcFetched = fetched;
    return fetched == cMediaTypes ? S_OK : S_FALSE;
}

STDMETHODIMP CEnumMediaTypes::Skip(ULONG cMediaTypes) {
    if (AreWeOutOfSync()) return VFW_E_ENUM_OUT_OF_SYNC;
    CMediaType mt;
    // Each position is probed in turn. Unlike CEnumPins::Skip, a short skip keeps the positions it
    // passed and returns S_FALSE.
    for (ULONG i = 0; i < cMediaTypes; ++i) {
        if (m_pPin->GetMediaType(m_Position, &mt) != S_OK) return S_FALSE;
        ++m_Position;
    }
    return S_OK;
}

STDMETHODIMP CEnumMediaTypes::Reset() {
    m_Position = 0;
    // Rewinds to the start and resyncs with the pin's current type version.
    m_Version = m_pPin->GetMediaTypeVersion();
    return S_OK;
}

STDMETHODIMP CEnumMediaTypes::Clone(IEnumMediaTypes** ppEnum) {
    if (!ppEnum) return E_POINTER;
    if (AreWeOutOfSync()) return VFW_E_ENUM_OUT_OF_SYNC;
    *ppEnum = new (std::nothrow) CEnumMediaTypes(m_pPin, this);
    return *ppEnum ? S_OK : E_OUTOFMEMORY;
}
