// Beeps are played one after another on a thread of their own: opening a sound server or device
// can take long, and the caller is usually a window's thread answering a refused key or click.
// Beeps asked while one plays never pile up: one more waits, the rest go with it.
#include "beep_sound.h"

#include <SDL2/SDL.h>
#include <canberra.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "sound_output.h"
#include "ui_platform.h"

namespace platform::ui {
namespace {

// The tone played when no event sound can be.
constexpr int kToneRate = 22050;
constexpr double kToneHz = 880.0;
constexpr auto kToneLength = std::chrono::milliseconds(150);
constexpr auto kToneFade = std::chrono::milliseconds(10);  // in and out, so the tone does not click
constexpr double kToneLevel = 0.3 * 32767;
constexpr Uint16 kToneBufferSamples = 512;
// How long past its length a tone may take to leave the device before it is closed anyway.
constexpr auto kToneMargin = std::chrono::seconds(2);
constexpr auto kTonePoll = std::chrono::milliseconds(10);
// The longest a desktop event sound is waited for before the next beep may play.
constexpr auto kEventSoundLimit = std::chrono::seconds(3);

struct Beep {
    UINT type;
    bool eventSound;  // false: SDL_AUDIODRIVER named SDL's driver, so the tone plays there
};

std::vector<int16_t> ToneSamples() {
    const auto count = static_cast<size_t>(kToneRate * kToneLength.count() / 1000);
    const double fade = kToneRate * kToneFade.count() / 1000.0;
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const double edge = std::min({1.0, i / fade, (count - 1 - i) / fade});
        samples[i] = static_cast<int16_t>(kToneLevel * edge * std::sin(2 * std::numbers::pi * kToneHz * i / kToneRate));
    }
    return samples;
}

// A short tone on SDL's sound output; nothing when none opens.
void PlayTone() {
    SDL_AudioDeviceID device = 0;
    {
        std::lock_guard setup(platform::SdlAudioSetupLock());
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        SDL_AudioSpec want{};
        want.freq = kToneRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = kToneBufferSamples;
        device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (device == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
    }
    static const std::vector<int16_t> tone = ToneSamples();
    SDL_QueueAudio(device, tone.data(), static_cast<Uint32>(tone.size() * sizeof(int16_t)));
    SDL_PauseAudioDevice(device, 0);
    const auto limit = std::chrono::steady_clock::now() + kToneLength + kToneMargin;
    while (SDL_GetQueuedAudioSize(device) > 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(kTonePoll);
    // The device buffer SDL took last is still playing.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000 * kToneBufferSamples / kToneRate));
    std::lock_guard setup(platform::SdlAudioSetupLock());
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The desktop's event sounds through libcanberra (its sound server, else ALSA), from the
// freedesktop sound theme.
class DesktopSounds {
public:
    ~DesktopSounds() {
        // Ends the sounds still playing, and their calls of Finished, before the members go.
        if (context_) ca_context_destroy(context_);
    }
    // Returns once the sound has played (or after a bound): the sound server would otherwise
    // take every beep at once and play them over each other.
    bool Play(const char* eventId) {
        if (!context_ && ca_context_create(&context_) != CA_SUCCESS) return false;
        ca_proplist* properties = nullptr;
        if (ca_proplist_create(&properties) != CA_SUCCESS) return false;
        ca_proplist_sets(properties, CA_PROP_EVENT_ID, eventId);
        std::unique_lock lock(mutex_);
        const uint32_t id = ++lastPlayed_;
        lock.unlock();
        const bool started = ca_context_play_full(context_, id, properties, &DesktopSounds::Finished, this) == CA_SUCCESS;
        ca_proplist_destroy(properties);
        if (!started) return false;
        lock.lock();
        finishedWake_.wait_for(lock, kEventSoundLimit, [&] { return lastFinished_ >= id; });
        return true;
    }

private:
    // On libcanberra's thread, when a sound has ended (played, failed or cancelled).
    static void Finished(ca_context*, uint32_t id, int, void* self) {
        auto* sounds = static_cast<DesktopSounds*>(self);
        {
            std::lock_guard lock(sounds->mutex_);
            sounds->lastFinished_ = std::max(sounds->lastFinished_, id);
        }
        sounds->finishedWake_.notify_all();
    }

    ca_context* context_ = nullptr;
    std::mutex mutex_;
    std::condition_variable finishedWake_;
    uint32_t lastPlayed_ = 0;    // the id of the last sound asked for
    uint32_t lastFinished_ = 0;  // the highest id of a sound that has ended
};

class BeepThread {
public:
    static BeepThread& Instance() {
        // Never destroyed: a beep may come while the process ends.
        static BeepThread* beeps = new BeepThread;
        return *beeps;
    }
    void Queue(Beep beep) {
        std::lock_guard lock(mutex_);
        // One beep waits at most: those asked while it waits (a held key's repeats) go with it, so
        // the beeping stops soon after the key is let go.
        if (waiting_) return;
        waiting_ = beep;
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        wake_.notify_one();
    }
    void SetPlayer(platform::EventSoundPlayer player) {
        std::lock_guard lock(mutex_);
        player_ = std::move(player);
    }

private:
    BeepThread() = default;

    void Run() {
        DesktopSounds desktop;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return waiting_.has_value(); });
            const Beep beep = *std::exchange(waiting_, std::nullopt);
            const platform::EventSoundPlayer player = player_;
            lock.unlock();
            const char* id = BeepEventId(beep.type);
            const bool played = beep.eventSound && (player ? player(id) : desktop.Play(id));
            if (!played) PlayTone();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Beep> waiting_;
    platform::EventSoundPlayer player_;
    std::thread thread_;  // runs for the rest of the process once a beep came
};

}  // namespace

const char* BeepEventId(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONERROR:
            return "dialog-error";
        case MB_ICONQUESTION:
            return "dialog-question";
        case MB_ICONWARNING:
            return "dialog-warning";
        case MB_ICONINFORMATION:
            return "dialog-information";
        default:
            return "bell";
    }
}

void PlayBeep(UINT type) {
    if (platform::SoundOutputFromEnvironment() != platform::SoundOutputKind::Sdl) return;
    BeepThread::Instance().Queue({type, std::getenv("SDL_AUDIODRIVER") == nullptr});
}

}  // namespace platform::ui

namespace platform {

void SetEventSoundPlayer(EventSoundPlayer player) { ui::BeepThread::Instance().SetPlayer(std::move(player)); }

}  // namespace platform
