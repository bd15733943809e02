// The DMO wrapper filter: hosts a media object with one input and one output stream as a
// filter. After every ProcessInput it calls ProcessOutput until INCOMPLETE is clear; at end of
// stream it drains, then calls Discontinuity, then passes end of stream on.
#include <memory>
#include <new>

#include "dshow_platform.h"
#include "objbase.h"
#include "streams.h"

namespace platform::dshow {
namespace {

// A media buffer over a sample's memory, for one call (the wrapped objects do not hold buffers).
class SampleBuffer final : public IMediaBuffer {
public:
    // Wraps memory owned by someone else and frees nothing. It lives on the stack for one
    // ProcessInput or ProcessOutput call, which is why AddRef and Release return constants.
    SampleBuffer(BYTE* data, DWORD length, DWORD maximum) : data_(data), length_(length), max_(maximum) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IMediaBuffer) {
            *ppv = static_cast<IMediaBuffer*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE SetLength(DWORD cbLength) override {
        // The length may never exceed the capacity fixed at construction. For output, that
        // capacity is the delivery sample's size.
        if (cbLength > max_) return E_INVALIDARG;
        length_ = cbLength;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMaxLength(DWORD* pcbMaxLength) override {
        if (!pcbMaxLength) return E_POINTER;
        *pcbMaxLength = max_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetBufferAndLength(BYTE** ppBuffer, DWORD* pcbLength) override {
        if (!ppBuffer && !pcbLength) return E_POINTER;
        if (ppBuffer) *ppBuffer = data_;
        if (pcbLength) *pcbLength = length_;
        return S_OK;
    }
    DWORD Length() const { return length_; }

private:
    BYTE* data_;
    DWORD length_;
    DWORD max_;
};

class CDMOWrapperFilter;

class CWrapperInputPin final : public CBaseInputPin {
public:
    CWrapperInputPin(CDMOWrapperFilter* filter, CCritSec* lock, HRESULT* phr);
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT SetMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override;
    HRESULT BreakConnect() override;
    STDMETHODIMP Receive(IMediaSample* pSample) override;
    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;
    STDMETHODIMP NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) override;

private:
    CDMOWrapperFilter* filter_;
};

class CWrapperOutputPin final : public CBaseOutputPin {
public:
    CWrapperOutputPin(CDMOWrapperFilter* filter, CCritSec* lock, HRESULT* phr);
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT SetMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override;
    HRESULT BreakConnect() override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;

private:
    CDMOWrapperFilter* filter_;
};

class CDMOWrapperFilter final : public CBaseFilter, public IDMOWrapperFilter {
public:
    CDMOWrapperFilter(LPUNKNOWN pUnk, HRESULT* phr)
        : CBaseFilter("DMO Wrapper Filter", pUnk, &m_csFilter, CLSID_DMOWrapperFilter, phr) {}
    // position_ goes first because it was built over the two pins. The media object is released
    // last, after the pins that call into it are gone.
    ~CDMOWrapperFilter() override {
        position_.reset();
        output_.reset();
        input_.reset();
        if (dmo_) dmo_->Release();
    }

    DECLARE_IUNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IDMOWrapperFilter) return GetInterface(static_cast<IDMOWrapperFilter*>(this), ppv);
        return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
    }

    // Init may succeed only once. It creates the media object in-process, then the two pins and
    // the seeking pass-through, all under the filter lock.
    STDMETHODIMP Init(REFCLSID clsidDMO, REFCLSID) override {
        CAutoLock lock(&m_csFilter);
        if (dmo_) return E_UNEXPECTED;
        HRESULT hr = CoCreateInstance(clsidDMO, nullptr, CLSCTX_INPROC_SERVER, IID_IMediaObject,
                                      reinterpret_cast<void**>(&dmo_));
        if (FAILED(hr)) return hr;
        DWORD inputs = 0, outputs = 0;
        dmo_->GetStreamCount(&inputs, &outputs);
        // Any other stream count is turned away, and dmo_ is cleared so the filter stays without
        // pins.
        if (inputs != 1 || outputs != 1) {
            dmo_->Release();
            dmo_ = nullptr;
            return E_NOTIMPL;  // only one-in, one-out media objects are hosted here
        }
        hr = S_OK;
        // The pin constructors may write a failure into hr, and that failure becomes Init's result
        // once the pins exist.
        input_.reset(new (std::nothrow) CWrapperInputPin(this, &m_csFilter, &hr));
        output_.reset(new (std::nothrow) CWrapperOutputPin(this, &m_csFilter, &hr));
        if (!input_ || !output_) return E_OUTOFMEMORY;
        position_.reset(new (std::nothrow) CPosPassThru("DMO wrapper position", static_cast<IPin*>(output_.get()), &hr,
                                                        input_.get()));
        if (!position_) return E_OUTOFMEMORY;
        // Bumping the pin version tells enumerators that the pin set changed from none to two.
        IncrementPinVersion();
        return hr;
    }

