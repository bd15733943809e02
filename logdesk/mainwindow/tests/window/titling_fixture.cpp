/*
 * Sets up a test day on station 101 in the back-end database and drives the day view much as a
 * user would. SetUp rewrites the day's airplays through ResetDay and then fills the pick-list
 * peers' fields for titles 1, 2, 4 and 5. At turns seconds after 10:00 on Day into dates, and both
 * the stored rows and the clicks use it. Prompts are answered by callbacks queued with RunWhenIdle
 * before the message that opens them, because the modal prompt runs inside that message. Sent and
 * Member read back what the back end received.
 */
#include "titling_fixture.h"

#include "dayview/dayview.h"
#include "logdesk/dialogs/SmallPrompts.h"
#include "ui_platform.h"
#include "utf.h"

namespace windowtest {

void TitlingTest::SetUp() {
    WindowTest::SetUp();
    if (IsSkipped()) return;
    ResetDay();
    // Titles below 4 go to the music peer and the rest to the spot peer, each with fields such as
    // "Name 4", "Second" and "Third".
    for (int title : {1, 2, 4, 5}) {
        const auto id = static_cast<LONG>(title);
        (title < 4 ? music : spot)->SetFields(id, {u"Name " + platform::Utf8ToUtf16(std::to_string(title)), u"Second", u"Third"});
    }
}

void TitlingTest::ResetDay() {
    // The zero-padded, fixed-width format makes the stored strings sort as the times do, so the
    // range comparison in the DELETE is correct.
    const auto stored = [](const COleDateTime& t) { return platform::Utf16ToUtf8(t.Format("%Y-%m-%d %H:%M:%S")); };
    // Clears only station 101's hour from At(0) to At(3600), so rerunning ResetDay between cases
    // does not leave earlier rows, since AddAirplay inserts airplays without replacing.
    backend_->Db().Execute("DELETE FROM airplays WHERE station_id = 101 AND start_time >= ? AND start_time < ?",
                           {backend::Text(stored(At(0))), backend::Text(stored(At(3600)))});
    AddAirplay(9001, 1, 1, 0, 180);
    AddAirplay(9002, 17, 4, 210, 240);
    AddAirplay(9003, 17, 5, 240, 300);
    AddAirplay(9004, 1, 2, 300, 480);
    AddAirplay(9005, 10, 0, 570, 770);
}

COleDateTime TitlingTest::Day() {
    const COleDateTime now = COleDateTime::GetCurrentTime();
    // Midnight today less five days, so the test day is always in the past.
    return COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0) - COleDateTimeSpan(5.0);
}

// Adds 10 hours plus the seconds as a fraction of a day; for example, At(210) is 36210/86400 of a
// day after Day, which is 10:03:30.
COleDateTime TitlingTest::At(double seconds) { return Day() + COleDateTimeSpan((10 * 3600 + seconds) / 86400.0); }

void TitlingTest::AddAirplay(int stid, int segmentType, int titleId, int from, int to) {
    const auto stored = [](const COleDateTime& t) { return platform::Utf16ToUtf8(t.Format("%Y-%m-%d %H:%M:%S")); };
    // INSERT OR REPLACE lets the same identifier be added again on every reset without a conflict;
    // the item is stored as reviewed.
    backend_->Db().Execute("INSERT OR REPLACE INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id, reviewed) VALUES(?, ?, ?, 1)",
                           {backend::Int(stid), backend::Int(segmentType), backend::Int(titleId)});
    backend_->Db().Execute("INSERT INTO airplays VALUES(101, ?, ?, ?, ?, ?, 1)",
                           {backend::Text(stored(At(from))), backend::Text(stored(At(to))), backend::Int(stid),
                            backend::Int(segmentType), backend::Int(titleId)});
}

void TitlingTest::SetParameter(const char* name, int id, const char* value) {
    // Deleting first leaves one row for the name and id, whatever was there before.
    backend_->Db().Execute("DELETE FROM admin_parameters WHERE name = ? AND id = ?", {backend::Text(name), backend::Int(id)});
    backend_->Db().Execute("INSERT INTO admin_parameters(name, id, parameter_value) VALUES(?, ?, ?)",
                           {backend::Text(name), backend::Int(id), backend::Text(value)});
}

void TitlingTest::ShowDay(CLogdeskDlg& window) {
    // Sets the oldest media date ten days before the day, so the day lies after it.
    Control(window)->SetOldestMedia(0, Day() - COleDateTimeSpan(10.0));
    CDateTimeCtrl date;
    date.m_hWnd = GetDlgItem(window.m_hWnd, IDC_VIEW_DATE);
    date.SetTime(Day());
    date.m_hWnd = nullptr;
    // The day starts at its earliest airplay.
    answers.push_back(IDYES);
    window.SendMessage(WM_COMMAND, IDC_GOTHERE);
    // Clears the answers and boxes so that a test sees only the prompts that follow.
    answers.clear();
    boxes.clear();
}

void TitlingTest::RightClick(CLogdeskDlg& window, double seconds) {
    const COleDateTime point = At(seconds);
    for (const auto& row : window.DayList()->Rows()) {
        // Rows are half-open, from start up to but not including end; for example, At(190) falls
        // in the gap from 180 to 210, and At(210) falls in 9002.
        if (point < row.start || !(point < row.end)) continue;
        FireMouse(window, dayview::kEventRightClick, point.m_dt, row.start.m_dt, row.end.m_dt, row.sonitrak_id,
                  row.segment_type_id, row.title_id);
        return;
    }
    ADD_FAILURE() << "no row of the day list at " << seconds << " s";
}

void TitlingTest::AnswerListenOrSplit(int button) {
    // Runs once the prompt's modal loop goes idle, so it must be queued before the message that
    // opens the prompt.
    platform::RunWhenIdle([button] {
        HWND prompt = GetActiveWindow();
        ::SendMessageW(prompt, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(prompt, button)));
    });
}

void TitlingTest::CutEndAt(CLogdeskDlg& window, double seconds) {
    Control(window)->SetPlaybackPoint(At(seconds).m_dt);
    // The answer is queued before the Alt+End message because that message returns only after the
    // prompt it opens has closed.
    AnswerListenOrSplit(IDC_SPLIT);
    window.SendMessage(WM_APP + 10);
}

void TitlingTest::AnswerPrompt(int edit, const char16_t* text, int button) {
    // The text is captured as a pointer, so it must stay alive until the prompt opens.
    platform::RunWhenIdle([edit, text, button] {
        HWND prompt = GetActiveWindow();
        ::SetDlgItemTextW(prompt, edit, text);
        ::SendMessageW(prompt, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(prompt, button)));
    });
}

std::string TitlingTest::Sent(std::initializer_list<const char*> names) {
    std::string out;
    // Follows the order in which the operations were received, not the order of names, and keeps
    // every repeat, so an operation received twice appears twice.
    for (const auto& operation : Operations())
        for (const char* name : names)
            if (operation == name) out += (out.empty() ? "" : " ") + operation;
    return out;
}

std::string TitlingTest::Member(const std::string& operation, const std::string& member) {
    return backend_->LastRequestMember(operation, member);
}

}  // namespace windowtest
