/*
 * Each public method takes the derived object's lock through Guard, checks the stream index and
 * pointers, then calls the matching Internal* hook on Derived through a static cast, so the hooks
 * need not be virtual. SetInputType and SetOutputType keep deep copies of accepted types in
 * m_InputInfo and m_OutputInfo, and UpdateTypesSet turns m_fTypesSet on only when every stream has
 * a type. Streaming calls need m_fTypesSet; ProcessInput and ProcessOutput then allocate resources
 * through EnsureResources, and clearing a type flushes and frees them. Several paths call other
 * locked methods while already holding the lock (SetType calls Flush, EnsureResources calls
 * AllocateStreamingResources), so Derived's Lock() must let the same thread enter again.
 */
#pragma once
// IMediaObjectImpl: the media object base template. It checks stream indexes, pointers and
// flags, keeps each stream's current type and the types-set, flushed and resources-allocated
// flags, allocates streaming resources lazily on the first ProcessInput/ProcessOutput, and runs
// every method under the derived class's Lock()/Unlock() (its object lock).
//
// The derived class supplies:
//   HRESULT InternalGetInputStreamInfo(DWORD, DWORD* flags), InternalGetOutputStreamInfo(...)
//   HRESULT InternalCheckInputType(DWORD, const DMO_MEDIA_TYPE*), InternalCheckOutputType(...)
//       (S_OK accepts; anything else refuses with DMO_E_TYPE_NOT_ACCEPTED)
//   HRESULT InternalGetInputType(DWORD, DWORD typeIndex, DMO_MEDIA_TYPE* pmt /* may be NULL */)
//   HRESULT InternalGetOutputType(DWORD, DWORD typeIndex, DMO_MEDIA_TYPE* pmt)
//   HRESULT InternalGetInputSizeInfo(DWORD, DWORD*, DWORD*, DWORD*), InternalGetOutputSizeInfo(DWORD, DWORD*, DWORD*)
//   HRESULT InternalGetInputMaxLatency(DWORD, REFERENCE_TIME*), InternalSetInputMaxLatency(DWORD, REFERENCE_TIME)
//   HRESULT InternalFlush(), InternalDiscontinuity(DWORD)
//   HRESULT InternalAllocateStreamingResources(), InternalFreeStreamingResources()
//   HRESULT InternalProcessInput(DWORD, IMediaBuffer*, DWORD flags, REFERENCE_TIME, REFERENCE_TIME)
//   HRESULT InternalProcessOutput(DWORD flags, DWORD count, DMO_OUTPUT_DATA_BUFFER*, DWORD* status)
//   HRESULT InternalAcceptingInput(DWORD)   (S_OK when input is accepted now)
#include "dmort.h"

template <class Derived, int NumberOfInputs, int NumberOfOutputs>
class IMediaObjectImpl : public IMediaObject {
public:
    // Starts every stream with a zeroed type and no format block (size 0), so the destructor and
    // SetType can rely on fTypeSet alone to know what must be freed.
    IMediaObjectImpl() {
        for (auto& info : m_InputInfo) MoInitMediaType(&info.CurrentMediaType, 0);
        for (auto& info : m_OutputInfo) MoInitMediaType(&info.CurrentMediaType, 0);
    }
    // Frees only types marked set; an unset record never received a format block.
    ~IMediaObjectImpl() {
        for (auto& info : m_InputInfo)
            if (info.fTypeSet) MoFreeMediaType(&info.CurrentMediaType);
        for (auto& info : m_OutputInfo)
            if (info.fTypeSet) MoFreeMediaType(&info.CurrentMediaType);
    }

