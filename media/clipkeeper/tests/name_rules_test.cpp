// The saver's duration and name rules.
#include <gtest/gtest.h>

#include "../name_rules.h"

namespace {

using namespace clipkeeper;

// Dates are day numbers whose fraction is the time of day, so one second is 1/86400 of a day.
constexpr double kSecond = 1.0 / 86400;

TEST(NameRules, SaveAsDurationRoundsHalfAwayFromZeroAlongTheTimeLine) {
    struct Case {
        double start, seconds;
        LONG expected;
    } cases[] = {
        {46000.25, 59.6, 60}, {46000.25, 59.4, 59}, {46000.25, -10, -10}, {46000.25, 0.3, 0},
        {46000.25, 3600, 3600}, {46000.25, -59.6, -60},
        // Before 1899-12-30 the fraction counts forward: -1.25 is 6 hours after -1.0.
        {-1.0, 0, 0},
    };
    // SecondsBetween rounds to the nearest whole second, with halves going away from zero. So 59.6
    // gives 60, 59.4 gives 59, 0.3 gives 0 and -59.6 gives -60.
    for (const auto& c : cases)
        EXPECT_EQ(SecondsBetween(c.start, c.start + c.seconds * kSecond), c.expected) << c.seconds;
    // Both dates fall on the day before the epoch, where the .25 counts forward. The span is
    // therefore 6 hours, or 21600 seconds.
    EXPECT_EQ(SecondsBetween(-1.0, -1.25), 6 * 3600);
    // A NaN end, or an end 1e12 days away, gives 0 rather than an overflowing count.
    EXPECT_EQ(SecondsBetween(0.0, std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(SecondsBetween(0.0, 1e12), 0);
}

// StillsName keeps a .jpg ending in any case and otherwise appends .jpg. AllName replaces the
// extension with .all. PcmName gives .wav, except that a .wav name in any case gets _pcm inserted
// before the extension.
TEST(NameRules, StillsAllAndPcmNames) {
    struct Case {
        std::u16string given, stills, all, pcm;
    } cases[] = {
        {u"a.jpg", u"a.jpg", u"a.all", u"a.wav"},
        {u"a.JPG", u"a.JPG", u"a.all", u"a.wav"},
        {u"a.png", u"a.png.jpg", u"a.all", u"a.wav"},
        {u"a.avi", u"a.avi.jpg", u"a.all", u"a.wav"},
        {u"clip", u"clip.jpg", u"clip.all", u"clip.wav"},
        {u"a.WAV", u"a.WAV.jpg", u"a.all", u"a_pcm.wav"},
        {u"a.gsm", u"a.gsm.jpg", u"a.all", u"a.wav"},
        {u"noext", u"noext.jpg", u"noext.all", u"noext.wav"},
        {u".jpg", u".jpg", u".all", u".wav"},
        {u"", u".jpg", u".all", u".wav"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StillsName(c.given), c.stills);
        EXPECT_EQ(AllName(c.given), c.all);
        EXPECT_EQ(PcmName(c.given), c.pcm);
    }
}

TEST(NameRules, UntrustedNamesStayInsideTheSaveFolder) {
    struct Case {
        std::u16string given;
        std::optional<std::u16string> resolved;
    } cases[] = {
        {u"a.wav", u"/save/a.wav"},
        {u"day/a.wav", u"/save/day/a.wav"},
        {u"day\\a.wav", u"/save/day/a.wav"},
        {u"./day/../a.wav", u"/save/a.wav"},
        {u"../a.wav", std::nullopt},
        {u"day/../../a.wav", std::nullopt},
        {u"..\\a.wav", std::nullopt},
        {u"/etc/a.wav", std::nullopt},
        {u"\\a.wav", std::nullopt},
        {u"C:\\a.wav", std::nullopt},
        {u"~/a.wav", std::nullopt},
        {u"", std::nullopt},
        {u"day/..", std::nullopt},
        {std::u16string(u"a\0b.wav", 7), std::nullopt},
    };
    // ConfinedName joins the name under the root, treating backslash as a separator and folding
    // "." and "..". It returns nullopt for a name that escapes the root, is absolute, has a drive
    // or tilde, is empty, resolves to the root itself, or holds a NUL.
    for (const auto& c : cases) EXPECT_EQ(ConfinedName(u"/save", c.given), c.resolved);
}

}  // namespace
