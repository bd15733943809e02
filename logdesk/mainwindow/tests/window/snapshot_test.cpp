// PNG snapshots at template size: the main window on a seeded day with an item hovered, the
// about box, the item-identifier prompt and the wait box.
#include <cairo.h>

#include "dayview/dayview.h"
#include "logdesk/dialogs/WaitDlg.h"
#include "logdesk/mainwindow/AboutDlg.h"
#include "testsupport/temp_root.h"
#include "ui_platform.h"
#include "logdesk/dialogs/SmallPrompts.h"
#include "snapshot_folder.h"
#include "titling_fixture.h"
#include "window_fixture.h"

namespace windowtest {
namespace {

// Snapshots the window and checks the picture is what the display shows and has the window's size.
void ExpectSnapshot(HWND window, const std::filesystem::path& file) {
    // CheckedSnapshotPng returns an empty string when the picture was written and the error text
    // otherwise. ASSERT leaves only this helper, so a failed snapshot skips the size check instead
    // of reading a missing file.
    ASSERT_EQ(platform::CheckedSnapshotPng(window, file), "") << file;
    RECT rect{};
    GetWindowRect(window, &rect);
    // PngSize reports (0, 0) for a file it cannot read, so an unreadable picture fails here too.
    // GetWindowRect includes the frame, so the PNG must cover the whole window and not only its
    // client area.
    EXPECT_EQ(PngSize(file), std::make_pair(static_cast<int>(rect.right - rect.left), static_cast<int>(rect.bottom - rect.top)))
        << file;
}

class Snapshots : public WindowTest {};

TEST_F(Snapshots, MainWindowAndDialogs) {
    const SnapshotFolder snapshots("logdesk-snapshots");
    const std::filesystem::path& folder = snapshots.path();

    CLogdeskDlg window;
    const COleDateTime now = COleDateTime::GetCurrentTime();
    // Midnight of yesterday: at 14:30 on the 10th this gives 00:00 on the 9th. The oldest media is
    // then set ten days earlier, so the shown day is not before it.
    const COleDateTime day = COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0) - COleDateTimeSpan(1.0);
    Run(window, {[&] {
                     Control(window)->SetOldestMedia(0, day - COleDateTimeSpan(10.0));
                     CDateTimeCtrl date;
                     // The wrapper only borrows the dialog's date control, and its handle is
                     // cleared after SetTime so the wrapper's destructor leaves the control alone.
                     date.m_hWnd = GetDlgItem(window.m_hWnd, IDC_VIEW_DATE);
                     date.SetTime(day);
                     date.m_hWnd = nullptr;
                     window.SendMessage(WM_COMMAND, IDC_GOTHERE);
                 },
                 [&] {
                     const auto& rows = window.DayList()->Rows();
                     // rows[2] is hovered, so at least three rows are needed; the check asks for
                     // four or more.
                     ASSERT_GT(rows.size(), 3u);
                     const auto& item = rows[2];
                     // COleDateTimeSpan counts days, so 5.0 / 86400 puts the pointer five seconds
                     // past the item's start.
                     FireMouse(window, dayview::kEventPositionChanged, item.start + COleDateTimeSpan(5.0 / 86400), item.start,
                               item.end, item.sonitrak_id, item.segment_type_id, item.title_id);
                     ExpectSnapshot(window.m_hWnd, folder / "main_window.png");
                     // The wait box is shown only for its picture and hidden again before the
                     // window closes.
                     ShowWindow(window.WaitBox()->m_hWnd, SW_SHOW);
                     ExpectSnapshot(window.WaitBox()->m_hWnd, folder / "wait_box.png");
                     ShowWindow(window.WaitBox()->m_hWnd, SW_HIDE);
                     Close(window);
                 }});

    CAboutDlg about;
    // DoModal blocks, so the snapshot is queued before it and runs once the modal loop is idle
    // with the dialog on screen. EndDialog then makes DoModal return.
    platform::RunWhenIdle([&] {
        ExpectSnapshot(about.m_hWnd, folder / "about.png");
        about.EndDialog(IDOK);
    });
    about.DoModal();

    CStidReviewDlg prompt;
    platform::RunWhenIdle([&] {
        ExpectSnapshot(prompt.m_hWnd, folder / "stid_prompt.png");
        prompt.EndDialog(IDCANCEL);
    });
    prompt.DoModal();
}

class TitlingSnapshot : public TitlingTest {};

TEST_F(TitlingSnapshot, MainWindowWithASplitPendingAndThePickListOpen) {
    const SnapshotFolder snapshots("logdesk-snapshots");
    const std::filesystem::path& folder = snapshots.path();
    CLogdeskDlg window;
    Run(window, {[&] {
        ShowDay(window);
        // The handler is registered before the right click that opens the music pick list. It runs
        // while the dialog is open, so both pictures show the pending split together.
        music->WhenDialogOpens([&](HWND dialog) {
            Control(window)->SetPlaybackPoint(At(360).m_dt);
            AnswerListenOrSplit(IDC_SPLIT);
            window.SendMessage(WM_APP + 10);
            // The moved end must be recorded before the snapshot, or the picture would not show a
            // split pending.
            EXPECT_TRUE(window.CurrentAirplay().endMoved);
            ExpectSnapshot(window.m_hWnd, folder / "main_window_split_pending.png");
            ExpectSnapshot(dialog, folder / "scripted_picklist.png");
            music->EndOpenDialog();
        });
        // The right click opens the pick list and runs the handler above; the window is closed
        // after it returns.
        RightClick(window, 400);
        Close(window);
    }});
}

}  // namespace
}  // namespace windowtest
