// The default audio renderer: 16-bit PCM to the chosen audio device, paced by the graph's
// clock (on arrival when the graph has none).
#include <algorithm>
#include <chrono>
#include <new>

#include "audio_output.h"
#include "streams.h"

namespace platform::dshow {
namespace {

// The renderer is the graph's clock when it is in one; its time is the system clock's (the
// devices here keep no clock of their own), so tests pace it the same way.
// How long past what it should take the end of stream waits for the output to play out.
constexpr auto kHeardMargin = std::chrono::seconds(2);
// How often that wait looks at the output again.
constexpr auto kHeardPoll = std::chrono::milliseconds(50);

class CAudioRenderer final : public CBaseRenderer, public IReferenceClock {
public:
    DECLARE_IUNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IReferenceClock) return GetInterface(static_cast<IReferenceClock*>(this), ppv);
        return CBaseRenderer::NonDelegatingQueryInterface(riid, ppv);
    }
    STDMETHODIMP GetTime(REFERENCE_TIME* pTime) override { return SystemClock()->GetTime(pTime); }
    STDMETHODIMP AdviseTime(REFERENCE_TIME baseTime, REFERENCE_TIME streamTime, HEVENT hEvent,
                            DWORD_PTR* pdwAdviseCookie) override {
        return SystemClock()->AdviseTime(baseTime, streamTime, hEvent, pdwAdviseCookie);
    }
    STDMETHODIMP AdvisePeriodic(REFERENCE_TIME startTime, REFERENCE_TIME periodTime, HSEMAPHORE hSemaphore,
                                DWORD_PTR* pdwAdviseCookie) override {
        return SystemClock()->AdvisePeriodic(startTime, periodTime, hSemaphore, pdwAdviseCookie);
    }
    STDMETHODIMP Unadvise(DWORD_PTR dwAdviseCookie) override { return SystemClock()->Unadvise(dwAdviseCookie); }

    explicit CAudioRenderer(LPUNKNOWN pUnk, HRESULT* phr)
        : CBaseRenderer(CLSID_DSoundRender, "Audio Renderer", pUnk, phr) {
        m_pInputPin.reset(new (std::nothrow) CRendererInputPin(this, phr, u"Audio Input pin (rendered)"));
        if (!m_pInputPin && phr) *phr = E_OUTOFMEMORY;
    }

    HRESULT CheckMediaType(const CMediaType* pmt) override {
        if (pmt->majortype != MEDIATYPE_Audio || pmt->subtype != MEDIASUBTYPE_PCM ||
            pmt->formattype != FORMAT_WaveFormatEx || !pmt->pbFormat || pmt->cbFormat < sizeof(WAVEFORMATEX))
            return E_INVALIDARG;
        const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(pmt->pbFormat);
        if (wfx->wFormatTag != WAVE_FORMAT_PCM || wfx->wBitsPerSample != 16 || wfx->nChannels == 0 ||
            wfx->nChannels > 8 || wfx->nSamplesPerSec == 0 || wfx->nBlockAlign != 2 * wfx->nChannels)
            return E_INVALIDARG;
        return S_OK;
    }

    HRESULT SetMediaType(const CMediaType* pmt) override {
        format_ = *reinterpret_cast<const WAVEFORMATEX*>(pmt->pbFormat);
        return S_OK;
    }

    // Without an output that opens there is nothing to render to: the connection is refused, so
    // building the graph says so rather than a later start. The output opened here is the one the
    // first start plays on.
    HRESULT CompleteConnect(IPin*) override {
        CAutoLock streaming(&m_RendererLock);
        device_ = Open();
        return device_ ? S_OK : VFW_E_NO_AUDIO_HARDWARE;
    }

    HRESULT BreakConnect() override {
        CAutoLock streaming(&m_RendererLock);
        device_.reset();
        return S_OK;
    }

    // The output may have gone since the connection (or been retired by a new choice of output):
    // the start fails when none opens now.
    HRESULT Active() override {
        if (device_ && (!device_->Usable() || deviceBackend_ != GetAudioBackend())) device_.reset();
        if (!device_) device_ = Open();
        if (!device_) return VFW_E_NO_AUDIO_HARDWARE;
        device_->Start();
        return S_OK;
    }

    // A stopped renderer is silent at once; its output is let go without waiting for it.
    HRESULT Inactive() override {
        if (device_) device_->Stop();
        device_.reset();
        return S_OK;
    }

    HRESULT BeginFlush() override {
        const HRESULT hr = CBaseRenderer::BeginFlush();
        CAutoLock streaming(&m_RendererLock);
        if (device_) device_->Discard();
        return hr;
    }

    // What was written is heard before the graph hears of the end: a host that stops on
    // EC_COMPLETE would cut it off otherwise. A stop or a flush ends the wait.
    HRESULT EndOfStream() override {
        WaitUntilHeard();
        return CBaseRenderer::EndOfStream();
    }

    HRESULT DoRenderSample(IMediaSample* pSample) override {
        BYTE* data = nullptr;
        if (FAILED(pSample->GetPointer(&data)) || !data) return S_OK;
        const long length = pSample->GetActualDataLength();
        if (length > 0 && device_) device_->Write(data, static_cast<size_t>(length));
        return S_OK;
    }

private:
    std::unique_ptr<AudioDevice> Open() {
        deviceBackend_ = GetAudioBackend();
        return OpenAudioDevice(deviceBackend_, format_, nullptr);
    }

    // Waits outside the streaming lock, so a pause meanwhile does not wait for it; a stop that
    // lets the output go meanwhile leaves it to this wait until the wait ends.
    void WaitUntilHeard() {
        {
            CAutoLock lock(&m_InterfaceLock);
            if (m_State != State_Running) return;
        }
        std::shared_ptr<AudioDevice> device;
        {
            CAutoLock streaming(&m_RendererLock);
            device = device_;
        }
        if (!device) return;
        // An output that stops playing (its server gone) must not hold the stream's end forever.
        const auto limit = std::chrono::steady_clock::now() + device->Unheard() + kHeardMargin;
        for (auto left = device->Unheard(); left.count() > 0; left = device->Unheard()) {
            if (std::chrono::steady_clock::now() >= limit) return;
            if (m_evAbort.Wait(static_cast<DWORD>(std::min(left, kHeardPoll).count()))) return;
        }
    }

    static IReferenceClock* SystemClock() {
        IReferenceClock* clock = nullptr;
        GetSystemClock(&clock);
        return clock;  // the process's clock: never released
    }

    WAVEFORMATEX format_{};
    std::shared_ptr<AudioDevice> device_;  // shared with a wait for the end to be heard
    AudioBackend deviceBackend_ = AudioBackend::Null;
};

}  // namespace

HRESULT CreateAudioRendererInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (pUnkOuter && riid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    HRESULT hr = S_OK;
    auto* renderer = new (std::nothrow) CAudioRenderer(pUnkOuter, &hr);
    if (!renderer) return E_OUTOFMEMORY;
    if (FAILED(hr)) {
        delete renderer;
        return hr;
    }
    renderer->NonDelegatingAddRef();
    hr = renderer->NonDelegatingQueryInterface(riid, ppv);
    renderer->NonDelegatingRelease();
    return hr;
}

}  // namespace platform::dshow
