#include "audio_output.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace platform::dshow {
namespace {

std::mutex g_mutex;
NullAudioSink g_nullSink;
std::atomic<int> g_backend{-1};
// SDL's audio set-up is not safe to enter from two threads; graphs start on any thread.
std::mutex g_sdlMutex;

// The machine's sound output unless the environment asks otherwise (tests and benchmarks do).
AudioBackend BackendFromEnvironment() {
    const char* text = std::getenv("SONITRAK_AUDIO_BACKEND");
    if (text && std::strcmp(text, "null") == 0) return AudioBackend::Null;
    if (text && std::strcmp(text, "absent") == 0) return AudioBackend::Absent;
    return AudioBackend::Sdl;
}

class NullDevice final : public AudioDevice {
public:
    HRESULT Open(const WAVEFORMATEX& format) override {
        format_ = format;
        return S_OK;
    }
    void Write(const BYTE* data, size_t length) override {
        NullAudioSink sink;
        {
            std::lock_guard lock(g_mutex);
            sink = g_nullSink;
        }
        if (sink) sink(format_, data, length);
    }
    void Close() override {}

private:
    WAVEFORMATEX format_{};
};

class SdlDevice final : public AudioDevice {
public:
    ~SdlDevice() override { Close(); }
    HRESULT Open(const WAVEFORMATEX& format) override {
        std::lock_guard lock(g_sdlMutex);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Failed("SDL could not start its audio: ");
        initialised_ = true;
        SDL_AudioSpec want{};
        want.freq = static_cast<int>(format.nSamplesPerSec);
        want.format = AUDIO_S16LSB;
        want.channels = static_cast<Uint8>(format.nChannels);
        want.samples = 1024;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) return Failed("SDL could not open the sound output: ");
        bytesPerSecond_ = format.nAvgBytesPerSec ? format.nAvgBytesPerSec : 1;
        SDL_PauseAudioDevice(device_, 0);
        return S_OK;
    }
    void Write(const BYTE* data, size_t length) override {
        if (!device_) return;
        SDL_QueueAudio(device_, data, static_cast<Uint32>(length));
        queued_ = true;
    }
    void Close() override {
        Drain();
        std::lock_guard lock(g_sdlMutex);
        CloseLocked();
    }
    std::string Failure() const override { return failure_; }

private:
    HRESULT Failed(const char* what) {
        failure_ = std::string(what) + SDL_GetError();
        CloseLocked();
        return VFW_E_NO_AUDIO_HARDWARE;
    }
    // Lets what was queued play out, bounded by its own length and a margin; outside the set-up
    // lock, so other graphs open and close meanwhile.
    void Drain() {
        if (!device_ || !queued_) return;
        const auto limit = std::chrono::steady_clock::now() +
                           std::chrono::milliseconds(1000ULL * SDL_GetQueuedAudioSize(device_) / bytesPerSecond_ + 2000);
        while (SDL_GetQueuedAudioSize(device_) > 0 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // One more device buffer so the last queued bytes leave the device.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    void CloseLocked() {
        if (device_) {
            SDL_CloseAudioDevice(device_);
            device_ = 0;
            queued_ = false;
        }
        if (initialised_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            initialised_ = false;
        }
    }

    SDL_AudioDeviceID device_ = 0;
    bool initialised_ = false;
    bool queued_ = false;
    DWORD bytesPerSecond_ = 1;
    std::string failure_;
};

}  // namespace

PLATFORM_API void SetAudioBackend(std::optional<AudioBackend> backend) {
    g_backend = backend ? static_cast<int>(*backend) : -1;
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
            return std::make_unique<SdlDevice>();
        case AudioBackend::Absent:
            break;
    }
    return nullptr;
}

HRESULT ProbeAudioDevice(AudioBackend backend, const WAVEFORMATEX& format, std::string* reason) {
    const std::unique_ptr<AudioDevice> device = CreateAudioDevice(backend);
    if (!device) {
        if (reason) *reason = "no audio device was chosen";
        return VFW_E_NO_AUDIO_HARDWARE;
    }
    const HRESULT hr = device->Open(format);
    if (FAILED(hr)) {
        if (reason) *reason = device->Failure();
        return VFW_E_NO_AUDIO_HARDWARE;
    }
    device->Close();
    return S_OK;
}

PLATFORM_API HRESULT ProbeAudioOutput(DWORD samplesPerSecond, std::string* reason) {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = samplesPerSecond;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = samplesPerSecond * format.nBlockAlign;
    return ProbeAudioDevice(GetAudioBackend(), format, reason);
}

}  // namespace platform::dshow
