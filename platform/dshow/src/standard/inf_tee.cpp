// Infinite Pin Tee: one input, and as many outputs as get connected (a new unconnected output
// appears after each connection). Every sample goes to every connected output, unchanged.
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "../core/builtin_filter.h"
#include "objbase.h"
#include "streams.h"
#include "utf.h"

namespace platform::dshow {

HRESULT CreateInfTeeInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv);

namespace {

class CInfTee;

class CTeeInputPin final : public CBaseInputPin {
public:
    CTeeInputPin(CBaseFilter* base, CInfTee* tee, CCritSec* lock, HRESULT* phr)
        : CBaseInputPin("Tee input", base, lock, phr, u"Input"), tee_(tee) {}
    // The input accepts any type; the outputs are then held to exactly that type.
    HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }
    STDMETHODIMP Receive(IMediaSample* pSample) override;
    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;
    STDMETHODIMP NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) override;

private:
    CInfTee* tee_;
};

class CTeeOutputPin final : public CBaseOutputPin {
public:
    CTeeOutputPin(CBaseFilter* base, CInfTee* tee, CCritSec* lock, HRESULT* phr, const std::u16string& name)
        : CBaseOutputPin("Tee output", base, lock, phr, name.c_str()), tee_(tee) {}
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override;
    HRESULT CompleteConnect(IPin* pReceivePin) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override {
        // Samples pass through from upstream; this allocator only satisfies the connection.
        ALLOCATOR_PROPERTIES want = *pRequest, actual{};
        // Zero fields in the request are raised to 1, so a request for 0 buffers of 0 bytes
        // becomes 1 buffer of 1 byte, aligned to 1.
        want.cBuffers = std::max<long>(want.cBuffers, 1);
        want.cbBuffer = std::max<long>(want.cbBuffer, 1);
        want.cbAlign = std::max<long>(want.cbAlign, 1);
        return pAlloc->SetProperties(&want, &actual);
    }

private:
    CInfTee* tee_;
};

class CInfTee final : public CBaseFilter {
public:
    CInfTee(LPUNKNOWN pUnk, HRESULT* phr)
        : CBaseFilter("Infinite Pin Tee", pUnk, &lock_, CLSID_InfTee, phr), input_(this, this, &lock_, phr) {
        // The filter starts with one free output, Output1.
        AddOutput(phr);
    }

    DECLARE_IUNKNOWN

    int GetPinCount() override {
        CAutoLock lock(&lock_);
        return 1 + static_cast<int>(outputs_.size());
    }
    CBasePin* GetPin(int n) override {
        CAutoLock lock(&lock_);
        if (n == 0) return &input_;
        // Index 0 is the input; indices 1 to N map to outputs_[0] through outputs_[N-1], and
        // anything else gives null.
        if (n < 1 || n > static_cast<int>(outputs_.size())) return nullptr;
        return outputs_[static_cast<size_t>(n - 1)].get();
    }

    const CMediaType& InputType() const { return input_.CurrentMediaType(); }
    bool InputConnected() const { return input_.IsConnected(); }

    // Called with the state lock held (pin connection).
    void AddOutputIfAllConnected() {
        // A new output is added only when no output is free, so connecting the last free output
        // adds the next one.
        for (auto& o : outputs_)
            if (!o->IsConnected()) return;
        HRESULT hr = S_OK;
        AddOutput(&hr);
    }

