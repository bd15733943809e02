// The audio renderer on SDL's sound output, its disk driver writing what would be heard to a file:
// one output from the connection on, silent at once when the graph stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "dshow_platform.h"
#include "mediatest/sound_output.h"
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
};

TEST_F(SoundOutput, OneOutputPlaysFromTheConnectionOnAndAStopSilencesItAtOnce) {
    CComPtr<IPin> out;
    ASSERT_EQ(source_->FindPin(u"1", &out), S_OK);
    ASSERT_EQ(graph_->Render(out), S_OK);
    // The output opened for the connection stays open, silent, for the start: SDL's driver goes
    // on writing silence to its file.
    ASSERT_TRUE(WaitForWritten([](const auto& pcm) { return pcm.size() >= 4 * kDeviceBufferSamples; }))
        << "the output opened for the connection did not stay open";

    // Without a clock the whole stream is rendered at once, so SDL's queue holds ten seconds.
    ASSERT_EQ(mediaFilter_->SetSyncSource(nullptr), S_OK);
    ASSERT_EQ(control_->Run(), S_OK);
    ASSERT_TRUE(WaitForWritten([](const auto& pcm) { return Audible(pcm) >= kSamplesPerSecond; }));
    const std::vector<int16_t> beforeStop = Written();
    const auto firstAudible = std::find_if(beforeStop.begin(), beforeStop.end(), [](int16_t s) { return s != 0; });
    EXPECT_GE(static_cast<size_t>(firstAudible - beforeStop.begin()), 4 * kDeviceBufferSamples)
        << "the start opened the output again, so the file began anew";

    testsupport::RunWithin(kLimit, "Stop", [&] { EXPECT_EQ(control_->Stop(), S_OK); });
    // What was heard before the call is read from a file SDL's driver writes through a stdio
    // buffer, so a second is allowed for; the queue held nine more.
    const size_t kAllowed = kSamplesPerSecond;
    const size_t heardBefore = Audible(beforeStop);
    EXPECT_LE(Audible(Written()) - heardBefore, kAllowed) << "the queued audio played out before the stop returned";
    // The stopped output, kept for the next play, writes silence: once well past the stop its
    // file holds all that was heard.
    const size_t atReturn = Written().size();
    ASSERT_TRUE(WaitForWritten([&](const auto& pcm) { return pcm.size() >= atReturn + kSamplesPerSecond; }));
    EXPECT_LE(Audible(Written()) - heardBefore, kAllowed) << "the old audio went on after the stop";
}

}  // namespace