    // Until Init succeeds the filter has no pins.
    int GetPinCount() override { return dmo_ ? 2 : 0; }
    CBasePin* GetPin(int n) override {
        if (!dmo_) return nullptr;
        if (n == 0) return input_.get();
        if (n == 1) return output_.get();
        return nullptr;
    }

    // The base class stops the filter first. Under the streaming lock the object's queued data is
    // then dropped, and eos_ is cleared so the next run accepts samples again.
    STDMETHODIMP Stop() override {
        const HRESULT hr = CBaseFilter::Stop();
        CAutoLock streaming(&m_csStreaming);
        if (dmo_) dmo_->Flush();
        eos_ = false;
        return hr;
    }

    IMediaObject* Dmo() const { return dmo_; }
    CWrapperOutputPin* Output() const { return output_.get(); }
    CPosPassThru* Position() const { return position_.get(); }

    HRESULT Process(IMediaSample* pSample) {
        CAutoLock streaming(&m_csStreaming);
        // After end of stream, samples are refused until Stop or a flush clears eos_.
        if (eos_) return VFW_E_SAMPLE_REJECTED_EOS;
        BYTE* data = nullptr;
        pSample->GetPointer(&data);
        const long length = pSample->GetActualDataLength();
        // The input buffer is full: its length and capacity both equal the sample's data length,
        // with a negative length treated as 0.
        SampleBuffer buffer(data, static_cast<DWORD>(length > 0 ? length : 0), static_cast<DWORD>(length > 0 ? length : 0));
        DWORD flags = 0;
        REFERENCE_TIME start = 0, end = 0;
        const HRESULT timeHr = pSample->GetTime(&start, &end);
        // GetTime gives S_OK when both times are set, and a success code other than S_OK when only
        // the start is set. So a sample with only a start time gets the TIME flag without
        // TIMELENGTH.
        if (SUCCEEDED(timeHr)) {
            flags |= DMO_INPUT_DATA_BUFFERF_TIME;
            if (timeHr == S_OK) flags |= DMO_INPUT_DATA_BUFFERF_TIMELENGTH;
        }
        if (pSample->IsSyncPoint() == S_OK) flags |= DMO_INPUT_DATA_BUFFERF_SYNCPOINT;
        // A discontinuity is not passed to the object as a flag. It is remembered and marked on
        // the next sample delivered downstream.
        if (pSample->IsDiscontinuity() == S_OK) discontinuity_ = true;
        HRESULT hr = dmo_->ProcessInput(0, &buffer, flags, start, end - start);
        // When the object holds undelivered output it refuses input. That output is drained, and
        // the same buffer is offered once more. A drain that does not end in S_OK, including a
        // downstream S_FALSE, ends the call with that result.
        if (hr == DMO_E_NOTACCEPTING) {
            hr = DeliverOutputs();
            if (hr != S_OK) return hr;
            hr = dmo_->ProcessInput(0, &buffer, flags, start, end - start);
        }
        // A failure is refused; the source that delivered the sample reports it.
        if (FAILED(hr)) return hr;
        return DeliverOutputs();
    }

    HRESULT EndOfStream() {
        CAutoLock streaming(&m_csStreaming);
        if (!eos_) {
            // Delivered on this filter's own account, not as an answer to a sample: a failure
            // is reported here.
            const HRESULT hr = DeliverOutputs();
            // IsStreamError decides whether the drain result is posted to the graph as
            // EC_ERRORABORT with the code. Discontinuity then tells the object that no more input
            // follows.
            if (platform::dshow::IsStreamError(hr)) NotifyEvent(EC_ERRORABORT, hr, 0);
            dmo_->Discontinuity(0);
            eos_ = true;
        }
        // End of stream is passed downstream on every call. Only the first call since the last
        // Stop or flush drains the object.
        return output_->DeliverEndOfStream();
    }

