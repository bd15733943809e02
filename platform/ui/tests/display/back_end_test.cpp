// The driver reaches the display the environment names through that display's own window system,
// and a display it cannot open is said so, never shown through some other back-end unseen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ui_platform.h"
#include "wineventlog.h"
#include "x_tools.h"

namespace {

TEST(DisplayBackEnd, AnXDisplayIsShownThroughX11) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_TRUE(platform::StartDisplayDriver());
    EXPECT_EQ(platform::DisplayBackEnd(), "x11");
    EXPECT_FALSE(platform::DisplayUnavailable());
    platform::StopDisplayDriver();
    EXPECT_EQ(platform::DisplayBackEnd(), "");
}

struct Unopened {
    const char* name;
    const char* variable;  // the only display variable set
    std::string display;
    const char* says;      // the start of what the driver says
    const char* reason;    // SDL's own reason
};

void PrintTo(const Unopened& c, std::ostream* out) { *out << c.name; }

class UnopenedDisplay : public testing::TestWithParam<Unopened> {};

TEST_P(UnopenedDisplay, IsReportedAndNothingIsShown) {
    const Unopened& c = GetParam();
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SONITRAK_HEADLESS");
    setenv(c.variable, c.display.c_str(), 1);
    platform::SetApplicationName(u"Probe");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform::StartDisplayDriver());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(platform::DisplayUnavailable());
    EXPECT_EQ(platform::DisplayBackEnd(), "");

    const std::string expected = std::string(c.says) + " \"" + c.display + "\" (" + c.reason + "): the windows of Probe cannot be shown.";
    EXPECT_NE(said.find("Probe: " + expected), std::string::npos) << said;
    const auto records = platform::ReadEventLog();
    ASSERT_FALSE(records.empty());
    const auto& record = records.back();
    EXPECT_EQ(record.type, EVENTLOG_ERROR_TYPE);
    EXPECT_EQ(record.source, "Probe");
    ASSERT_EQ(record.strings.size(), 1u);
    EXPECT_EQ(record.strings[0].rfind(expected, 0), 0u) << record.strings[0];

    // Told to run headless, the same environment is not a failure.
    setenv("SONITRAK_HEADLESS", "1", 1);
    EXPECT_FALSE(platform::StartDisplayDriver());
    EXPECT_FALSE(platform::DisplayUnavailable());
}

INSTANTIATE_TEST_SUITE_P(
    Displays, UnopenedDisplay,
    testing::Values(Unopened{"X", "DISPLAY", xtools::AbsentXDisplay(), "Cannot open the X display", "x11 not available"},
                    Unopened{"Wayland", "WAYLAND_DISPLAY", "sonitrak-absent-wayland", "Cannot open the Wayland display",
                             "wayland not available"}),
    [](const testing::TestParamInfo<Unopened>& info) { return std::string(info.param.name); });

}  // namespace