    // Every connected output in turn; the first failure is returned, the rest still get it.
    template <typename Call>
    HRESULT ForEachConnected(Call&& call) {
        // The connected outputs are gathered under the lock and called after it is released, so
        // downstream delivery never runs while holding the filter's state lock.
        std::vector<CTeeOutputPin*> connected;
        {
            CAutoLock lock(&lock_);
            for (auto& o : outputs_)
                if (o->IsConnected()) connected.push_back(o.get());
        }
        HRESULT result = S_OK;
        for (CTeeOutputPin* o : connected) {
            const HRESULT hr = call(o);
            if (FAILED(hr) && SUCCEEDED(result)) result = hr;
        }
        return result;
    }

private:
    void AddOutput(HRESULT* phr) {
        // made_ only increases, so names run Output1, Output2 and so on, and are never reused.
        const std::u16string name = u"Output" + Utf8ToUtf16(std::to_string(++made_));
        std::unique_ptr<CTeeOutputPin> pin(new (std::nothrow) CTeeOutputPin(this, this, &lock_, phr, name));
        if (!pin) {
            *phr = E_OUTOFMEMORY;
            return;
        }
        // Pins live behind unique_ptr and are never removed, so pointers from GetPin and
        // ForEachConnected stay valid as the vector grows.
        outputs_.push_back(std::move(pin));
        // Bumping the pin version tells pin enumerators that the set of pins has changed.
        IncrementPinVersion();
    }

    CCritSec lock_;
    CTeeInputPin input_;
    std::vector<std::unique_ptr<CTeeOutputPin>> outputs_;
    int made_ = 0;
};

STDMETHODIMP CTeeInputPin::Receive(IMediaSample* pSample) {
    const HRESULT hr = CBaseInputPin::Receive(pSample);
    if (hr != S_OK) return hr;
    // The same sample object is delivered to every connected output; a rejection by one output
    // does not stop delivery to the others.
    return tee_->ForEachConnected([&](CTeeOutputPin* o) { return o->Deliver(pSample); });
}
STDMETHODIMP CTeeInputPin::EndOfStream() {
    const HRESULT hr = CheckStreaming();
    if (hr != S_OK) return hr;
    return tee_->ForEachConnected([](CTeeOutputPin* o) { return o->DeliverEndOfStream(); });
}
STDMETHODIMP CTeeInputPin::BeginFlush() {
    // The input enters flushing before the flush goes downstream. EndFlush reverses the order,
    // ending the flush downstream first.
    CBaseInputPin::BeginFlush();
    return tee_->ForEachConnected([](CTeeOutputPin* o) { return o->DeliverBeginFlush(); });
}
STDMETHODIMP CTeeInputPin::EndFlush() {
    const HRESULT hr = tee_->ForEachConnected([](CTeeOutputPin* o) { return o->DeliverEndFlush(); });
    CBaseInputPin::EndFlush();
    return hr;
}
STDMETHODIMP CTeeInputPin::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) {
    // The segment is recorded on the input before it is forwarded to the outputs.
    CBasePin::NewSegment(tStart, tStop, dRate);
    return tee_->ForEachConnected([&](CTeeOutputPin* o) { return o->DeliverNewSegment(tStart, tStop, dRate); });
}

// An output carries exactly the input's type, so the input connects first.
HRESULT CTeeOutputPin::CheckMediaType(const CMediaType* pmt) {
    if (!tee_->InputConnected()) return VFW_E_NOT_CONNECTED;
    // The comparison is exact, so a downstream pin must take the input's type as it stands.
    return *pmt == tee_->InputType() ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}
HRESULT CTeeOutputPin::GetMediaType(int iPosition, CMediaType* pmt) {
    if (iPosition < 0) return E_INVALIDARG;
    // Only position 0 exists, and only while the input is connected.
    if (iPosition > 0 || !tee_->InputConnected()) return VFW_S_NO_MORE_ITEMS;
    return pmt->Set(tee_->InputType());
}
HRESULT CTeeOutputPin::CompleteConnect(IPin* pReceivePin) {
    const HRESULT hr = CBaseOutputPin::CompleteConnect(pReceivePin);
    // Each successful connection may add the next free output.
    if (SUCCEEDED(hr)) tee_->AddOutputIfAllConnected();
    return hr;
}

struct Registration {
    Registration() { RegisterBuiltinClass(CLSID_InfTee, &CreateInfTeeInstance); }
} const registration;

}  // namespace

HRESULT CreateInfTeeInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) {
    return CreateBuiltinFilter<CInfTee>(pUnkOuter, riid, ppv);
}

}  // namespace platform::dshow