    HRESULT BeginFlush() {
        // Downstream lets go first, so the streaming thread can leave this filter.
        const HRESULT hr = output_->DeliverBeginFlush();
        CAutoLock streaming(&m_csStreaming);
        // Runs only after downstream has been flushed, so the streaming thread is no longer inside
        // Deliver holding m_csStreaming.
        dmo_->Flush();
        eos_ = false;
        return hr;
    }

private:
    // Takes out one output sample per pass and continues while the object flags INCOMPLETE. A
    // delivery buffer fetched when the object turns out to have nothing is released unused.
    HRESULT DeliverOutputs() {
        for (;;) {
            IMediaSample* out = nullptr;
            HRESULT hr = output_->GetDeliveryBuffer(&out, nullptr, nullptr, 0);
            if (FAILED(hr)) return hr;
            BYTE* data = nullptr;
            out->GetPointer(&data);
            // The output buffer starts empty, with the delivery sample's whole size as capacity
            // for the object to fill.
            SampleBuffer buffer(data, 0, static_cast<DWORD>(out->GetSize()));
            DMO_OUTPUT_DATA_BUFFER record{&buffer, 0, 0, 0};
            DWORD status = 0;
            hr = dmo_->ProcessOutput(0, 1, &record, &status);
            if (FAILED(hr)) {
                out->Release();
                return hr;
            }
            // S_FALSE, or an empty buffer, means the object had nothing to give. This ends the
            // drain with success.
            if (hr == S_FALSE || buffer.Length() == 0) {
                out->Release();
                return S_OK;  // nothing (more) to take out
            }
            out->SetActualDataLength(static_cast<long>(buffer.Length()));
            if (record.dwStatus & DMO_OUTPUT_DATA_BUFFERF_TIME) {
                REFERENCE_TIME start = record.rtTimestamp;
                // Without a length the sample gets a stop time one unit after its start. For
                // example, timestamp 400,000 becomes 400,000 to 400,001.
                REFERENCE_TIME end = start + ((record.dwStatus & DMO_OUTPUT_DATA_BUFFERF_TIMELENGTH) ? record.rtTimelength : 1);
                out->SetTime(&start, &end);
            }
            out->SetSyncPoint((record.dwStatus & DMO_OUTPUT_DATA_BUFFERF_SYNCPOINT) ? TRUE : FALSE);
            if (discontinuity_) {
                out->SetDiscontinuity(TRUE);
                discontinuity_ = false;
            }
            hr = output_->Deliver(out);
            out->Release();
            // Any delivery result other than S_OK, including S_FALSE from a downstream that wants
            // no more data, stops the drain and is returned.
            if (hr != S_OK) return hr;
            if (!(record.dwStatus & DMO_OUTPUT_DATA_BUFFERF_INCOMPLETE)) return S_OK;
        }
    }

    CCritSec m_csFilter;
    CCritSec m_csStreaming;
    IMediaObject* dmo_ = nullptr;
    std::unique_ptr<CWrapperInputPin> input_;
    std::unique_ptr<CWrapperOutputPin> output_;
    std::unique_ptr<CPosPassThru> position_;
    bool eos_ = false;
    bool discontinuity_ = false;
};

// Any answer other than S_OK from the object, S_FALSE included, counts as a refused type.
HRESULT AsPinResult(HRESULT hr) { return hr == S_OK ? S_OK : VFW_E_TYPE_NOT_ACCEPTED; }

CWrapperInputPin::CWrapperInputPin(CDMOWrapperFilter* filter, CCritSec* lock, HRESULT* phr)
    : CBaseInputPin("DMO wrapper input", filter, lock, phr, u"in0"), filter_(filter) {}

HRESULT CWrapperInputPin::CheckMediaType(const CMediaType* pmt) {
    // Only asks the object whether it would take the type. DMO_SET_TYPEF_TEST_ONLY leaves its
    // current type unchanged.
    return AsPinResult(filter_->Dmo()->SetInputType(0, pmt, DMO_SET_TYPEF_TEST_ONLY));
}
HRESULT CWrapperInputPin::SetMediaType(const CMediaType* pmt) {
    // The object must take the type before the pin records it, so a refused type leaves the pin's
    // type unchanged.
    HRESULT hr = filter_->Dmo()->SetInputType(0, pmt, 0);
    if (FAILED(hr)) return hr;
    return CBaseInputPin::SetMediaType(pmt);
}
HRESULT CWrapperInputPin::GetMediaType(int iPosition, CMediaType* pmt) {
    if (iPosition < 0) return E_INVALIDARG;
    AM_MEDIA_TYPE mt{};
    const HRESULT hr = filter_->Dmo()->GetInputType(0, static_cast<DWORD>(iPosition), &mt);
    // The pin's position is the object's type index. Any answer other than S_OK ends the list.
    if (hr != S_OK) return VFW_S_NO_MORE_ITEMS;
    pmt->Set(mt);
    // The type returned by the object is copied into pmt, then the object's copy is freed.
    MoFreeMediaType(&mt);
    return S_OK;
}
HRESULT CWrapperInputPin::BreakConnect() {
    // Clears the object's input type so a later connection can set a new one.
    filter_->Dmo()->SetInputType(0, nullptr, DMO_SET_TYPEF_CLEAR);
    return CBaseInputPin::BreakConnect();
}
STDMETHODIMP CWrapperInputPin::Receive(IMediaSample* pSample) {
    // The base class checks streaming state, flushing and the sample's properties first. A sample
    // it turns away never reaches the object.
    HRESULT hr = CBaseInputPin::Receive(pSample);
    if (hr != S_OK) return hr;
    return filter_->Process(pSample);
}
STDMETHODIMP CWrapperInputPin::EndOfStream() {
    // CheckStreaming refuses end of stream while the filter is stopped or flushing.
    const HRESULT hr = CheckStreaming();
    if (hr != S_OK) return hr;
    return filter_->EndOfStream();
}
STDMETHODIMP CWrapperInputPin::BeginFlush() {
    CBaseInputPin::BeginFlush();
    return filter_->BeginFlush();
}
STDMETHODIMP CWrapperInputPin::EndFlush() {
    // Downstream leaves flushing before this pin does, so no new sample gets through while
    // downstream is still flushing.
    const HRESULT hr = filter_->Output()->DeliverEndFlush();
    CBaseInputPin::EndFlush();
    return hr;
}
STDMETHODIMP CWrapperInputPin::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) {
    // Recorded on this pin, then passed on unchanged, because the object does not change the
    // timeline.
    CBasePin::NewSegment(tStart, tStop, dRate);
    return filter_->Output()->DeliverNewSegment(tStart, tStop, dRate);
}

