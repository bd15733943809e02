// View Day, the record box, the mouse events and the playback keys, against the back-end and
// the day-view control.
#include <cstdio>
#include <optional>

#include "dayview/dayview.h"
#include "ui_platform.h"
#include "utf.h"
#include "window_fixture.h"

namespace windowtest {
namespace {

// The current date with its clock set to midnight.
COleDateTime Today() {
    const COleDateTime now = COleDateTime::GetCurrentTime();
    return COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
}

// Formats a time as the control's call log writes it, with the milliseconds always ".000".
std::string CallTime(const COleDateTime& time) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.000", time.GetYear(), time.GetMonth(), time.GetDay(),
                  time.GetHour(), time.GetMinute(), time.GetSecond());
    return text;
}

class DayView : public WindowTest {
public:
    // Oldest media well before the seeded days, so View Day asks nothing.
    void OldMedia(CLogdeskDlg& window, double daysBack = 10) {
        // Setting the oldest media well before the requested day keeps the oldest-media prompt
        // from appearing.
        Control(window)->SetOldestMedia(0, Today() - COleDateTimeSpan(daysBack));
    }
    // The first airplay of station 101, as the seed wrote it (local wall-clock time).
    COleDateTime ParseFirst() {
        const auto first = backend_->Db().Query("SELECT MIN(start_time) FROM airplays WHERE station_id = 101");
        // A NULL minimum parses from an empty string.
        return logdesk::ParseXsdDateTime(first.rows.at(0).at(0).value_or("").c_str());
    }
    // Sets the pickers to the day and presses View Day (the default button) by key.
    void ViewDay(CLogdeskDlg& window, const COleDateTime& day) {
        // Attaches a temporary wrapper to the date picker, sets the day, then detaches it by
        // clearing m_hWnd before the wrapper is destroyed.
        CDateTimeCtrl date;
        date.m_hWnd = GetDlgItem(window.m_hWnd, IDC_VIEW_DATE);
        date.SetTime(day);
        date.m_hWnd = nullptr;
        // Focus goes to View Day before Return is pressed, so the press takes the keyboard path.
        SetFocus(GetDlgItem(window.m_hWnd, IDC_GOTHERE));
        platform::PressKey(VK_RETURN);
    }
};

TEST_F(DayView, TheDayListIsThePeersAirplaysWithTheGapsBetween) {
    CLogdeskDlg window;
    const COleDateTime yesterday = Today() - COleDateTimeSpan(1.0);
    Run(window, {[&] {
                     OldMedia(window);
                     ViewDay(window, yesterday);
                 },
                 [&] {
                     EXPECT_TRUE(boxes.empty()) << platform::Utf16ToUtf8(boxes.empty() ? u"" : boxes[0].text);
                     EXPECT_EQ(window.ViewMode(), 1);
                     const auto& rows = window.DayList()->Rows();
                     ASSERT_FALSE(rows.empty());
                     // Every stretch of the day is covered once: the gaps fill what the airplays leave.
                     EXPECT_EQ(rows.front().start, yesterday);
                     EXPECT_EQ(rows.back().end, Today());
                     int items = 0, gaps = 0;
                     for (std::size_t i = 0; i < rows.size(); ++i) {
                         if (i > 0) {
                             EXPECT_EQ(rows[i].start, rows[i - 1].end) << i;
                         }
                         (rows[i].sonitrak_id == 0 ? gaps : items)++;
                     }
                     // Reads the same window from the seed, with both ends formatted as the
                     // database stores them.
                     const auto airplays = backend_->Db().Query(
                         "SELECT sonitrak_id FROM airplays WHERE station_id = 101 AND start_time >= ? AND start_time < ? "
                         "ORDER BY start_time",
                         {backend::Text(platform::Utf16ToUtf8(yesterday.Format("%Y-%m-%d %H:%M:%S"))),
                          backend::Text(platform::Utf16ToUtf8(Today().Format("%Y-%m-%d %H:%M:%S")))});
                     EXPECT_EQ(items, static_cast<int>(airplays.rows.size()));
                     int next = 0;
                     for (const auto& row : rows) {
                         // next < items stops the walk from reading past the query's rows if the
                         // counts differ.
                         if (row.sonitrak_id != 0 && next < items) {
                             EXPECT_EQ(row.sonitrak_id, std::stoi(*airplays.rows[next++][0]));
                         }
                     }
                     EXPECT_GT(gaps, 2);
                     // The playback window asks for the oldest media between the day and the reload.
                     EXPECT_NE(ControlCalls(window).find("SetDayStart(" + CallTime(yesterday) +
                                                         ")\nSetStationID(101)\nGetEarliestMedia(101)\nReload()\n"),
                               std::string::npos);
                     Close(window);
                 }});
}

