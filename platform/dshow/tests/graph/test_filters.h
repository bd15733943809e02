#pragma once
// Small filters for the layer's tests: a PCM source whose samples and failures are chosen by
// the test, and a renderer that records what it renders.
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

#include "atlbase.h"
#include "streams.h"
#include "testsupport/waits.h"

namespace dshowtest {

inline void FillPcmType(CMediaType* mt) {
    mt->InitMediaType();
    mt->SetType(&MEDIATYPE_Audio);
    mt->SetSubtype(&MEDIASUBTYPE_PCM);
    mt->SetFormatType(&FORMAT_WaveFormatEx);
    const WAVEFORMATEX wfx{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    mt->SetFormat(reinterpret_cast<const BYTE*>(&wfx), sizeof(wfx));
}

struct SourcePlan {
    int samples = 3;              // samples before the end of the stream
    HRESULT failWith = S_OK;      // returned after the samples instead of S_FALSE
    HANDLE holdFirst = nullptr;   // the first FillBuffer waits for this event when given
    GUID subtype = MEDIASUBTYPE_PCM;
    HRESULT activeFailWith = S_OK;        // Active fails with this after the base activation
    HRESULT threadCreateFailWith = S_OK;  // the streaming thread's set-up fails with this
    bool changeTypeEverySample = false;   // each sample carries a new PCM type, the rate alternating
    // When given, each sample is made only once the count moved on after the sample began. Read
    // relaxed: it orders nothing, so what the test's thread did before counting stays unordered
    // with what the stream does next, as ThreadSanitizer sees it.
    std::atomic<int>* gate = nullptr;
};

// The rates a stream that changes its type every sample alternates between.
inline constexpr DWORD kChangedRates[2] = {11025, 22050};

class TestStream final : public CSourceStream {
public:
    TestStream(HRESULT* phr, CSource* filter, const SourcePlan& plan, LPCWSTR name)
        : CSourceStream("test stream", phr, filter, name), plan_(plan) {}
    HRESULT GetMediaType(CMediaType* mt) override {
        FillPcmType(mt);
        mt->SetSubtype(&plan_.subtype);
        return S_OK;
    }
    using CSourceStream::GetMediaType;
    HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) override {
        ALLOCATOR_PROPERTIES want{2, 1600, 1, 0}, actual{};
        (void)request;
        return alloc->SetProperties(&want, &actual);
    }
    HRESULT FillBuffer(IMediaSample* sample) override {
        if (produced_ == 0 && plan_.holdFirst) WaitForSingleObject(plan_.holdFirst, INFINITE);
        if (produced_ >= plan_.samples) return plan_.failWith == S_OK ? S_FALSE : plan_.failWith;
        if (plan_.gate) {
            const int seen = plan_.gate->load(std::memory_order_relaxed);
            testsupport::PollUntil([&] { return plan_.gate->load(std::memory_order_relaxed) > seen; },
                                   std::chrono::milliseconds(kGateLimitMs));
        }
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        std::memset(data, produced_ + 1, 1600);
        sample->SetActualDataLength(1600);
        REFERENCE_TIME start = produced_ * UNITS / 10, end = (produced_ + 1) * UNITS / 10;
        sample->SetTime(&start, &end);
        if (plan_.changeTypeEverySample) {
            CMediaType changed;
            GetMediaType(&changed);
            reinterpret_cast<WAVEFORMATEX*>(changed.Format())->nSamplesPerSec = kChangedRates[produced_ % 2];
            sample->SetMediaType(&changed);
        }
        ++produced_;
        return S_OK;
    }
    HRESULT OnThreadStartPlay() override {
        produced_ = 0;
        return S_OK;
    }
    HRESULT OnThreadCreate() override { return plan_.threadCreateFailWith; }
    HRESULT Active() override {
        const HRESULT hr = CSourceStream::Active();
        return FAILED(hr) ? hr : plan_.activeFailWith;
    }
    static constexpr DWORD kGateLimitMs = 10000;

    // Ends a streaming thread a failed activation left behind, so a test that finds one
    // fails instead of hanging in the pin's destruction.
    void EndLeftThread() {
        if (!ThreadExists()) return;
        if (WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT) Inactive();
        Close();
    }

private:
    SourcePlan plan_;
    int produced_ = 0;
};

class TestSource final : public CSource {
public:
    TestSource(HRESULT* phr, const SourcePlan& plan) : CSource("test source", nullptr, GUID_NULL, phr) {
        new TestStream(phr, this, plan, u"Out");
    }
    void AddAnotherPin(HRESULT* phr, const SourcePlan& plan = SourcePlan{}) { new TestStream(phr, this, plan, u"Out2"); }
    TestStream* Stream(int n) { return static_cast<TestStream*>(GetPin(n)); }
};

struct Rendered {
    BYTE firstByte;
    long length;
};

class TestRenderer final : public CBaseRenderer {
public:
    explicit TestRenderer(HRESULT* phr) : CBaseRenderer(GUID_NULL, "test renderer", nullptr, phr) {}
    HRESULT CheckMediaType(const CMediaType* mt) override {
        return mt->majortype == MEDIATYPE_Audio && mt->subtype == MEDIASUBTYPE_PCM ? S_OK : E_INVALIDARG;
    }
    HRESULT DoRenderSample(IMediaSample* sample) override {
        if (refuseWith != S_OK) {
            SetEvent(refused);
            return refuseWith;
        }
        if (holdRender) {
            SetEvent(rendering);
            WaitForSingleObject(holdRender, kHoldLimitMs);
            if (inactive) deactivatedUnderRender = true;
        }
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        std::lock_guard lock(mutex);
        rendered.push_back({data[0], sample->GetActualDataLength()});
        return S_OK;
    }
    HRESULT Inactive() override {
        inactive = true;
        return S_OK;
    }
    HRESULT EndOfStream() override {
        const HRESULT hr = CBaseRenderer::EndOfStream();
        if (holdEnd) {
            // Handed over with relaxed atomics only, so nothing orders what the test does meanwhile
            // after what the end of stream wrote.
            endRecorded.store(true, std::memory_order_relaxed);
            testsupport::PollUntil([&] { return endLetGo.load(std::memory_order_relaxed); },
                                   std::chrono::milliseconds(kHoldLimitMs));
        }
        return hr;
    }
    static constexpr DWORD kHoldLimitMs = 10000;

    std::mutex mutex;
    std::vector<Rendered> rendered;
    // When set, every sample is refused with this, and `refused` is set.
    HRESULT refuseWith = S_OK;
    HANDLE refused = nullptr;
    // When set, each render sets `rendering` and waits for `holdRender` before it goes on.
    HANDLE holdRender = nullptr;
    HANDLE rendering = nullptr;
    std::atomic<bool> inactive{false};
    std::atomic<bool> deactivatedUnderRender{false};
    // When set, the end of stream, once recorded, sets `endRecorded` and waits for `endLetGo`.
    bool holdEnd = false;
    std::atomic<bool> endRecorded{false};
    std::atomic<bool> endLetGo{false};
};

// The filter's IBaseFilter, holding a reference.
template <class Filter>
CComPtr<IBaseFilter> AsFilter(Filter* filter) {
    CComPtr<IBaseFilter> f;
    filter->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&f));
    return f;
}

}  // namespace dshowtest
