#pragma once
// The audio renderer's devices (internal).
#include <memory>

#include "dshow_platform.h"

namespace platform::dshow {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual HRESULT Open(const WAVEFORMATEX& format) = 0;
    virtual void Write(const BYTE* data, size_t length) = 0;
    // Plays out what was queued, then closes.
    virtual void Close() = 0;
};

// NULL for the absent back end.
std::unique_ptr<AudioDevice> CreateAudioDevice(AudioBackend backend);

HRESULT CreateAudioRendererInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv);

}  // namespace platform::dshow
