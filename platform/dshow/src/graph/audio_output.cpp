#include "audio_output.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace platform::dshow {
namespace {

std::mutex g_mutex;
NullAudioSink g_nullSink;
std::atomic<int> g_backend{-1};

AudioBackend BackendFromEnvironment() {
    const char* text = std::getenv("SONITRAK_AUDIO_BACKEND");
    if (text && std::strcmp(text, "sdl") == 0) return AudioBackend::Sdl;
    if (text && std::strcmp(text, "absent") == 0) return AudioBackend::Absent;
    return AudioBackend::Null;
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
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return E_FAIL;
        initialised_ = true;
        SDL_AudioSpec want{};
        want.freq = static_cast<int>(format.nSamplesPerSec);
        want.format = AUDIO_S16LSB;
        want.channels = static_cast<Uint8>(format.nChannels);
        want.samples = 1024;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            Close();
            return E_FAIL;
        }
        bytesPerSecond_ = format.nAvgBytesPerSec ? format.nAvgBytesPerSec : 1;
        SDL_PauseAudioDevice(device_, 0);
        return S_OK;
    }
    void Write(const BYTE* data, size_t length) override {
        if (device_) SDL_QueueAudio(device_, data, static_cast<Uint32>(length));
    }
    void Close() override {
        if (device_) {
            // Let what was queued play out, bounded by its own length and a margin.
            const auto limit = std::chrono::steady_clock::now() +
                               std::chrono::milliseconds(1000ULL * SDL_GetQueuedAudioSize(device_) / bytesPerSecond_ + 2000);
            while (SDL_GetQueuedAudioSize(device_) > 0 && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // One more device buffer so the last queued bytes leave the device.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            SDL_CloseAudioDevice(device_);
            device_ = 0;
        }
        if (initialised_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            initialised_ = false;
        }
    }

private:
    SDL_AudioDeviceID device_ = 0;
    bool initialised_ = false;
    DWORD bytesPerSecond_ = 1;
};

}  // namespace

PLATFORM_API void SetAudioBackend(AudioBackend backend) { g_backend = static_cast<int>(backend); }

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

}  // namespace platform::dshow
