/*
 * Picks the audio back end and makes the renderer's devices. A choice made through
 * SetAudioBackend, held in an atomic, wins over the environment until it is cleared with an empty
 * optional. The null back end's device hands each write to a sink the host sets, guarded by one
 * mutex; the SDL device comes from CreateSdlAudioDevice, and the absent back end has none.
 * OpenAudioDevice creates and opens in one step, reporting why when nothing opens, and
 * ProbeAudioOutput uses it to test for a working output.
 */
#include "audio_output.h"

#include <atomic>
#include <mutex>

#include "sound_output.h"

namespace platform::dshow {
namespace {

std::mutex g_mutex;
NullAudioSink g_nullSink;
// -1 means no explicit choice; any other value is an AudioBackend stored as int.
std::atomic<int> g_backend{-1};

// Any kind other than Null or Absent gives the SDL back end.
AudioBackend BackendFromEnvironment() {
    switch (platform::SoundOutputFromEnvironment()) {
        case platform::SoundOutputKind::Null:
            return AudioBackend::Null;
        case platform::SoundOutputKind::Absent:
            return AudioBackend::Absent;
        case platform::SoundOutputKind::Sdl:
            break;
    }
    return AudioBackend::Sdl;
}

class NullDevice final : public AudioDevice {
public:
    HRESULT Open(const WAVEFORMATEX& format) override {
        format_ = format;
        return S_OK;
    }
    void Write(const BYTE* data, size_t length) override {
        // The sink is copied under the lock and called outside it, so a sink may call
        // SetNullAudioSink without deadlock, and a new sink set during a call leaves that call
        // unchanged.
        NullAudioSink sink;
        {
            std::lock_guard lock(g_mutex);
            sink = g_nullSink;
        }
        // With no sink set, written data is dropped.
        if (sink) sink(format_, data, length);
    }

private:
    WAVEFORMATEX format_{};
};

}  // namespace

// A new choice also retires the SDL outputs opened before it, so that what the environment says
// now (another SDL driver or file) is what the next start opens.
PLATFORM_API void SetAudioBackend(std::optional<AudioBackend> backend) {
    // An empty optional stores -1, returning the choice to the environment.
    g_backend = backend ? static_cast<int>(*backend) : -1;
    RetireSdlOutputs();
}

PLATFORM_API AudioBackend GetAudioBackend() {
    const int chosen = g_backend.load();
    return chosen < 0 ? BackendFromEnvironment() : static_cast<AudioBackend>(chosen);
}

PLATFORM_API void SetNullAudioSink(NullAudioSink sink) {
    std::lock_guard lock(g_mutex);
    g_nullSink = std::move(sink);
}

std::unique_ptr<AudioDevice> CreateAudioDevice(AudioBackend backend) {
    switch (backend) {
        case AudioBackend::Null:
            return std::make_unique<NullDevice>();
        case AudioBackend::Sdl:
            return CreateSdlAudioDevice();
        case AudioBackend::Absent:
            break;
    }
    // The absent back end yields no device, which OpenAudioDevice reports as no device chosen.
    return nullptr;
}

std::unique_ptr<AudioDevice> OpenAudioDevice(AudioBackend backend, const WAVEFORMATEX& format, std::string* reason) {
    std::unique_ptr<AudioDevice> device = CreateAudioDevice(backend);
    if (!device) {
        if (reason) *reason = "no audio device was chosen";
        return nullptr;
    }
    if (FAILED(device->Open(format))) {
        // Failure is read while the device still exists; it is destroyed on return.
        if (reason) *reason = device->Failure();
        return nullptr;
    }
    return device;
}

PLATFORM_API HRESULT ProbeAudioOutput(DWORD samplesPerSecond, std::string* reason) {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = samplesPerSecond;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    // 16-bit mono gives two bytes a sample: 44100 samples per second means 88200 bytes per second.
    format.nAvgBytesPerSec = samplesPerSecond * format.nBlockAlign;
    // The opened device is dropped at once, letting the output go; only whether it opened is
    // returned.
    return OpenAudioDevice(GetAudioBackend(), format, reason) ? S_OK : VFW_E_NO_AUDIO_HARDWARE;
}

}  // namespace platform::dshow
