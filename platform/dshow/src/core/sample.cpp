/*
 * Provides media samples, which are views on allocator memory carrying timing and property flags,
 * and the allocators that hand them out. The allocator's mutex guards the free list, the
 * outstanding count and the properties. A condition variable wakes GetBuffer when a sample is
 * returned or the allocator is decommitted. The expected order is SetProperties, Commit, then
 * GetBuffer and Release on each sample, then Decommit. A sample whose count drops to zero clears
 * its properties and goes back to its allocator's free list instead of being deleted.
 * CMemAllocator carves every sample out of one contiguous block.
 */
#include <cstring>
#include <new>

#include "amfilter.h"
#include "objbase.h"

// The name is ignored, and the sample does not own the buffer. A null allocator is reported
// through phr as E_OUTOFMEMORY.
CMediaSample::CMediaSample(const char*, CBaseAllocator* pAllocator, HRESULT* phr, BYTE* pBuffer, LONG length)
    : m_pBuffer(pBuffer), m_cbBuffer(length), m_pAllocator(pAllocator) {
    if (!pAllocator && phr) *phr = E_OUTOFMEMORY;
}

CMediaSample::~CMediaSample() {
    if (m_pMediaType) DeleteMediaType(m_pMediaType);
}

STDMETHODIMP CMediaSample::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IMediaSample) {
        *ppv = static_cast<IMediaSample*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CMediaSample::AddRef() { return static_cast<ULONG>(++m_cRef); }

// GetBuffer sets the count back to 1 when it hands the sample out again.
STDMETHODIMP_(ULONG) CMediaSample::Release() {
    const LONG left = --m_cRef;
    if (left == 0) {
        // Back to the allocator's free list; the allocator owns the sample.
        ResetProperties();
        m_pAllocator->ReleaseBuffer(this);
    }
    return static_cast<ULONG>(left);
}

// The buffer pointer and size stay; only the per-use properties are cleared.
void CMediaSample::ResetProperties() {
    m_bTimeValid = m_bStopValid = m_bMediaTimeValid = false;
    m_bSyncPoint = m_bPreroll = m_bDiscontinuity = false;
    m_lActual = 0;
    if (m_pMediaType) {
        DeleteMediaType(m_pMediaType);
        m_pMediaType = nullptr;
    }
}

HRESULT CMediaSample::SetPointer(BYTE* ptr, LONG cBytes) {
    // Example: SetPointer(p, 512) makes the buffer 512 bytes long, and all of them count as data.
    if (cBytes < 0) return VFW_E_BUFFER_OVERFLOW;
    m_pBuffer = ptr;
    m_cbBuffer = cBytes;
    m_lActual = cBytes;
    return S_OK;
}

STDMETHODIMP CMediaSample::GetPointer(BYTE** ppBuffer) {
    if (!ppBuffer) return E_POINTER;
    *ppBuffer = m_pBuffer;
    return S_OK;
}

STDMETHODIMP CMediaSample::GetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd) {
    // An unset time is reported before the pointers are checked. Without a stop time the end is
    // start + 1: start 1000 gives end 1001 and VFW_S_NO_STOP_TIME.
    if (!m_bTimeValid) return VFW_E_SAMPLE_TIME_NOT_SET;
    if (!pTimeStart || !pTimeEnd) return E_POINTER;
    *pTimeStart = m_Start;
    *pTimeEnd = m_bStopValid ? m_End : m_Start + 1;
    return m_bStopValid ? S_OK : VFW_S_NO_STOP_TIME;
}

STDMETHODIMP CMediaSample::SetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd) {
    // A null start clears both times. A null end keeps the start and marks the stop unset, leaving
    // m_End unread.
    if (!pTimeStart) {
        m_bTimeValid = m_bStopValid = false;
        return S_OK;
    }
    m_Start = *pTimeStart;
    m_bTimeValid = true;
    m_bStopValid = pTimeEnd != nullptr;
    if (pTimeEnd) m_End = *pTimeEnd;
    return S_OK;
}

STDMETHODIMP CMediaSample::SetActualDataLength(long length) {
    // Valid lengths run from 0 to the buffer size inclusive. With 4096 bytes, 4096 is accepted and
    // 4097 gives VFW_E_BUFFER_OVERFLOW.
    if (length < 0 || length > m_cbBuffer) return VFW_E_BUFFER_OVERFLOW;
    m_lActual = length;
    return S_OK;
}

