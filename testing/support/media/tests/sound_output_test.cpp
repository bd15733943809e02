// A test's choice of sound output ends with it: the tests of one program may run in one process
// (a developer running the program itself), and a later test must find the back end and SDL's
// settings as the test environment gave them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "mediatest/sound_output.h"

namespace {

using platform::dshow::AudioBackend;
using platform::dshow::GetAudioBackend;
using platform::dshow::SetAudioBackend;

std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

TEST(SoundOutputChoice, ItsEndGivesBackTheBackEndAndSdlsSettingsAsTheyWere) {
    struct Case {
        const char* what;
        std::function<media::testing::SoundOutputChoice()> choose;
    };
    const Case cases[] = {
        {"no sound output", [] { return media::testing::UseNoSoundOutput(); }},
        {"SDL's disk driver", [] { return media::testing::UseSdlDiskOutput("/nonexistent/heard.raw"); }},
    };
    struct Before {
        const char* what;
        std::optional<AudioBackend> chosen;  // by the program, over the environment
        AudioBackend expected;
    };
    const Before befores[] = {
        {"the environment's null device", std::nullopt, AudioBackend::Null},
        {"a back end the program chose", AudioBackend::Absent, AudioBackend::Absent},
    };
    setenv("SONITRAK_AUDIO_BACKEND", "null", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
    for (const auto& before : befores) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " over " + before.what);
            SetAudioBackend(before.chosen);
            {
                const auto choice = c.choose();
                EXPECT_EQ(GetAudioBackend(), AudioBackend::Sdl);
                EXPECT_NE(Variable("SDL_AUDIODRIVER"), "dummy");
            }
            EXPECT_EQ(GetAudioBackend(), before.expected);
            EXPECT_EQ(Variable("SONITRAK_AUDIO_BACKEND"), "null");
            EXPECT_EQ(Variable("SDL_AUDIODRIVER"), "dummy");
            EXPECT_EQ(Variable("SDL_DISKAUDIOFILE"), std::nullopt);
        }
    }
    SetAudioBackend(std::nullopt);
}

}  // namespace
