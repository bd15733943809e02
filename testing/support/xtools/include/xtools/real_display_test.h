#pragma once
// The fixture the display tests driven by real input share: a test is skipped without a display
// or without xdotool, and the display driver runs while it runs. A derived fixture goes on with
// its own set-up only when Ready(), and destroys its windows before calling TearDown() here.
#include <gtest/gtest.h>

#include <cstdlib>

#include "testsupport/temp_root.h"
#include "ui_platform.h"

namespace xtools {

class RealDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        if (testsupport::FindProgram("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
        ASSERT_TRUE(platform::StartDisplayDriver());
        started_ = true;
    }
    void TearDown() override {
        if (started_) platform::StopDisplayDriver();
    }
    // Whether the display driver runs: false when the test was skipped or could not start it.
    bool Ready() const { return started_; }

private:
    bool started_ = false;
};

}  // namespace xtools
