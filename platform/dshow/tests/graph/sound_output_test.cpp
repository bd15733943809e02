// The audio renderer on SDL's sound output, its disk driver writing what would be heard to a file:
// one output from the connection on, silent at once when the graph stops (the stop not waiting for
// SDL, one device buffer of old audio at most after it).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "dshow_platform.h"
#include "mediatest/sound_output.h"
#include "sound_output.h"
#include "test_filters.h"
#include "testsupport/bounded.h"
#include "testsupport/temp_root.h"
#include "testsupport/waits.h"

namespace {

using namespace dshowtest;

constexpr size_t kSamplesPerSecond = 8000;  // the test source's rate
constexpr size_t kDeviceBufferSamples = 1024;
constexpr auto kLimit = std::chrono::seconds(20);

// Samples that are not silence: the test source never sends a zero sample.
size_t Audible(const std::vector<int16_t>& samples) {
    return static_cast<size_t>(std::count_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; }));
}

class SoundOutput : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(graph_.CoCreateInstance(CLSID_FilterGraph), S_OK);
        graph_.QueryInterface(&control_);
        graph_.QueryInterface(&mediaFilter_);
        HRESULT hr = S_OK;
        source_ = AsFilter(new TestSource(&hr, SourcePlan{.samples = kTenSeconds}));
        ASSERT_EQ(graph_->AddFilter(source_, u"Source"), S_OK);
    }
    void TearDown() override {
        if (control_) control_->Stop();
    }
    // Renders the source, as a host builds its graph.
    void Build() {
        ASSERT_EQ(source_->FindPin(u"1", &out_), S_OK);
        ASSERT_EQ(graph_->Render(out_), S_OK);
        ASSERT_EQ(out_->ConnectedTo(&rendererIn_), S_OK);
    }
    // Plays until a second was heard. Without a clock the whole stream is rendered at once, so
    // SDL's queue holds the other nine.
    void PlayASecond() {
        ASSERT_EQ(mediaFilter_->SetSyncSource(nullptr), S_OK);
        ASSERT_EQ(control_->Run(), S_OK);
        ASSERT_TRUE(WaitForWritten([](const auto& pcm) { return Audible(pcm) >= kSamplesPerSecond; }));
    }
    // No more than one device buffer of old audio (the one the output was writing) follows
    // `silence`, a stop or a flush, at its return and once the output wrote on well past it.
    // What was heard before the call is read from the file SDL's driver writes through a stdio
    // buffer, whose content the count cannot see: that much more is allowed for.
    void ExpectSilentAtOnce(const char* what, const std::function<void()>& silence) {
        const size_t allowed = kDeviceBufferSamples + FileBufferSamples();
        const size_t heardBefore = Audible(Written());
        testsupport::RunWithin(kLimit, what, silence);
        EXPECT_LE(Audible(Written()) - heardBefore, allowed) << "the queued audio played out before the " << what << " returned";
        // Written on until old audio that went on would be well past the allowance.
        const size_t atReturn = Written().size();
        ASSERT_TRUE(WaitForWritten([&](const auto& pcm) { return pcm.size() >= atReturn + allowed + 2 * kSamplesPerSecond; }));
        EXPECT_LE(Audible(Written()) - heardBefore, allowed) << "the old audio went on after the " << what;
    }
    // Runs `action` while another thread holds SDL's audio set-up, which closing or opening an
    // output needs: true when it ended without it. An action that waited for SDL ends only once
    // the holder lets go, which it does at half the limit.
    bool EndsWhileSdlAudioIsSetUp(const char* what, const std::function<void()>& action) {
        std::mutex mutex;
        std::condition_variable changed;
        bool held = false, done = false, endedWhileHeld = false;
        std::thread setUp([&] {
            std::lock_guard setup(platform::SdlAudioSetupLock());
            std::unique_lock lock(mutex);
            held = true;
            changed.notify_all();
            changed.wait_for(lock, kLimit / 2, [&] { return done; });
            held = false;
        });
        bool tookHold = false;
        {
            std::unique_lock lock(mutex);
            tookHold = changed.wait_for(lock, kLimit, [&] { return held; });
        }
        if (tookHold) {
            testsupport::RunWithin(kLimit, what, [&] {
                action();
                std::lock_guard lock(mutex);
                endedWhileHeld = held;
                done = true;
                changed.notify_all();
            });
        }
        {
            std::lock_guard lock(mutex);
            done = true;
            changed.notify_all();
        }
        setUp.join();
        EXPECT_TRUE(tookHold) << "the test could not hold SDL's audio set-up";
        return endedWhileHeld;
    }
    // The samples the C library holds back from SDL's file: its buffer is the file's block size.
    size_t FileBufferSamples() const {
        struct stat status {};
        return stat(file_.c_str(), &status) == 0 ? static_cast<size_t>(status.st_blksize) / sizeof(int16_t) : BUFSIZ;
    }
    std::vector<int16_t> Written() const { return media::testing::ReadPcm(file_); }
    bool WaitForWritten(const std::function<bool(const std::vector<int16_t>&)>& condition) const {
        return testsupport::WaitForFolderChange(scratch_.path(), [&] { return condition(Written()); }, kLimit);
    }

    static constexpr int kTenSeconds = 100;  // samples of 0.1 s
    testsupport::TempDir scratch_;
    const std::filesystem::path file_ = scratch_.path() / "heard.raw";
    const media::testing::SoundOutputChoice output_ = media::testing::UseSdlDiskOutput(file_);
    CComPtr<IGraphBuilder> graph_;
    CComPtr<IMediaControl> control_;
    CComPtr<IMediaFilter> mediaFilter_;
    CComPtr<IBaseFilter> source_;
    CComPtr<IPin> out_, rendererIn_;
};