CWrapperOutputPin::CWrapperOutputPin(CDMOWrapperFilter* filter, CCritSec* lock, HRESULT* phr)
    : CBaseOutputPin("DMO wrapper output", filter, lock, phr, u"out0"), filter_(filter) {}

HRESULT STDMETHODCALLTYPE CWrapperOutputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    // Seeking is asked for on the output pin and handled by the pass-through, which forwards it
    // upstream through the input pin.
    if (riid == IID_IMediaSeeking && filter_->Position())
        return GetInterface(static_cast<IMediaSeeking*>(filter_->Position()), ppv);
    return CBaseOutputPin::NonDelegatingQueryInterface(riid, ppv);
}
HRESULT CWrapperOutputPin::CheckMediaType(const CMediaType* pmt) {
    // Tests only; the object's output type is set in SetMediaType.
    return AsPinResult(filter_->Dmo()->SetOutputType(0, pmt, DMO_SET_TYPEF_TEST_ONLY));
}
HRESULT CWrapperOutputPin::SetMediaType(const CMediaType* pmt) {
    HRESULT hr = filter_->Dmo()->SetOutputType(0, pmt, 0);
    if (FAILED(hr)) return hr;
    return CBaseOutputPin::SetMediaType(pmt);
}
HRESULT CWrapperOutputPin::GetMediaType(int iPosition, CMediaType* pmt) {
    if (iPosition < 0) return E_INVALIDARG;
    AM_MEDIA_TYPE mt{};
    const HRESULT hr = filter_->Dmo()->GetOutputType(0, static_cast<DWORD>(iPosition), &mt);
    if (hr != S_OK) return VFW_S_NO_MORE_ITEMS;
    pmt->Set(mt);
    MoFreeMediaType(&mt);
    return S_OK;
}
HRESULT CWrapperOutputPin::BreakConnect() {
    filter_->Dmo()->SetOutputType(0, nullptr, DMO_SET_TYPEF_CLEAR);
    return CBaseOutputPin::BreakConnect();
}
HRESULT CWrapperOutputPin::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) {
    DWORD size = 0, alignment = 1;
    HRESULT hr = filter_->Dmo()->GetOutputSizeInfo(0, &size, &alignment);
    if (FAILED(hr)) return hr;
    ALLOCATOR_PROPERTIES want = *pRequest;
    // Several of the object's output units per sample keep the per-sample cost low.
    want.cbBuffer = std::max<long>(want.cbBuffer, static_cast<long>(size) * 16);
    want.cBuffers = std::max<long>(want.cBuffers, 4);
    want.cbAlign = std::max<long>(1, static_cast<long>(alignment));
    ALLOCATOR_PROPERTIES actual{};
    hr = pAlloc->SetProperties(&want, &actual);
    if (FAILED(hr)) return hr;
    // The allocator may grant less than was asked for. Buffers smaller than the request fail the
    // connection.
    return actual.cbBuffer < want.cbBuffer ? E_FAIL : S_OK;
}

}  // namespace

HRESULT CreateDmoWrapperInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // When aggregated, only IUnknown may be asked for, since the outer object needs the inner
    // non-delegating unknown.
    if (pUnkOuter && riid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    HRESULT hr = S_OK;
    auto* filter = new (std::nothrow) CDMOWrapperFilter(pUnkOuter, &hr);
    if (!filter) return E_OUTOFMEMORY;
    // The temporary reference keeps the filter alive across the query and frees it if the query
    // fails.
    filter->NonDelegatingAddRef();
    hr = filter->NonDelegatingQueryInterface(riid, ppv);
    filter->NonDelegatingRelease();
    return hr;
}

}  // namespace platform::dshow
