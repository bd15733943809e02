#pragma once
// The audio renderer's devices (internal).
#include <chrono>
#include <memory>
#include <string>

#include "dshow_platform.h"

namespace platform::dshow {

// One sound output. Its end lets the output go.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // S_OK with the output silent until Start, or VFW_E_NO_AUDIO_HARDWARE when it cannot be
    // opened (Failure says why).
    virtual HRESULT Open(const WAVEFORMATEX& format) = 0;
    // Whether the output can still play: one unplugged, or whose sound server went away, cannot.
    virtual bool Usable() const { return true; }
    virtual void Start() {}
    virtual void Write(const BYTE* data, size_t length) = 0;
    // Silent at once: what was written and not yet heard is dropped (a flush).
    virtual void Discard() {}
    // Silent at once and until the next Start (a stop).
    virtual void Stop() { Discard(); }
    // How long until what was written has been heard; zero once it has.
    virtual std::chrono::milliseconds Unheard() { return {}; }
    virtual std::string Failure() const { return {}; }
};

// NULL for the absent back end.
std::unique_ptr<AudioDevice> CreateAudioDevice(AudioBackend backend);
std::unique_ptr<AudioDevice> CreateSdlAudioDevice();
// The back end's device opened for `format`, or NULL with why in `reason` (when given).
std::unique_ptr<AudioDevice> OpenAudioDevice(AudioBackend backend, const WAVEFORMATEX& format, std::string* reason);
// Closes the SDL outputs no device holds now, and makes those held unusable, so the next opens
// with SDL's settings as they are then.
void RetireSdlOutputs();

HRESULT CreateAudioRendererInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv);

}  // namespace platform::dshow
