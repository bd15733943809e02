// The inactivity timer on injected clocks: the prompt after the period, the time until OK left
// out of the measurement, playback's disarm, a period of 0, and a Disarm during the prompt.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "logdesk/review/InactivityTimer.h"
#include "uitest/message_boxes.h"
#include "wintime.h"

namespace {

using logdesk::InactivityTimer;

class Inactivity : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetSteadyClockForTesting([this] { return steady_; });
        platform::SetClockForTesting([this] {
            FILETIME now = platform::TicksToFileTime(wall_);
            return now;
        });
        window_ = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        timer_.SetWindow(window_);
        prompts_.OnShown([this](const uitest::ShownBox& box) {
            EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
            Advance(600);  // the reviewer is away for ten minutes
            if (onPrompt_) onPrompt_();
        });
    }
    void TearDown() override {
        DestroyWindow(window_);
        platform::ResetClockForTesting();
        platform::ResetSteadyClockForTesting();
    }
    void Advance(int seconds) {
        steady_ += seconds * 1000ULL;
        wall_ += seconds * 10'000'000ULL;
    }
    // Delivers the due inactivity tick, if any, to the timer.
    bool DeliverTick() {
        MSG msg;
        bool delivered = false;
        while (PeekMessageW(&msg, window_, WM_TIMER, WM_TIMER, PM_REMOVE)) {
            if (msg.wParam == InactivityTimer::kTimerId) {
                timer_.OnTimer(msg.wParam);
                delivered = true;
            }
        }
        return delivered;
    }
    double MeasuredSeconds() const { return static_cast<double>(timer_.ActiveEnd() - timer_.StartTime()) * 86400.0; }

    ULONGLONG steady_ = 1'000'000;
    ULONGLONG wall_ = 133'000'000'000'000'000ULL;
    HWND window_ = nullptr;
    InactivityTimer timer_;
    uitest::MessageBoxRecorder prompts_;
    std::function<void()> onPrompt_;
};

TEST_F(Inactivity, PromptsAfterThePeriodAndLeavesTheAbsenceOut) {
    timer_.SetSeconds(900);
    timer_.StartMeasuring();
    timer_.Arm();
    Advance(899);
    EXPECT_FALSE(DeliverTick());
    Advance(1);
    EXPECT_TRUE(DeliverTick());
    ASSERT_EQ(prompts_.size(), 1u);
    EXPECT_EQ(prompts_[0].text, u"Press OK to resume use of Logdesk.\r\n");
    EXPECT_TRUE(timer_.IsArmed());
    Advance(100);
    timer_.StopMeasuring();
    EXPECT_NEAR(MeasuredSeconds(), 1000, 0.5);  // 900 + 100, not the 600 away
    EXPECT_FALSE(timer_.IsArmed());
}

TEST_F(Inactivity, RestartPostponesAndPlaybackDisarms) {
    timer_.SetSeconds(60);
    timer_.StartMeasuring();
    timer_.Arm();
    Advance(50);
    timer_.Restart();  // a key in the pick-list dialog
    Advance(50);
    EXPECT_FALSE(DeliverTick());
    timer_.Disarm();  // playback started
    Advance(600);
    EXPECT_FALSE(DeliverTick());
    EXPECT_TRUE(prompts_.empty());
    timer_.StopMeasuring();
    EXPECT_NEAR(MeasuredSeconds(), 700, 0.5);
}

TEST_F(Inactivity, PeriodsThatNeverArm) {
    for (int seconds : {0, -5}) {
        timer_.SetSeconds(seconds);
        timer_.StartMeasuring();
        timer_.Arm();
        EXPECT_FALSE(timer_.IsArmed()) << seconds;
        Advance(100000);
        EXPECT_FALSE(DeliverTick()) << seconds;
        timer_.StopMeasuring();
        EXPECT_NEAR(MeasuredSeconds(), 100000, 0.5) << seconds;  // the absence counts
    }
    EXPECT_TRUE(prompts_.empty());
    timer_.SetSeconds(INT_MAX);
    EXPECT_EQ(timer_.PeriodMilliseconds(), 0x7FFFFFFFu);
    timer_.Arm();  // not measuring
    EXPECT_FALSE(timer_.IsArmed());
}

TEST_F(Inactivity, DisarmDuringThePromptHolds) {
    timer_.SetSeconds(30);
    timer_.StartMeasuring();
    timer_.Arm();
    onPrompt_ = [this] { timer_.Disarm(); };
    Advance(30);
    EXPECT_TRUE(DeliverTick());
    EXPECT_FALSE(timer_.IsArmed());
    Advance(3600);
    EXPECT_FALSE(DeliverTick());
    EXPECT_EQ(prompts_.size(), 1u);
    // A tick queued while the prompt is open does not prompt twice.
    onPrompt_ = [this] { timer_.OnTimer(InactivityTimer::kTimerId); };
    timer_.Arm();
    Advance(30);
    EXPECT_TRUE(DeliverTick());
    EXPECT_EQ(prompts_.size(), 2u);
}

}  // namespace
