// Audit from the day opens the current item's airplay list for editing; a change made there (a
// removal here) has the day read again, and closing it unchanged reads nothing.
#include <algorithm>

#include "dayview/dayview.h"
#include "list_cells.h"
#include "logdesk/dialogs/AirPlayListDialog.h"
#include "titling_fixture.h"
#include "ui_platform.h"

namespace windowtest {
namespace {

using AuditReload = TitlingTest;

TEST_F(AuditReload, ARemovalInTheAirplayListReadsTheDayAgain) {
    CLogdeskDlg window;
    struct Seen {
        bool editable = false;
        std::string sent;
        bool itemListed = true;
    } unchanged, removed;
    const auto audit = [&](bool remove, Seen& seen) {
        platform::RunWhenIdle([&seen, remove] {
            HWND list = GetActiveWindow();
            seen.editable = IsWindowVisible(GetDlgItem(list, IDC_REMOVE_AIRPLAY)) != FALSE;
            if (remove) {
                listcells::ClickCell(GetDlgItem(list, IDC_AIRPLAY_ROWS), 0, 0);
                SendMessageW(GetDlgItem(list, IDC_REMOVE_AIRPLAY), BM_CLICK, 0, 0);  // asked, answered OK
            }
            PostMessageW(list, WM_CLOSE, 0, 0);
        });
        ClearRequests();
        Command(window, IDC_AUDIT);
        seen.sent = Sent({"DeleteAirplays", "get_airplay_with_titles2"});
        const auto& rows = window.DayList()->Rows();
        seen.itemListed = std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row.sonitrak_id == 9001; });
    };
    Run(window, {[&] { ShowDay(window); },
                 [&] {
                     FireMouse(window, dayview::kEventLeftClick, At(10).m_dt, At(0).m_dt, At(180).m_dt, 9001, 1, 1);
                     ASSERT_EQ(window.CurrentAirplay().sonitrak_id, 9001);
                     audit(false, unchanged);
                     audit(true, removed);
                     Close(window);
                 }});
    EXPECT_TRUE(unchanged.editable);
    EXPECT_EQ(unchanged.sent, "");
    EXPECT_TRUE(unchanged.itemListed);
    // The control and the day list each read the day once more, without the removed airplay.
    EXPECT_EQ(removed.sent, "DeleteAirplays get_airplay_with_titles2 get_airplay_with_titles2");
    EXPECT_FALSE(removed.itemListed);
    EXPECT_TRUE(errorBoxes.empty());
}

}  // namespace
}  // namespace windowtest
