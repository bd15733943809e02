// One action at a time under a busy mark: the mark is given back however the action ends, and an
// action asked for while another holds it only beeps and leaves the mark to its holder.
#include <gtest/gtest.h>

#include <stdexcept>

#include "logdesk/dialogs/HeldCommands.h"
#include "ui_platform.h"

namespace {

class BusyMarkTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetBeepHook([this](UINT) { ++beeps; });
    }
    void TearDown() override { platform::SetBeepHook(nullptr); }

    logdesk::BusyMark busy;
    int beeps = 0;
};

TEST_F(BusyMarkTest, AnActionHoldsTheMarkForItsLengthAndASecondOneOnlyBeeps) {
    bool acting = false;
    bool innerRan = false;
    EXPECT_TRUE(logdesk::OneAtATime(busy, [&] {
        EXPECT_TRUE(busy);
        // Asked for inside the first (from a dialog of its, say): refused, the mark still held.
        logdesk::OneAtATime(busy, acting, [&] { innerRan = true; });
        EXPECT_TRUE(busy);
        EXPECT_FALSE(acting);
    }));
    EXPECT_FALSE(innerRan);
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(busy);

    // A dialog's action marks itself too, for as long.
    logdesk::OneAtATime(busy, acting, [&] {
        EXPECT_TRUE(busy);
        EXPECT_TRUE(acting);
    });
    EXPECT_FALSE(busy);
    EXPECT_FALSE(acting);
}

TEST_F(BusyMarkTest, AnActionEndedByAnExceptionGivesTheMarkBack) {
    bool acting = false;
    EXPECT_THROW(logdesk::OneAtATime(busy, acting, [] { throw std::runtime_error("refused"); }), std::runtime_error);
    EXPECT_FALSE(busy);
    EXPECT_FALSE(acting);
    // A hold made while the mark was held gives nothing back when it goes.
    {
        const logdesk::BusyMark::Hold first(busy);
        {
            const logdesk::BusyMark::Hold second(busy);
            EXPECT_FALSE(second);
        }
        EXPECT_TRUE(busy);
    }
    EXPECT_FALSE(busy);
    EXPECT_EQ(beeps, 0);
}

}  // namespace