TEST_F(SoundOutput, OneOutputPlaysFromTheConnectionOnAndAStopSilencesItAtOnce) {
    ASSERT_NO_FATAL_FAILURE(Build());
    // The output opened for the connection stays open, silent, for the start: SDL's driver goes
    // on writing silence to its file.
    ASSERT_TRUE(WaitForWritten([](const auto& pcm) { return pcm.size() >= 4 * kDeviceBufferSamples; }))
        << "the output opened for the connection did not stay open";
    ASSERT_NO_FATAL_FAILURE(PlayASecond());
    const std::vector<int16_t> played = Written();
    const auto firstAudible = std::find_if(played.begin(), played.end(), [](int16_t s) { return s != 0; });
    EXPECT_GE(static_cast<size_t>(firstAudible - played.begin()), 4 * kDeviceBufferSamples)
        << "the start opened the output again, so the file began anew";
    // The stopped output, kept for the next play, goes on writing silence. The stop lets it go
    // without closing it, which would wait for SDL.
    ExpectSilentAtOnce("stop", [&] {
        const bool ended = EndsWhileSdlAudioIsSetUp("stop", [&] { EXPECT_EQ(control_->Stop(), S_OK); });
        EXPECT_TRUE(ended) << "the stop waited for the output";
    });
}

// A seek flushes the renderer as this does.
TEST_F(SoundOutput, AFlushDropsWhatWasQueued) {
    ASSERT_NO_FATAL_FAILURE(Build());
    ASSERT_NO_FATAL_FAILURE(PlayASecond());
    ExpectSilentAtOnce("flush", [&] {
        EXPECT_EQ(rendererIn_->BeginFlush(), S_OK);
        EXPECT_EQ(rendererIn_->EndFlush(), S_OK);
    });
}

// An airplay clicked after another takes the output the last one let go without waiting for
// SDL's audio set-up, which a beep opening its device or the closing of an idle output holds for
// a while: its graph would wait under its own locks.
TEST_F(SoundOutput, ANextPlayTakesTheKeptOutputWhileSdlsAudioIsBeingSetUp) {
    ASSERT_NO_FATAL_FAILURE(Build());
    graph_->RemoveFilter(source_);  // the renderer, let go with the graph, keeps its output
    out_.Release();
    rendererIn_.Release();
    control_.Release();
    mediaFilter_.Release();
    graph_.Release();

    const bool built = EndsWhileSdlAudioIsSetUp("building the next graph", [&] {
        ASSERT_EQ(graph_.CoCreateInstance(CLSID_FilterGraph), S_OK);
        ASSERT_EQ(graph_->AddFilter(source_, u"Source"), S_OK);
        ASSERT_NO_FATAL_FAILURE(Build());
    });
    EXPECT_TRUE(built) << "the next play waited for SDL's audio set-up";
}

}  // namespace
