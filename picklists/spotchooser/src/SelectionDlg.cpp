/*
 * Shows the given columns as a full-row list, one row per value in the first column, and records
 * the column index of the row chosen with OK. Each row's item data is its index into the columns,
 * so sorting by a header click through LVM_SORTITEMS and CompareRows leaves the index behind each
 * row unchanged. Resizing moves OK and Cancel with the right edge, grows the list, and shares the
 * width change among the columns.
 */
#include "SelectionDlg.h"

#include "DialogLayout.h"
#include "ListViewRows.h"

namespace spotchooser {

CSelectionDlg::CSelectionDlg(const std::vector<SelectionColumn>& columns) : m_columns(columns) {}

LRESULT CSelectionDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    m_list = GetDlgItem(IDC_SELECTION_LIST);
    ::SendMessageW(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    for (std::size_t c = 0; c < m_columns.size(); ++c)
        AddListColumn(m_list, static_cast<int>(c), m_columns[c].heading,
                      ListStringWidth(m_list, m_columns[c].heading) + 15);
    // The first column sets the row count; a shorter column shows empty cells, and extra values in
    // a longer one are not shown.
    std::size_t rows = m_columns.empty() ? 0 : m_columns[0].values.size();
    std::vector<const std::u16string*> cells(m_columns.size());
    static const std::u16string none;
    for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t c = 0; c < m_columns.size(); ++c)
            cells[c] = i < m_columns[c].values.size() ? &m_columns[c].values[i] : &none;
        AppendListRow(m_list, static_cast<LPARAM>(i), cells);
    }
    ::SetFocus(m_list);
    // Selecting row 0 means OK without a click still picks the first row.
    if (rows > 0) SelectListItem(m_list, 0);
    // The layout at opening is the base of the first resize.
    GetClientRect(&m_previousClient);
    return FALSE;  // the focus is set
}

LRESULT CSelectionDlg::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL&) {
    KeepMinimumTrackSize(m_hWnd, m_firstWindowRect, *reinterpret_cast<MINMAXINFO*>(lParam));
    return 0;
}

LRESULT CSelectionDlg::OnSize(UINT, WPARAM, LPARAM, BOOL&) {
    if (!m_list) return 0;  // before initialisation
    RECT client;
    GetClientRect(&client);
    // The first resize is measured from the opening layout; an empty stored rectangle skips the
    // move.
    if (!IsEmptyRect(m_previousClient)) {
        int dx = (client.right - client.left) - (m_previousClient.right - m_previousClient.left);
        int dy = (client.bottom - client.top) - (m_previousClient.bottom - m_previousClient.top);
        MoveChild(m_hWnd, GetDlgItem(IDOK), dx, 0, 0);
        MoveChild(m_hWnd, GetDlgItem(IDCANCEL), dx, 0, 0);
        MoveChild(m_hWnd, m_list, 0, dx, dy);
        if (!m_columns.empty()) {
            // Integer division: widening by 10 with 3 columns adds 3 to each, and the remainder
            // goes to no column.
            int perColumn = dx / static_cast<int>(m_columns.size());
            for (std::size_t c = 0; c < m_columns.size(); ++c)
                SetListColumnWidth(m_list, static_cast<int>(c), ListColumnWidth(m_list, static_cast<int>(c)) + perColumn);
        }
    }
    // A minimised window has an empty client area; it is not stored, so restoring compares against
    // the last real size.
    if (!IsEmptyRect(client)) m_previousClient = client;
    return 0;
}

// left and right are item data, that is row indices into the sort column's values; descending
// order negates the result.
int CALLBACK CSelectionDlg::CompareRows(LPARAM left, LPARAM right, LPARAM context) {
    auto* self = reinterpret_cast<CSelectionDlg*>(context);
    const auto& values = self->m_columns[static_cast<std::size_t>(self->m_sortColumn)].values;
    int c = CompareCodeUnits(values[static_cast<std::size_t>(left)], values[static_cast<std::size_t>(right)]);
    return self->m_ascending ? c : -c;
}

LRESULT CSelectionDlg::OnColumnClick(int, LPNMHDR header, BOOL&) {
    int column = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem;
    if (column < 0 || static_cast<std::size_t>(column) >= m_columns.size()) return 0;
    // A second click on the same column reverses the order; a new column starts ascending.
    if (column == m_sortColumn) {
        m_ascending = !m_ascending;
    } else {
        m_sortColumn = column;
        m_ascending = true;
    }
    ::SendMessageW(m_list, LVM_SORTITEMS, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&CompareRows));
    return 0;
}

LRESULT CSelectionDlg::OnOK(WORD, WORD, HWND, BOOL&) {
    int item = FirstSelectedItem(m_list);
    // With nothing selected the chosen row is 0.
    m_chosen = item < 0 ? 0 : static_cast<int>(ListItemData(m_list, item));
    EndDialog(IDOK);
    return 0;
}

LRESULT CSelectionDlg::OnCancel(WORD, WORD, HWND, BOOL&) {
    EndDialog(IDCANCEL);
    return 0;
}

}  // namespace spotchooser
