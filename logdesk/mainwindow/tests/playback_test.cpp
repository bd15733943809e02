// The playback controller: the keys' calls of the control in every play state, the clamps at
// the range's ends, the replays at the range's end and the day's playback window.
#include <gtest/gtest.h>

#include <functional>

#include "fake_day_view.h"
#include "logdesk/mainwindow/DayViewPlayback.h"
#include "wintime.h"

namespace {

using logdesk::CDayViewPlayback;
using mainwindowtest::At;
using mainwindowtest::FakeDayView;

// The item runs 1000-1200 s into the day; start point 10 s, end point 5 s; window 0-86400.
struct Fixture {
    FakeDayView control;
    // The settings callback returns 10 s for the start-point name and 5 s for any other name,
    // which the cases use as the end point.
    CDayViewPlayback playback{&control,
                              [](const _bstr_t& name, int) {
                                  return std::u16string(static_cast<const char16_t*>(name)) == u"playback_startpoint_seconds" ? 10 : 5;
                              },
                              true};
    Fixture() {
        // Media from ten days back keeps the oldest media from cutting into kDay's window.
        control.earliestMedia = At(-86400 * 10);
        // Now is two days after kDay, local time (converted before the clock is replaced).
        SYSTEMTIME local{}, utc{};
        COleDateTime(2024, 3, 7, 0, 0, 0).GetAsSystemTime(local);
        // With a null time zone the local midnight is converted with the current zone, so the
        // replacement clock returns UTC, as the system clock does.
        TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc);
        FILETIME now{};
        SystemTimeToFileTime(&utc, &now);
        platform::SetClockForTesting([now] { return now; });
        // The window runs from kDay for one day and the current range is the item 1000-1200; Take
        // then drops these setup calls, so each test sees only its own.
        playback.SetDayWindow(mainwindowtest::kDay, 101, false, 0);
        playback.PlayItem(At(1000), At(1200), 101, false);
        control.Take();
    }
    // The replaced clock is global, so it is restored even when a check has failed.
    ~Fixture() { platform::ResetClockForTesting(); }
};

// Each PlayItem stops first; listening to the end starts 5 s before it (1200 - 5 = 1195),
// otherwise from is 0.
TEST(Playback, PlayItemPlaysFromTheStartUnlessListeningToTheEnd) {
    Fixture f;
    f.playback.PlayItem(At(1000), At(1200), 101, false);
    EXPECT_EQ(f.control.Take(), "Stop; Play 101 1000 1200 1 0");
    f.playback.PlayItem(At(1000), At(1200), 101, true);
    EXPECT_EQ(f.control.Take(), "Stop; Play 101 1000 1200 1 1195");
}