TEST_F(DayView, EarliestAirplayIsExactlyTheFirstAirplay) {
    CLogdeskDlg window;
    const COleDateTime first = ParseFirst();
    Run(window, {[&] {
                     OldMedia(window);
                     answers = {IDYES};
                     // Five days back is before the station's first airplay, so the prompt
                     // appears, and Yes moves the start to that airplay.
                     ViewDay(window, Today() - COleDateTimeSpan(5.0));
                 },
                 [&] {
                     ASSERT_EQ(boxes.size(), 1u);
                     EXPECT_EQ(boxes[0].text, u"The earliest Airplay for this station is at " + first.Format() +
                                                  u".\r\nStart at earliest Airplay? If no, entered time will be used.");
                     // Masking with 0xFF keeps the button and icon bits, so the box must be
                     // Yes/No/Cancel with a question icon.
                     EXPECT_EQ(boxes[0].type & 0xFF, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
                     EXPECT_EQ(COleDateTime(window.DayView().GetDayStart()), first);
                     Close(window);
                 }});
}

TEST_F(DayView, BusyMarkBeepsAndCancelLeavesTheDayAlone) {
    CLogdeskDlg window;
    std::optional<logdesk::BusyMark::Hold> running;  // another action's hold
    int beeps = 0;
    // Counts beeps through the platform hook, which is cleared after the run so no later test
    // keeps the counter.
    platform::SetBeepHook([&](UINT) { ++beeps; });
    Run(window, {[&] {
                     OldMedia(window);
                     ControlCalls(window);
                     ClearRequests();
                     running.emplace(window.BusyMark());
                     ViewDay(window, Today() - COleDateTimeSpan(1.0));
                 },
                 [&] {
                     // The held mark makes View Day beep once and send nothing while the window
                     // stays busy.
                     EXPECT_EQ(beeps, 1);
                     EXPECT_TRUE(Operations().empty());
                     EXPECT_TRUE(window.IsBusy());
                     running.reset();
                     answers = {IDCANCEL};
                     ViewDay(window, Today() - COleDateTimeSpan(5.0));  // asks about the earliest airplay
                 },
                 [&] {
                     EXPECT_EQ(boxes.size(), 1u);
                     // Cancel on the earliest-airplay prompt reloads nothing and leaves view mode
                     // 0.
                     EXPECT_EQ(ControlCalls(window).find("Reload"), std::string::npos);
                     EXPECT_FALSE(window.IsBusy());
                     EXPECT_EQ(window.ViewMode(), 0);
                     Close(window);
                 }});
    platform::SetBeepHook(nullptr);
}

TEST_F(DayView, AFailedDayListIsSaid) {
    CLogdeskDlg window;
    Run(window, {[&] {
                     OldMedia(window);
                     // The window's own requests now go to a port nothing listens on; the control
                     // keeps the site it was given.
                     logdesk::EstablishSession(_bstr_t(u"http://127.0.0.1:1"), _bstr_t(u"reviewer"), _bstr_t(u"demo-password"));
                     ViewDay(window, Today() - COleDateTimeSpan(1.0));
                 },
                 [&] {
                     ASSERT_EQ(boxes.size(), 2u);
                     EXPECT_EQ(boxes[0].text, u"Unknown error");  // the earliest start time
                     EXPECT_EQ(boxes[1].caption, u"View Day");
                     // The failure box names the request and the endpoint it tried.
                     EXPECT_EQ(boxes[1].text.rfind(u"get_airplay_with_titles2 failed; gsoap error ", 0), 0u);
                     EXPECT_NE(boxes[1].text.find(u" Endpoint: http://127.0.0.1:1/Sonitrak_DB_WS/Service1.asmx"),
                               std::u16string::npos);
                     EXPECT_TRUE(window.DayList()->Rows().empty());
                     EXPECT_EQ(window.ViewMode(), 1);
                     Close(window);
                 }});
}

// Drives CheckViewDayStart directly. Case "media first, between, Yes": requested 2.5, earliest
// airplay 3, oldest media 2. The earliest-airplay prompt appears, Yes moves the start to 3 with
// result true, No keeps 2.5, and Cancel returns false.
TEST_F(DayView, ViewDayPrompts) {
    // Times as days from a fixed day; -1 for an invalid earliest airplay.
    struct Case {
        const char* name;
        double requested, earliest, oldest;
        int answer;
        const char16_t* prompt;  // the start of the prompt; null for none
        bool result;
        double after;
    };
    // In "before both, No" the request at 1 falls before the earliest airplay (2) and the oldest
    // media (4). The airplay prompt appears, No declines it, and the start still moves up to the
    // oldest media at 4.
    const Case cases[] = {
        {"no earliest, before media, OK", 0, -1, 2, IDOK, u"The oldest media available for this station is for ", true, 2},
        {"no earliest, before media, Cancel", 0, -1, 2, IDCANCEL, u"The oldest media", true, 0},
        {"media first, before media, OK", 0, 3, 2, IDOK, u"The oldest media available for this station is for ", true, 2},
        {"media first, between, Yes", 2.5, 3, 2, IDYES, u"The earliest Airplay for this station is at ", true, 3},
        {"media first, between, No", 2.5, 3, 2, IDNO, u"The earliest Airplay", true, 2.5},
        {"media first, between, Cancel", 2.5, 3, 2, IDCANCEL, u"The earliest Airplay", false, 2.5},
        {"media later, after earliest, Yes", 3, 2, 4, IDYES, u"The oldest media available for this station is ", true, 3},
        {"media later, after earliest, No", 3, 2, 4, IDNO, u"The oldest media available for this station is ", true, 4},
        {"media later, after earliest, Cancel", 3, 2, 4, IDCANCEL, u"The oldest media", false, 3},
        {"before both, Yes", 1, 2, 4, IDYES, u"The earliest Airplay for this station is at ", true, 2},
        {"before both, No", 1, 2, 4, IDNO, u"The earliest Airplay", true, 4},
        {"before both, Cancel", 1, 2, 4, IDCANCEL, u"The earliest Airplay", false, 1},
        {"inside everything", 5, 2, 1, IDOK, nullptr, true, 5},
    };
    const COleDateTime base(2024, 3, 1, 0, 0, 0);
    CLogdeskDlg window;
    Run(window, {[&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            boxes.clear();
            answers = {c.answer};
            COleDateTime requested = base + COleDateTimeSpan(c.requested);
            // A missing earliest airplay is built as a valid time and then marked invalid.
            COleDateTime earliest = base + COleDateTimeSpan(c.earliest < 0 ? 0 : c.earliest);
            if (c.earliest < 0) earliest.SetStatus(COleDateTime::invalid);
            // The start is rewritten in place, so the expected day is read back from requested
            // after the call.
            EXPECT_EQ(window.CheckViewDayStart(requested, earliest, base + COleDateTimeSpan(c.oldest)), c.result);
            EXPECT_EQ(requested, base + COleDateTimeSpan(c.after));
            if (c.prompt) {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].text.rfind(c.prompt, 0), 0u) << platform::Utf16ToUtf8(boxes[0].text);
            } else {
                EXPECT_TRUE(boxes.empty());
            }
        }
        // The end: after the last airplay the last 24 hours are offered.
        for (const auto& [answer, result, after] : {std::tuple{IDYES, true, 4.0}, std::tuple{IDNO, true, 6.0},
                                                   std::tuple{IDCANCEL, false, 6.0}}) {
            answers = {answer};
            boxes.clear();
            COleDateTime requested = base + COleDateTimeSpan(6.0);
            EXPECT_EQ(window.CheckViewDayEnd(requested, base + COleDateTimeSpan(5.0)), result);
            EXPECT_EQ(requested, base + COleDateTimeSpan(after));
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, u"The last Airplay for this station is at " + (base + COleDateTimeSpan(5.0)).Format() +
                                         u".\r\nLast 24 Hours of AirPlay? If no, entered time will be used.");
        }
        boxes.clear();
        COleDateTime requested = base;
        // A request before the last airplay needs no prompt and is accepted.
        EXPECT_TRUE(window.CheckViewDayEnd(requested, base + COleDateTimeSpan(5.0)));
        EXPECT_TRUE(boxes.empty());
        Close(window);
    }});
}

}  // namespace
}  // namespace windowtest