STDMETHODIMP CMediaSample::GetMediaType(AM_MEDIA_TYPE** ppMediaType) {
    if (!ppMediaType) return E_POINTER;
    // The caller gets its own copy. S_FALSE means the sample carries no type.
    if (!m_pMediaType) {
        *ppMediaType = nullptr;
        return S_FALSE;
    }
    *ppMediaType = CreateMediaType(m_pMediaType);
    return *ppMediaType ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CMediaSample::SetMediaType(AM_MEDIA_TYPE* pMediaType) {
    // The old type is dropped first, so a failed copy leaves the sample with no type.
    if (m_pMediaType) {
        DeleteMediaType(m_pMediaType);
        m_pMediaType = nullptr;
    }
    if (!pMediaType) return S_OK;
    m_pMediaType = CreateMediaType(pMediaType);
    return m_pMediaType ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CMediaSample::GetMediaTime(LONGLONG* pTimeStart, LONGLONG* pTimeEnd) {
    if (!m_bMediaTimeValid) return VFW_E_MEDIA_TIME_NOT_SET;
    if (!pTimeStart || !pTimeEnd) return E_POINTER;
    *pTimeStart = m_MediaStart;
    *pTimeEnd = m_MediaEnd;
    return S_OK;
}

STDMETHODIMP CMediaSample::SetMediaTime(LONGLONG* pTimeStart, LONGLONG* pTimeEnd) {
    if (!pTimeStart) {
        m_bMediaTimeValid = false;
        return S_OK;
    }
    // Both media times are set together. A start without an end is refused, and the earlier values
    // stay.
    if (!pTimeEnd) return E_POINTER;
    m_MediaStart = *pTimeStart;
    m_MediaEnd = *pTimeEnd;
    m_bMediaTimeValid = true;
    return S_OK;
}

// ---- CBaseAllocator --------------------------------------------------------------------------

CBaseAllocator::CBaseAllocator(const char* pName, LPUNKNOWN pUnk, HRESULT* phr) : CUnknown(pName, pUnk, phr) {}

CBaseAllocator::~CBaseAllocator() = default;

HRESULT STDMETHODCALLTYPE CBaseAllocator::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IMemAllocator) return GetInterface(static_cast<IMemAllocator*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CBaseAllocator::SetProperties(ALLOCATOR_PROPERTIES* pRequest, ALLOCATOR_PROPERTIES* pActual) {
    if (!pRequest || !pActual) return E_POINTER;
    std::lock_guard lock(m_mutex);
    // Properties change only while decommitted and with no sample out.
    if (m_bCommitted) return VFW_E_ALREADY_COMMITTED;
    if (m_lOutstanding > 0) return VFW_E_BUFFERS_OUTSTANDING;
    if (pRequest->cBuffers < 0 || pRequest->cbBuffer < 0 || pRequest->cbPrefix < 0) return E_INVALIDARG;
    // The alignment must be a nonzero power of two: 1, 2 or 16 pass, while 0 or 12 give
    // VFW_E_BADALIGN.
    if (pRequest->cbAlign == 0 || (pRequest->cbAlign & (pRequest->cbAlign - 1))) return VFW_E_BADALIGN;
    // Outside requests never size memory beyond a sane bound.
    constexpr long long kMaxBytes = 1LL << 30;
    // Example: 4 buffers of 1000 bytes with no prefix and alignment 16 need 4 × 1016 = 4064 bytes,
    // well under 2^30.
    if (static_cast<long long>(pRequest->cBuffers) * (pRequest->cbBuffer + pRequest->cbPrefix + pRequest->cbAlign) >
        kMaxBytes)
        return E_OUTOFMEMORY;
    m_lCount = pRequest->cBuffers;
    m_lSize = pRequest->cbBuffer;
    m_lAlignment = pRequest->cbAlign;
    m_lPrefix = pRequest->cbPrefix;
    // The request is taken as it is and echoed as the actual values. m_bChanged makes the next
    // Commit allocate afresh.
    m_bChanged = true;
    *pActual = *pRequest;
    return S_OK;
}

STDMETHODIMP CBaseAllocator::GetProperties(ALLOCATOR_PROPERTIES* pProps) {
    if (!pProps) return E_POINTER;
    std::lock_guard lock(m_mutex);
    pProps->cBuffers = m_lCount;
    pProps->cbBuffer = m_lSize;
    pProps->cbAlign = m_lAlignment;
    pProps->cbPrefix = m_lPrefix;
    return S_OK;
}

STDMETHODIMP CBaseAllocator::Commit() {
    std::lock_guard lock(m_mutex);
    if (m_bCommitted) return S_OK;
    if (m_lCount <= 0 || m_lSize <= 0) return VFW_E_SIZENOTSET;
    m_bDecommitInProgress = false;
    // Memory is rebuilt only when the properties changed or no samples exist, and never while a
    // sample is out.
    if (m_bChanged || m_all.empty()) {
        if (m_lOutstanding > 0) return VFW_E_BUFFERS_OUTSTANDING;
        Free();
        const HRESULT hr = Alloc();
        if (FAILED(hr)) return hr;
        m_bChanged = false;
    }
    m_bCommitted = true;
    return S_OK;
}

STDMETHODIMP CBaseAllocator::Decommit() {
    std::lock_guard lock(m_mutex);
    if (!m_bCommitted) return S_OK;
    // Memory and samples stay, and the next Commit reuses them unless the properties changed.
    m_bCommitted = false;
    // Wakes any GetBuffer waiting for a free sample: it fails instead.
    m_freeChanged.notify_all();
    return S_OK;
}

STDMETHODIMP CBaseAllocator::GetBuffer(IMediaSample** ppBuffer, REFERENCE_TIME*, REFERENCE_TIME*, DWORD) {
    if (!ppBuffer) return E_POINTER;
    *ppBuffer = nullptr;
    std::unique_lock lock(m_mutex);
    // Blocks without a time limit until a sample is free or the allocator is decommitted. The
    // times and flags are ignored. Samples come back last in, first out.
    m_freeChanged.wait(lock, [&] { return !m_bCommitted || !m_free.empty(); });
    if (!m_bCommitted) return VFW_E_NOT_COMMITTED;
    CMediaSample* sample = m_free.back();
    m_free.pop_back();
    ++m_lOutstanding;
    // A sample on the free list had its count reach zero, so it starts again at 1.
    sample->m_cRef = 1;
    *ppBuffer = sample;
    // An outstanding sample keeps its allocator alive.
    lock.unlock();
    // This reference is taken after the mutex is released and is matched by the Release in
    // ReleaseBuffer.
    AddRef();
    return S_OK;
}

STDMETHODIMP CBaseAllocator::ReleaseBuffer(IMediaSample* pSample) {
    if (!pSample) return E_POINTER;
    {
        std::lock_guard lock(m_mutex);
        // CMediaSample::Release passes itself here once its count reaches zero.
        m_free.push_back(static_cast<CMediaSample*>(pSample));
        --m_lOutstanding;
        // One waiting GetBuffer is woken per returned sample.
        m_freeChanged.notify_one();
    }
    // The reference is released after the mutex is let go, since this may be the last reference to
    // the allocator.
    Release();
    return S_OK;
}

// ---- CMemAllocator ---------------------------------------------------------------------------

CMemAllocator::CMemAllocator(const char* pName, LPUNKNOWN pUnk, HRESULT* phr) : CBaseAllocator(pName, pUnk, phr) {}

CMemAllocator::~CMemAllocator() {
    // Free runs under the mutex here, as it does in Commit.
    std::lock_guard lock(m_mutex);
    Free();
}

CUnknown* CMemAllocator::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    auto* p = new (std::nothrow) CMemAllocator("CMemAllocator", pUnk, phr);
    if (!p && phr) *phr = E_OUTOFMEMORY;
    return p;
}

HRESULT CMemAllocator::Alloc() {
    // Example: size 1000, prefix 8 and alignment 16 give a stride of (1008 + 15) / 16 × 16 = 1008,
    // and sample i's data starts at i × 1008 + 8 in the block.
    const long align = m_lAlignment > 0 ? m_lAlignment : 1;
    long stride = m_lSize + m_lPrefix;
    stride = (stride + align - 1) / align * align;
    try {
        // The block is zeroed and holds count strides plus one alignment's worth of bytes.
        m_memory.assign(static_cast<size_t>(stride) * static_cast<size_t>(m_lCount) + static_cast<size_t>(align), 0);
        m_all.reserve(static_cast<size_t>(m_lCount));
        for (long i = 0; i < m_lCount; ++i) {
            BYTE* at = m_memory.data() + static_cast<size_t>(i) * static_cast<size_t>(stride) + m_lPrefix;
            HRESULT hr = S_OK;
            auto* sample = new CMediaSample("sample", this, &hr, at, m_lSize);
            m_all.push_back(sample);
            m_free.push_back(sample);
        }
    } catch (const std::bad_alloc&) {
        // A failure part way through frees the samples already made and leaves both lists empty.
        Free();
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

void CMemAllocator::Free() {
    // Every sample made is deleted, whether free or not. Commit only calls this with no sample
    // outstanding.
    for (CMediaSample* sample : m_all) delete sample;
    m_all.clear();
    m_free.clear();
    m_memory.clear();
    m_memory.shrink_to_fit();
}
