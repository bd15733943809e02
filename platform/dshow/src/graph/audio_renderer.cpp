// The default audio renderer: 16-bit PCM to the chosen audio device, paced by the graph's
// clock (on arrival when the graph has none).
#include <new>

#include "audio_output.h"
#include "streams.h"

namespace platform::dshow {
namespace {

class CAudioRenderer final : public CBaseRenderer {
public:
    explicit CAudioRenderer(LPUNKNOWN pUnk, HRESULT* phr)
        : CBaseRenderer(CLSID_DSoundRender, "Audio Renderer", pUnk, phr) {
        m_pInputPin.reset(new (std::nothrow) CRendererInputPin(this, phr, u"Audio Input pin (rendered)"));
        if (!m_pInputPin && phr) *phr = E_OUTOFMEMORY;
    }

    HRESULT CheckMediaType(const CMediaType* pmt) override {
        if (GetAudioBackend() == AudioBackend::Absent) return E_FAIL;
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

    HRESULT Active() override {
        device_ = CreateAudioDevice(GetAudioBackend());
        if (!device_) return E_FAIL;
        const HRESULT hr = device_->Open(format_);
        if (FAILED(hr)) device_.reset();
        return hr;
    }

    HRESULT Inactive() override {
        if (device_) device_->Close();
        device_.reset();
        return S_OK;
    }

    HRESULT DoRenderSample(IMediaSample* pSample) override {
        BYTE* data = nullptr;
        if (FAILED(pSample->GetPointer(&data)) || !data) return S_OK;
        const long length = pSample->GetActualDataLength();
        if (length > 0 && device_) device_->Write(data, static_cast<size_t>(length));
        return S_OK;
    }

private:
    WAVEFORMATEX format_{};
    std::unique_ptr<AudioDevice> device_;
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
