// The SDL back end. Closing an SDL output waits for SDL's audio thread to play out a few device
// buffers (about 0.3 s), so no caller waits for it: an output let go is kept silent for a while,
// handed to the next device that asks for the same format (a play replaced, the next airplay
// clicked) and closed by a thread of its own once nobody took it. A new choice of output
// (SetAudioBackend) retires every output opened before it, so that the next opens with SDL's
// settings as they are then.
#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio_output.h"
#include "sound_output.h"

namespace platform::dshow {
namespace {

using Clock = std::chrono::steady_clock;

// How long an output nobody holds stays open for the next play.
constexpr auto kIdleOutputLinger = std::chrono::seconds(5);
// Samples in one device buffer: what may still sound after a stop.
constexpr Uint16 kDeviceBufferSamples = 1024;

bool SameFormat(const SDL_AudioSpec& a, const SDL_AudioSpec& b) {
    return a.freq == b.freq && a.format == b.format && a.channels == b.channels;
}

// Opens and closes SDL's outputs under the process's SDL audio lock; keeps those let go.
class SdlOutputs {
public:
    static SdlOutputs& Instance() {
        // Never destroyed: graphs may let their outputs go while the process ends.
        static SdlOutputs* outputs = new SdlOutputs;  // NOLINT(cppcoreguidelines-owning-memory)
        return *outputs;
    }