    STDMETHODIMP GetStreamCount(DWORD* pcInputStreams, DWORD* pcOutputStreams) override {
        Guard guard(Self());
        if (!pcInputStreams || !pcOutputStreams) return E_POINTER;
        *pcInputStreams = NumberOfInputs;
        *pcOutputStreams = NumberOfOutputs;
        return S_OK;
    }
    STDMETHODIMP GetInputStreamInfo(DWORD index, DWORD* pdwFlags) override {
        Guard guard(Self());
        // Index checks come before pointer checks, so a bad index together with a null pointer
        // answers DMO_E_INVALIDSTREAMINDEX.
        if (index >= NumberOfInputs) return DMO_E_INVALIDSTREAMINDEX;
        if (!pdwFlags) return E_POINTER;
        return Self()->InternalGetInputStreamInfo(index, pdwFlags);
    }
    STDMETHODIMP GetOutputStreamInfo(DWORD index, DWORD* pdwFlags) override {
        Guard guard(Self());
        if (index >= NumberOfOutputs) return DMO_E_INVALIDSTREAMINDEX;
        if (!pdwFlags) return E_POINTER;
        return Self()->InternalGetOutputStreamInfo(index, pdwFlags);
    }
    // pmt reaches the derived hook unchecked, so InternalGetInputType and InternalGetOutputType
    // must handle a null pointer themselves.
    STDMETHODIMP GetInputType(DWORD index, DWORD typeIndex, DMO_MEDIA_TYPE* pmt) override {
        Guard guard(Self());
        if (index >= NumberOfInputs) return DMO_E_INVALIDSTREAMINDEX;
        return Self()->InternalGetInputType(index, typeIndex, pmt);
    }
    STDMETHODIMP GetOutputType(DWORD index, DWORD typeIndex, DMO_MEDIA_TYPE* pmt) override {
        Guard guard(Self());
        if (index >= NumberOfOutputs) return DMO_E_INVALIDSTREAMINDEX;
        return Self()->InternalGetOutputType(index, typeIndex, pmt);
    }
    STDMETHODIMP SetInputType(DWORD index, const DMO_MEDIA_TYPE* pmt, DWORD dwFlags) override {
        Guard guard(Self());
        if (index >= NumberOfInputs) return DMO_E_INVALIDSTREAMINDEX;
        // Flag checks, test-only and clear handling are shared in SetType; the lambda captures
        // index so the shared code asks the derived check about this one stream.
        return SetType(m_InputInfo[index], pmt, dwFlags,
                       [&](const DMO_MEDIA_TYPE* t) { return Self()->InternalCheckInputType(index, t); });
    }
    STDMETHODIMP SetOutputType(DWORD index, const DMO_MEDIA_TYPE* pmt, DWORD dwFlags) override {
        Guard guard(Self());
        if (index >= NumberOfOutputs) return DMO_E_INVALIDSTREAMINDEX;
        return SetType(m_OutputInfo[index], pmt, dwFlags,
                       [&](const DMO_MEDIA_TYPE* t) { return Self()->InternalCheckOutputType(index, t); });
    }
    STDMETHODIMP GetInputCurrentType(DWORD index, DMO_MEDIA_TYPE* pmt) override {
        Guard guard(Self());
        if (index >= NumberOfInputs) return DMO_E_INVALIDSTREAMINDEX;
        return CurrentType(m_InputInfo[index], pmt);
    }
    STDMETHODIMP GetOutputCurrentType(DWORD index, DMO_MEDIA_TYPE* pmt) override {
        Guard guard(Self());
        if (index >= NumberOfOutputs) return DMO_E_INVALIDSTREAMINDEX;
        return CurrentType(m_OutputInfo[index], pmt);
    }
    STDMETHODIMP GetInputSizeInfo(DWORD index, DWORD* pcbSize, DWORD* pcbMaxLookahead, DWORD* pcbAlignment) override {
        Guard guard(Self());
        if (index >= NumberOfInputs) return DMO_E_INVALIDSTREAMINDEX;
        if (!pcbSize || !pcbMaxLookahead || !pcbAlignment) return E_POINTER;
        // Only this input's own type must be set, while GetOutputSizeInfo below needs every
        // stream's type through m_fTypesSet.
        if (!InputTypeSet(index)) return DMO_E_TYPE_NOT_SET;
        return Self()->InternalGetInputSizeInfo(index, pcbSize, pcbMaxLookahead, pcbAlignment);
    }
    STDMETHODIMP GetOutputSizeInfo(DWORD index, DWORD* pcbSize, DWORD* pcbAlignment) override {
        Guard guard(Self());
        if (index >= NumberOfOutputs) return DMO_E_INVALIDSTREAMINDEX;
        if (!pcbSize || !pcbAlignment) return E_POINTER;
        if (!m_fTypesSet) return DMO_E_TYPE_NOT_SET;
        return Self()->InternalGetOutputSizeInfo(index, pcbSize, pcbAlignment);
    }
    STDMETHODIMP GetInputMaxLatency(DWORD index, REFERENCE_TIME* prtMaxLatency) override {
        Guard guard(Self());
        if (index >= NumberOfInputs) return DMO_E_INVALIDSTREAMINDEX;
        if (!prtMaxLatency) return E_POINTER;
        return Self()->InternalGetInputMaxLatency(index, prtMaxLatency);
    }
    STDMETHODIMP SetInputMaxLatency(DWORD index, REFERENCE_TIME rtMaxLatency) override {
        Guard guard(Self());
        if (index >= NumberOfInputs) return DMO_E_INVALIDSTREAMINDEX;
        return Self()->InternalSetInputMaxLatency(index, rtMaxLatency);
    }
    STDMETHODIMP Flush() override {
        Guard guard(Self());
        // Nothing happens until every type is set, or when nothing was processed since the last
        // flush: two Flush calls in a row reach InternalFlush once.
        if (!m_fTypesSet || m_fFlushed) return S_OK;
        const HRESULT hr = Self()->InternalFlush();
        // Set even when InternalFlush fails; only ProcessInput clears it again.
        m_fFlushed = true;
        return hr;
    }
    STDMETHODIMP Discontinuity(DWORD index) override {
        Guard guard(Self());
        if (index >= NumberOfInputs) return DMO_E_INVALIDSTREAMINDEX;
        if (!m_fTypesSet) return DMO_E_TYPE_NOT_SET;
        return Self()->InternalDiscontinuity(index);
    }
    STDMETHODIMP AllocateStreamingResources() override {
        Guard guard(Self());
        if (!m_fTypesSet) return DMO_E_TYPE_NOT_SET;
        if (m_fResourcesAllocated) return S_OK;
        const HRESULT hr = Self()->InternalAllocateStreamingResources();
        // The flag is set only on success, so a failed allocation is tried again by the next
        // ProcessInput or ProcessOutput through EnsureResources.
        if (SUCCEEDED(hr)) m_fResourcesAllocated = true;
        return hr;
    }
    STDMETHODIMP FreeStreamingResources() override {
        Guard guard(Self());
        if (!m_fResourcesAllocated) return S_OK;
        // The flag drops before the derived call, so even a failure there leaves the object marked
        // as freed and a later call allocates anew.
        m_fResourcesAllocated = false;
        return Self()->InternalFreeStreamingResources();
    }
    STDMETHODIMP GetInputStatus(DWORD index, DWORD* pdwFlags) override {
        Guard guard(Self());
        if (index >= NumberOfInputs) return DMO_E_INVALIDSTREAMINDEX;
        if (!pdwFlags) return E_POINTER;
        *pdwFlags = 0;
        // The flags were zeroed first, so a caller gets 0 along with DMO_E_TYPE_NOT_SET.
        if (!m_fTypesSet) return DMO_E_TYPE_NOT_SET;
        if (Self()->InternalAcceptingInput(index) == S_OK) *pdwFlags |= DMO_INPUT_STATUSF_ACCEPT_DATA;
        return S_OK;
    }
    STDMETHODIMP ProcessInput(DWORD index, IMediaBuffer* pBuffer, DWORD dwFlags, REFERENCE_TIME rtTimestamp,
                              REFERENCE_TIME rtTimelength) override {
        Guard guard(Self());
        if (index >= NumberOfInputs) return DMO_E_INVALIDSTREAMINDEX;
        if (!pBuffer) return E_POINTER;
        // Only the sync point, time and time-length bits are allowed: flags 0x9 carry the unknown
        // bit 0x8 and fail with E_INVALIDARG.
        if (dwFlags & ~DWORD(DMO_INPUT_DATA_BUFFERF_SYNCPOINT | DMO_INPUT_DATA_BUFFERF_TIME |
                             DMO_INPUT_DATA_BUFFERF_TIMELENGTH))
            return E_INVALIDARG;
        // Resources are ensured before the accepting check, so the first buffer both allocates and
        // is offered; a buffer refused with DMO_E_NOTACCEPTING leaves m_fFlushed as it was.
        HRESULT hr = EnsureResources();
        if (FAILED(hr)) return hr;
        if (Self()->InternalAcceptingInput(index) != S_OK) return DMO_E_NOTACCEPTING;
        m_fFlushed = false;
        return Self()->InternalProcessInput(index, pBuffer, dwFlags, rtTimestamp, rtTimelength);
    }
    STDMETHODIMP ProcessOutput(DWORD dwFlags, DWORD cOutputBufferCount, DMO_OUTPUT_DATA_BUFFER* pOutputBuffers,
                               DWORD* pdwStatus) override {
        Guard guard(Self());
        if (dwFlags & ~DWORD(DMO_PROCESS_OUTPUT_DISCARD_WHEN_NO_BUFFER)) return E_INVALIDARG;
        // Each output needs its own entry: with two outputs, a count of 1 or 3 fails with
        // E_INVALIDARG. A null array passes only when there are no outputs.
        if (cOutputBufferCount != NumberOfOutputs) return E_INVALIDARG;
        if (NumberOfOutputs > 0 && !pOutputBuffers) return E_POINTER;
        if (!pdwStatus) return E_POINTER;
        HRESULT hr = EnsureResources();
        if (FAILED(hr)) return hr;
        *pdwStatus = 0;
        // Status words are cleared before the derived call, so InternalProcessOutput sets only the
        // bits it means and no earlier status is handed back.
        for (DWORD i = 0; i < cOutputBufferCount; ++i) pOutputBuffers[i].dwStatus = 0;
        return Self()->InternalProcessOutput(dwFlags, cOutputBufferCount, pOutputBuffers, pdwStatus);
    }
    // Forwards straight to the derived lock without Guard; nothing counts the calls, so each
    // Lock(TRUE) needs its own Lock(FALSE).
    STDMETHODIMP Lock(LONG bLock) override {
        if (bLock)
            Self()->Lock();
        else
            Self()->Unlock();
        return S_OK;
    }

protected:
    struct StreamInfo {
        DMO_MEDIA_TYPE CurrentMediaType{};
        // True while CurrentMediaType holds a copied type whose format block belongs to this
        // object and must be freed.
        bool fTypeSet = false;
    };

