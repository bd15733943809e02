// MessageBeep is heard: the desktop's event sound for its type, else a tone on SDL's sound output,
// played on a thread of its own while the caller goes on. A message box sounds so for its icon as
// it opens.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/bounded.h"
#include "testsupport/temp_root.h"
#include "testsupport/waits.h"
#include "ui_platform.h"
#include "winuser.h"

namespace {

constexpr auto kLimit = std::chrono::seconds(20);

// Environment variables set for as long as the object lives (nullptr: unset), then given back.
class Environment {
public:
    explicit Environment(std::vector<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
    }
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Records the event sounds asked for; each waits until the test lets the sounds go.
class HeldEventSounds {
public:
    HeldEventSounds() {
        platform::SetEventSoundPlayer([this](const char* id) {
            std::unique_lock lock(mutex_);
            played_.emplace_back(id);
            changed_.notify_all();
            changed_.wait(lock, [&] { return released_; });
            return true;
        });
    }
    ~HeldEventSounds() {
        Release();
        platform::SetEventSoundPlayer(nullptr);
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    std::vector<std::string> WaitFor(size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, kLimit, [&] { return played_.size() >= count; });
        return played_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> played_;
    bool released_ = false;
};

TEST(Beep, EachBeepAsksForItsTypesEventSoundOnce) {
    const Environment environment({{"SONITRAK_AUDIO_BACKEND", nullptr}, {"SDL_AUDIODRIVER", nullptr}});
    HeldEventSounds sounds;
    sounds.Release();
    int seen = 0;
    platform::SetBeepHook([&](UINT) { ++seen; });
    const std::pair<UINT, const char*> beeps[] = {
        {MB_OK, "bell"},
        {0xFFFFFFFFu, "bell"},
        {MB_ICONERROR, "dialog-error"},
        {MB_ICONWARNING, "dialog-warning"},
        {MB_ICONQUESTION, "dialog-question"},
        {MB_ICONINFORMATION, "dialog-information"},
        {MB_OKCANCEL | MB_ICONWARNING, "dialog-warning"},
    };
    std::vector<std::string> expected;
    for (const auto& beep : beeps) {
        EXPECT_TRUE(MessageBeep(beep.first));
        expected.emplace_back(beep.second);
        EXPECT_EQ(sounds.WaitFor(expected.size()), expected);
    }
    EXPECT_EQ(seen, static_cast<int>(expected.size()));  // the hook sees each beep
    platform::SetBeepHook(nullptr);
}

// A held refused key asks for a beep with every repeat: those asked while one plays come to one
// more, so the beeping stops once the key is let go. The caller never waits for a sound.
TEST(Beep, BeepsAskedWhileOnePlaysSoundOnceMoreAtMost) {
    const Environment environment({{"SONITRAK_AUDIO_BACKEND", nullptr}, {"SDL_AUDIODRIVER", nullptr}});
    HeldEventSounds sounds;
    constexpr int kAsked = 10;
    int seen = 0;
    platform::SetBeepHook([&](UINT) { ++seen; });
    testsupport::RunWithin(kLimit, "MessageBeep while a sound plays", [&] {
        EXPECT_TRUE(MessageBeep(MB_OK));
        ASSERT_EQ(sounds.WaitFor(1).size(), 1u);  // the first plays, held
        for (int i = 1; i < kAsked; ++i) EXPECT_TRUE(MessageBeep(MB_OK));
    });
    sounds.Release();
    EXPECT_EQ(sounds.WaitFor(2).size(), 2u);
    // Once they are done, a beep of another kind is the next sound.
    MessageBeep(MB_ICONQUESTION);
    EXPECT_EQ(sounds.WaitFor(3), (std::vector<std::string>{"bell", "bell", "dialog-question"}));
    EXPECT_EQ(seen, kAsked + 1);  // the hook still sees each beep
    platform::SetBeepHook(nullptr);
}

TEST(Beep, TheNullOutputKeepsBeepsSilent) {
    HeldEventSounds sounds;
    sounds.Release();
    {
        const Environment null({{"SONITRAK_AUDIO_BACKEND", "null"}, {"SDL_AUDIODRIVER", nullptr}});
        MessageBeep(MB_ICONERROR);
    }
    // Beeps play in order: once the next is heard, the silent one was passed over.
    const Environment sdl({{"SONITRAK_AUDIO_BACKEND", nullptr}, {"SDL_AUDIODRIVER", nullptr}});
    MessageBeep(MB_ICONQUESTION);
    EXPECT_EQ(sounds.WaitFor(1), std::vector<std::string>{"dialog-question"});
}

// Answered by the box hook or shown as a dialog, a box asks for its icon's event sound once as it
// opens; no MessageBeep of the program's is seen.
TEST(Beep, AMessageBoxSoundsForItsIconAsItOpens) {
    const Environment environment({{"SONITRAK_AUDIO_BACKEND", nullptr}, {"SDL_AUDIODRIVER", nullptr}});
    HeldEventSounds sounds;
    sounds.Release();
    int beeps = 0;
    platform::SetBeepHook([&](UINT) { ++beeps; });
    struct Box {
        UINT type;
        const char* sound;
        bool hooked;  // else the box is this layer's dialog, ended once it is open
    } const boxes[] = {
        {MB_OK, "bell", true},
        {MB_YESNO | MB_ICONERROR, "dialog-error", true},
        {MB_OKCANCEL | MB_ICONWARNING, "dialog-warning", true},
        {MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, "dialog-question", true},
        {MB_OK | MB_ICONINFORMATION, "dialog-information", true},
        {MB_OK | MB_ICONERROR | MB_TASKMODAL, "dialog-error", false},
    };
    std::vector<std::string> expected;
    for (const Box& box : boxes) {
        if (box.hooked)
            platform::SetMessageBoxHook([](HWND, std::u16string_view, std::u16string_view, UINT) { return IDOK; });
        else
            platform::RunWhenIdle([] { EndDialog(GetActiveWindow(), IDOK); });
        EXPECT_EQ(MessageBoxW(nullptr, u"Text", u"Caption", box.type), IDOK);
        platform::SetMessageBoxHook(nullptr);
        expected.emplace_back(box.sound);
        const auto heard = sounds.WaitFor(expected.size());
        if (heard != expected) {
            ADD_FAILURE() << "a box of type 0x" << std::hex << box.type << " asked for " << ::testing::PrintToString(heard);
            break;
        }
    }
    EXPECT_EQ(beeps, 0);
    platform::SetBeepHook(nullptr);
}

// With SDL_AUDIODRIVER naming SDL's driver, the beep goes where the graphs play: its disk driver's
// file here.
TEST(Beep, ANamedSdlDriverHearsTheBeepAsATone) {
    testsupport::TempDir scratch;
    const auto file = scratch.path() / "beep.raw";
    const Environment disk({{"SONITRAK_AUDIO_BACKEND", nullptr}, {"SDL_AUDIODRIVER", "disk"},
                            {"SDL_DISKAUDIOFILE", file.c_str()}});
    HeldEventSounds sounds;
    sounds.Release();
    EXPECT_TRUE(MessageBeep(MB_ICONERROR));
    // A tenth of a second of sound: the tone lasts longer.
    constexpr size_t kAudibleSamples = 2205;
    EXPECT_TRUE(testsupport::WaitForFolderChange(
        scratch.path(),
        [&] {
            std::FILE* f = std::fopen(file.c_str(), "rb");
            if (!f) return false;
            size_t audible = 0;
            int16_t sample = 0;
            while (std::fread(&sample, sizeof sample, 1, f) == 1) audible += sample != 0;
            std::fclose(f);
            return audible >= kAudibleSamples;
        },
        kLimit))
        << "no tone reached SDL's file";
    // The tone asked for no event sound: the next beep, with no driver named, is the first to.
    const Environment desktop({{"SDL_AUDIODRIVER", nullptr}});
    MessageBeep(MB_OK);
    EXPECT_EQ(sounds.WaitFor(1), std::vector<std::string>{"bell"});
}

}  // namespace
