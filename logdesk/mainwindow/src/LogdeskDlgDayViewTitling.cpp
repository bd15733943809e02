// What the window answers the day view's titling: the control's item and day, the day's rows, and
// the spot count the cleanup panel also asks for.
#include "logdesk/backend/DayViewTitling.h"
#include "logdesk/mainwindow/LogdeskDlg.h"

namespace backend = logdesk::backend;

void CLogdeskDlg::MarkDayViewItem(const COleDateTime& start, const COleDateTime& end) {
    m_dayView.SetItemStart(start.m_dt);
    m_dayView.SetItemEnd(end.m_dt);
}

COleDateTime CLogdeskDlg::DayViewStart() { return COleDateTime(m_dayView.GetDayStart()); }

void CLogdeskDlg::RowsInRange(const COleDateTime& from, const COleDateTime& to, std::vector<logdesk::AirplayRow>& rows) {
    if (m_dayList) m_dayList->RowsInRange(from, to, rows);
}

int CLogdeskDlg::GetNumNewspaperSpots(int titleId) { return backend::GetNumNewspaperSpotsWithTitle(titleId); }
