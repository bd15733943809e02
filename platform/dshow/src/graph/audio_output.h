#pragma once
// The audio renderer's devices (internal).
#include <memory>
#include <string>

#include "dshow_platform.h"

namespace platform::dshow {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // S_OK, or VFW_E_NO_AUDIO_HARDWARE when the output cannot be opened (Failure says why).
    virtual HRESULT Open(const WAVEFORMATEX& format) = 0;
    virtual void Write(const BYTE* data, size_t length) = 0;
    // Plays out what was queued, then closes.
    virtual void Close() = 0;
    virtual std::string Failure() const { return {}; }
};

// NULL for the absent back end.
std::unique_ptr<AudioDevice> CreateAudioDevice(AudioBackend backend);

// Whether the back end's device opens for `format`; opens nothing that stays open.
HRESULT ProbeAudioDevice(AudioBackend backend, const WAVEFORMATEX& format, std::string* reason);

HRESULT CreateAudioRendererInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv);

}  // namespace platform::dshow