    // An output for `want`, silent (paused), with what SDL gave in `have` and the choice it
    // belongs to in `choice`; 0 with why in `failure`.
    SDL_AudioDeviceID Open(const SDL_AudioSpec& want, SDL_AudioSpec* have, unsigned* choice, std::string* failure) {
        // A kept output is taken without the set-up lock: a beep opening its device or the idle
        // closer closing one holds that for a while, and the caller (an airplay clicked) waits
        // under its graph's locks.
        if (const SDL_AudioDeviceID kept = TakeKept(want, have, choice)) return kept;
        std::lock_guard setup(platform::SdlAudioSetupLock());
        *choice = choice_;
        std::vector<Idle> gone;
        SDL_AudioDeviceID found = 0;
        {
            std::lock_guard lock(mutex_);
            for (auto it = idle_.begin(); it != idle_.end();) {
                if (SDL_GetAudioDeviceStatus(it->id) == SDL_AUDIO_STOPPED) {
                    gone.push_back(*it);  // unplugged or its server went away
                    it = idle_.erase(it);
                } else if (!found && SameFormat(it->format, want)) {
                    found = it->id;
                    *have = it->format;
                    it = idle_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (const Idle& output : gone) CloseLocked(output.id);
        if (found) return found;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            *failure = std::string("SDL could not start its audio: ") + SDL_GetError();
            return 0;
        }
        const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, have, 0);
        if (id == 0) {
            *failure = std::string("SDL could not open the sound output: ") + SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        return id;  // SDL opens it paused
    }

    bool Current(unsigned choice) const { return choice == choice_; }

    // An output kept for the next play, of the format wanted and of the choice in force; 0 when
    // there is none.
    SDL_AudioDeviceID TakeKept(const SDL_AudioSpec& want, SDL_AudioSpec* have, unsigned* choice) {
        std::lock_guard lock(mutex_);
        const unsigned current = choice_;
        for (auto it = idle_.begin(); it != idle_.end(); ++it) {
            if (it->choice != current || !SameFormat(it->format, want) || SDL_GetAudioDeviceStatus(it->id) == SDL_AUDIO_STOPPED)
                continue;
            const SDL_AudioDeviceID id = it->id;
            *have = it->format;
            *choice = current;
            idle_.erase(it);
            return id;
        }
        return 0;
    }

    // Takes an output back, silent; it is closed unless asked for again soon (at once when a
    // new choice retired it: the next open must find SDL's audio closed).
    void LetGo(SDL_AudioDeviceID id, const SDL_AudioSpec& format, unsigned choice) {
        SDL_PauseAudioDevice(id, 1);
        SDL_ClearQueuedAudio(id);
        if (!Current(choice)) {
            std::lock_guard setup(platform::SdlAudioSetupLock());
            CloseLocked(id);
            return;
        }
        std::lock_guard lock(mutex_);
        idle_.push_back({id, format, choice, Clock::now() + kIdleOutputLinger});
        if (!closer_.joinable()) closer_ = std::thread([this] { CloseWhenIdle(); });
        wake_.notify_one();
    }

    void ChooseAnew() {
        std::lock_guard setup(platform::SdlAudioSetupLock());
        ++choice_;
        std::vector<Idle> closing;
        {
            std::lock_guard lock(mutex_);
            closing.swap(idle_);
        }
        for (const Idle& output : closing) CloseLocked(output.id);
    }

private:
    struct Idle {
        SDL_AudioDeviceID id;
        SDL_AudioSpec format;
        unsigned choice;  // the choice of output it was opened under
        Clock::time_point closeAt;
    };

    SdlOutputs() = default;

    static void CloseLocked(SDL_AudioDeviceID id) {
        SDL_CloseAudioDevice(id);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void CloseWhenIdle() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (idle_.empty()) {
                wake_.wait(lock);
                continue;
            }
            const auto first = std::min_element(idle_.begin(), idle_.end(),
                                                 [](const Idle& a, const Idle& b) { return a.closeAt < b.closeAt; });
            if (const Clock::time_point closeAt = first->closeAt; Clock::now() < closeAt) {
                // A copy: the wait reads its deadline again after waking, and the entry may be
                // gone by then (taken for a play, or retired with the others).
                wake_.wait_until(lock, closeAt);
                continue;
            }
            const SDL_AudioDeviceID id = first->id;
            idle_.erase(first);
            lock.unlock();
            {
                std::lock_guard setup(platform::SdlAudioSetupLock());
                CloseLocked(id);
            }
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Idle> idle_;
    std::thread closer_;  // runs for the rest of the process once an output was let go
    std::atomic<unsigned> choice_{0};  // changed under the set-up lock
};

class SdlDevice final : public AudioDevice {
public:
    ~SdlDevice() override {
        if (device_) SdlOutputs::Instance().LetGo(device_, format_, choice_);
    }
    HRESULT Open(const WAVEFORMATEX& format) override {
        SDL_AudioSpec want{};
        want.freq = static_cast<int>(format.nSamplesPerSec);
        want.format = AUDIO_S16LSB;
        want.channels = static_cast<Uint8>(format.nChannels);
        want.samples = kDeviceBufferSamples;
        device_ = SdlOutputs::Instance().Open(want, &format_, &choice_, &failure_);
        if (!device_) return VFW_E_NO_AUDIO_HARDWARE;
        bytesPerSecond_ = format.nAvgBytesPerSec ? format.nAvgBytesPerSec : 1;
        return S_OK;
    }
    bool Usable() const override {
        return device_ && SdlOutputs::Instance().Current(choice_) && SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_STOPPED;
    }
    void Start() override {
        if (device_) SDL_PauseAudioDevice(device_, 0);
    }
    void Write(const BYTE* data, size_t length) override {
        if (!device_) return;
        SDL_QueueAudio(device_, data, static_cast<Uint32>(length));
        tailUnheard_ = true;
    }
    void Discard() override {
        if (!device_) return;
        SDL_ClearQueuedAudio(device_);
        tailUnheard_ = false;
    }
    void Stop() override {
        if (device_) SDL_PauseAudioDevice(device_, 1);
        Discard();
    }
    // What is queued, then the device buffer SDL took last, which the device is still playing
    // when the queue runs empty.
    std::chrono::milliseconds Unheard() override {
        if (!device_) return {};
        const Uint32 queued = SDL_GetQueuedAudioSize(device_);
        if (queued > 0) return std::chrono::milliseconds(1000ULL * queued / bytesPerSecond_) + DeviceBuffer();
        if (tailUnheard_.exchange(false)) return DeviceBuffer();
        return {};
    }
    std::string Failure() const override { return failure_; }

private:
    std::chrono::milliseconds DeviceBuffer() const {
        return std::chrono::milliseconds(format_.freq > 0 ? 1000LL * format_.samples / format_.freq : 0);
    }

    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec format_{};
    unsigned choice_ = 0;
    DWORD bytesPerSecond_ = 1;
    std::atomic<bool> tailUnheard_{false};
    std::string failure_;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateSdlAudioDevice() { return std::make_unique<SdlDevice>(); }

void RetireSdlOutputs() { SdlOutputs::Instance().ChooseAnew(); }

}  // namespace platform::dshow