    // Bounds-checked, so derived code may ask about any index; InputType and OutputType give null
    // for an unset or out-of-range stream.
    bool InputTypeSet(DWORD index) const { return index < NumberOfInputs && m_InputInfo[index].fTypeSet; }
    bool OutputTypeSet(DWORD index) const { return index < NumberOfOutputs && m_OutputInfo[index].fTypeSet; }
    const DMO_MEDIA_TYPE* InputType(DWORD index) const {
        return InputTypeSet(index) ? &m_InputInfo[index].CurrentMediaType : nullptr;
    }
    const DMO_MEDIA_TYPE* OutputType(DWORD index) const {
        return OutputTypeSet(index) ? &m_OutputInfo[index].CurrentMediaType : nullptr;
    }

    // At least one element, since C++ forbids zero-length arrays; with zero streams the spare
    // entry is never indexed by the public methods.
    StreamInfo m_InputInfo[NumberOfInputs > 0 ? NumberOfInputs : 1];
    StreamInfo m_OutputInfo[NumberOfOutputs > 0 ? NumberOfOutputs : 1];
    bool m_fTypesSet = false;
    bool m_fFlushed = false;
    bool m_fResourcesAllocated = false;

private:
    Derived* Self() { return static_cast<Derived*>(this); }

    // Holds the derived lock for one scope and releases it on every return path; copying is
    // deleted so no copy can unlock twice.
    struct Guard {
        explicit Guard(Derived* d) : d_(d) { d_->Lock(); }
        ~Guard() { d_->Unlock(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        Derived* d_;
    };

    // Goes through the public AllocateStreamingResources, which takes the lock again while the
    // caller still holds it.
    HRESULT EnsureResources() {
        if (!m_fTypesSet) return DMO_E_TYPE_NOT_SET;
        if (m_fResourcesAllocated) return S_OK;
        return AllocateStreamingResources();
    }

    // With one input and one output: after SetInputType alone the result is false; after
    // SetOutputType too it becomes true, and clearing either type turns it false again.
    void UpdateTypesSet() {
        bool all = true;
        for (int i = 0; i < NumberOfInputs; ++i) all = all && m_InputInfo[i].fTypeSet;
        for (int i = 0; i < NumberOfOutputs; ++i) all = all && m_OutputInfo[i].fTypeSet;
        m_fTypesSet = all;
    }

    template <class Check>
    HRESULT SetType(StreamInfo& info, const DMO_MEDIA_TYPE* pmt, DWORD dwFlags, Check check) {
        if (dwFlags & ~DWORD(DMO_SET_TYPEF_TEST_ONLY | DMO_SET_TYPEF_CLEAR)) return E_INVALIDARG;
        // Clearing needs no pmt and skips the derived check.
        if (dwFlags & DMO_SET_TYPEF_CLEAR) {
            if (info.fTypeSet) MoFreeMediaType(&info.CurrentMediaType);
            info.fTypeSet = false;
            // Streaming cannot go on without both types: drop what was held.
            if (m_fTypesSet || m_fResourcesAllocated) {
                // UpdateTypesSet runs only after these two calls, so Flush still sees the old
                // m_fTypesSet and reaches InternalFlush when streaming had been set up.
                Flush();
                FreeStreamingResources();
            }
            UpdateTypesSet();
            return S_OK;
        }
        if (!pmt) return E_POINTER;
        // Any answer other than S_OK from the derived check, S_FALSE included, becomes
        // DMO_E_TYPE_NOT_ACCEPTED.
        if (check(pmt) != S_OK) return DMO_E_TYPE_NOT_ACCEPTED;
        // A test-only call answers after the check and leaves the stored type and all flags
        // untouched.
        if (dwFlags & DMO_SET_TYPEF_TEST_ONLY) return S_OK;
        // The copy is made before the old type is freed, so a failed MoCopyMediaType leaves the
        // current type in place.
        DMO_MEDIA_TYPE copy;
        const HRESULT hr = MoCopyMediaType(&copy, pmt);
        if (FAILED(hr)) return hr;
        if (info.fTypeSet) MoFreeMediaType(&info.CurrentMediaType);
        info.CurrentMediaType = copy;
        info.fTypeSet = true;
        UpdateTypesSet();
        return S_OK;
    }

    // Gives the caller a deep copy; the caller owns its format block and frees it with
    // MoFreeMediaType.
    static HRESULT CurrentType(const StreamInfo& info, DMO_MEDIA_TYPE* pmt) {
        if (!pmt) return E_POINTER;
        if (!info.fTypeSet) return DMO_E_TYPE_NOT_SET;
        return MoCopyMediaType(pmt, &info.CurrentMediaType);
    }
};