// The state numbers follow from the cases: 0 is the item, 1 after numpad -, 2 after Ctrl+numpad -,
// 3 after numpad + and 4 after Ctrl+numpad +. Moves are clamped to the range: at 1003 a step of
// -15 skips back only 3, and at 1190 a step of +15 skips only 10.
TEST(Playback, Keys) {
    struct Case {
        const char* name;
        std::function<void(CDayViewPlayback&)> before;  // brings the state about
        double point;
        std::function<void(CDayViewPlayback&)> key;
        const char* calls;
        int state;
    };
    auto none = [](CDayViewPlayback&) {};
    // The lead-in plays from the window start 0 up to 1000, starting at 1000 - 10 = 990, and past
    // the end plays to the window's end 86400. A move from the lead-in or the tail into the item
    // replays the item from the moved point (995 + 15 = 1010, 1205 - 15 = 1190), while 990 + 3 =
    // 993 is still before 1000 and only skips.
    const Case cases[] = {
        {"numpad 4, 3 s into the range, goes back 3", none, 1003, [](auto& p) { p.MovePlaybackPoint(-15); },
         "Pause; SkipBackward 3", 0},
        {"numpad 6 near the range's end stops at it", none, 1190, [](auto& p) { p.MovePlaybackPoint(15); },
         "Pause; SkipForward 10", 0},
        {"numpad 3 inside", none, 1100, [](auto& p) { p.MovePlaybackPoint(3); }, "Pause; SkipForward 3", 0},
        {"numpad - plays the lead-in", none, 1100, [](auto& p) { p.GoMinus(); }, "Stop; Play 101 0 1000 1 990", 1},
        {"numpad + plays past the end", none, 1100, [](auto& p) { p.GoPlus(); }, "Stop; Play 101 1000 86400 0 1200", 3},
        {"Ctrl+numpad +", none, 1100, [](auto& p) { p.GoCtrlPlus(); }, "Stop; Play 101 1000 86400 1 1195", 4},
        {"Ctrl+numpad -", none, 1100, [](auto& p) { p.GoCtrlMinus(); }, "Stop; Play 101 0 1200 1 990", 2},
        {"Ctrl+Home", none, 1100, [](auto& p) { p.GoToStart(); }, "Stop; Play 101 1000 1200 0 1000", 0},
        {"Ctrl+End", none, 1100, [](auto& p) { p.GoToEnd(); }, "Stop; Play 101 1000 1200 1 1195", 0},
        {"play at the range end after numpad + replays the range", [](auto& p) { p.GoPlus(); }, 86399.5,
         [](auto& p) { p.RestartPlay(); }, "Stop; Play 101 1000 86400 1 0", 3},
        {"play at the range end after numpad - plays the item", [](auto& p) { p.GoMinus(); }, 999.5,
         [](auto& p) { p.RestartPlay(); }, "Stop; Play 101 1000 1200 1 0", 0},
        {"play at the item's end inside it does nothing", none, 1200, [](auto& p) { p.RestartPlay(); }, "", 0},
        {"play elsewhere resumes", none, 1100, [](auto& p) { p.RestartPlay(); }, "Resume", 0},
        {"numpad 6 before the start steps into the item", [](auto& p) { p.GoMinus(); }, 995,
         [](auto& p) { p.MovePlaybackPoint(15); }, "Pause; Stop; Play 101 1000 1200 1 1010", 0},
        {"numpad 3 before the start, still before it, skips", [](auto& p) { p.GoMinus(); }, 990,
         [](auto& p) { p.MovePlaybackPoint(3); }, "Pause; SkipForward 3", 1},
        {"numpad 4 past the end steps back into the item", [](auto& p) { p.GoPlus(); }, 1205,
         [](auto& p) { p.MovePlaybackPoint(-15); }, "Pause; Stop; Play 101 1000 1200 1 1190", 0},
        {"pause past the end but inside the item narrows without playing", [](auto& p) { p.GoPlus(); }, 1100,
         [](auto& p) { p.PausePlay(); }, "Pause; Stop; Play 101 1000 1200 0 1100", 0},
        {"pause inside", none, 1100, [](auto& p) { p.PausePlay(); }, "Pause", 0},
    };
    // Each case gets a fresh fixture, and the calls made by `before` are discarded so that only
    // the key's calls are compared.
    for (const Case& c : cases) {
        Fixture f;
        c.before(f.playback);
        f.control.Take();
        f.control.point = At(c.point);
        c.key(f.playback);
        EXPECT_EQ(f.control.Take(), c.calls) << c.name;
        EXPECT_EQ(f.playback.State(), c.state) << c.name;
    }
}

TEST(Playback, DayWindow) {
    Fixture f;
    struct Case {
        const char* name;
        double dayStart;      // seconds after kDay
        double earliestMedia;
        bool useDatabase;
        int retentionHours;
        double windowStart, windowEnd;
    };
    // Now is two days after kDay.
    const Case cases[] = {
        {"past day after the oldest media", 0, -86400, false, 0, 0, 86400},
        {"today ends at now", 86400 * 1.5, -86400, false, 0, 86400 * 1.5, 86400 * 2},
        {"oldest media inside the day", 0, 3600, false, 0, 3600, 3600 + 86400},
        {"retention hours from now", 0, -86400, true, 24, 86400, 86400 * 2},
        {"retention without hours uses the media", 0, 7200, true, 0, 7200, 7200 + 86400},
    };
    // One fixture serves every case, each one resetting earliestMedia and the window. The window
    // starts at the latest of the day start, the oldest media and, with the database and nonzero
    // retention hours, now minus those hours; it ends a day later but never after now, so a day
    // start of 1.5 days ends at 2 days.
    for (const Case& c : cases) {
        f.control.earliestMedia = At(c.earliestMedia);
        f.playback.SetDayWindow(At(c.dayStart), 101, c.useDatabase, c.retentionHours);
        EXPECT_EQ(f.playback.WindowStart(), At(c.windowStart)) << c.name;
        EXPECT_EQ(f.playback.WindowEnd(), At(c.windowEnd)) << c.name;
    }
}

}  // namespace
