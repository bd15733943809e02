#pragma once
// The selection lists of both plug-ins: one report-view list of the caller's columns, a row per
// input row keyed by its index, row 0 chosen at opening, a header click sorting by code units
// (the same column again reverses), OK handing back the selected row's input index (0 when none),
// and resizing that keeps the opening size as the minimum, grows the list and spreads the width
// change over the columns.
//
// Each dialog class derives as CSelectionListDlg<Self> and names its template (IDD) and its list
// (kListId); it may set kEqualColumns (columns share the list's width instead of fitting their
// captions) and kButtonsFollowBottom (OK and Cancel keep to the lower right corner instead of the
// right edge). The class is a template so that each module loads its own dialog template.
#include <cstdint>
#include <string>
#include <vector>

#include "atlwin.h"
#include "picklists/common/DialogLayout.h"
#include "picklists/common/ListViewRows.h"

namespace picklists {

struct SelectionColumn {
    std::int32_t kind = 0;  // the owner's meaning; not used here
    std::u16string heading;
    std::vector<std::u16string> values;  // one per row
};

template <class T>
class CSelectionListDlg : public CDialogImpl<T> {
public:
    explicit CSelectionListDlg(const std::vector<SelectionColumn>& columns) : m_columns(columns) {}

    // The chosen row's index in the input, meaningful after IDOK.
    int ChosenIndex() const { return m_chosen; }

    BEGIN_MSG_MAP(CSelectionListDlg)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_GETMINMAXINFO, OnGetMinMaxInfo)
    MESSAGE_HANDLER(WM_SIZE, OnSize)
    NOTIFY_HANDLER(T::kListId, LVN_COLUMNCLICK, OnColumnClick)
    COMMAND_ID_HANDLER(IDOK, OnOK)
    COMMAND_ID_HANDLER(IDCANCEL, OnCancel)
    END_MSG_MAP()

protected:
    static constexpr bool kEqualColumns = false;
    static constexpr bool kButtonsFollowBottom = false;

    HWND List() const { return m_list; }

    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
        m_list = this->GetDlgItem(T::kListId);
        ::SendMessageW(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        for (std::size_t c = 0; c < m_columns.size(); ++c)
            AddListColumn(m_list, static_cast<int>(c), m_columns[c].heading,
                          ListStringWidth(m_list, m_columns[c].heading) + 15);
        std::size_t rows = m_columns.empty() ? 0 : m_columns[0].values.size();
        std::vector<const std::u16string*> cells(m_columns.size());
        static const std::u16string none;
        for (std::size_t i = 0; i < rows; ++i) {
            for (std::size_t c = 0; c < m_columns.size(); ++c)
                cells[c] = i < m_columns[c].values.size() ? &m_columns[c].values[i] : &none;
            AppendListRow(m_list, static_cast<LPARAM>(i), cells);
        }
        if (T::kEqualColumns && !m_columns.empty()) {
            RECT client;
            ::GetClientRect(m_list, &client);
            int each = (client.right - client.left) / static_cast<int>(m_columns.size());
            for (std::size_t c = 0; c < m_columns.size(); ++c) SetListColumnWidth(m_list, static_cast<int>(c), each);
        }
        ::SetFocus(m_list);
        if (rows > 0) SelectListItem(m_list, 0);
        // The layout at opening is the base of the first resize.
        this->GetClientRect(&m_previousClient);
        return FALSE;  // the focus is set
    }

    LRESULT OnOK(WORD, WORD, HWND, BOOL&) {
        int item = FirstSelectedItem(m_list);
        m_chosen = item < 0 ? 0 : static_cast<int>(ListItemData(m_list, item));
        this->EndDialog(IDOK);
        return 0;
    }

    LRESULT OnCancel(WORD, WORD, HWND, BOOL&) {
        this->EndDialog(IDCANCEL);
        return 0;
    }

private:
    LRESULT OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL&) {
        KeepMinimumTrackSize(this->m_hWnd, m_firstWindowRect, *reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    }

    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL&) {
        if (!m_list) return 0;  // before initialisation
        int dx = 0, dy = 0;
        if (TakeClientSizeChange(this->m_hWnd, m_previousClient, dx, dy)) {
            int buttonDy = T::kButtonsFollowBottom ? dy : 0;
            MoveChild(this->m_hWnd, this->GetDlgItem(IDOK), dx, 0, 0, buttonDy);
            MoveChild(this->m_hWnd, this->GetDlgItem(IDCANCEL), dx, 0, 0, buttonDy);
            MoveChild(this->m_hWnd, m_list, 0, dx, dy);
            if (!m_columns.empty()) {
                int perColumn = dx / static_cast<int>(m_columns.size());
                for (std::size_t c = 0; c < m_columns.size(); ++c)
                    SetListColumnWidth(m_list, static_cast<int>(c),
                                       ListColumnWidth(m_list, static_cast<int>(c)) + perColumn);
            }
        }
        return 0;
    }

    static int CALLBACK CompareRows(LPARAM left, LPARAM right, LPARAM context) {
        auto* self = reinterpret_cast<CSelectionListDlg*>(context);
        const auto& values = self->m_columns[static_cast<std::size_t>(self->m_sortColumn)].values;
        auto at = [&](LPARAM row) -> const std::u16string& {
            static const std::u16string none;
            return static_cast<std::size_t>(row) < values.size() ? values[static_cast<std::size_t>(row)] : none;
        };
        int c = CompareCodeUnits(at(left), at(right));
        return self->m_ascending ? c : -c;
    }

    LRESULT OnColumnClick(int, LPNMHDR header, BOOL&) {
        int column = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem;
        if (column < 0 || static_cast<std::size_t>(column) >= m_columns.size()) return 0;
        if (column == m_sortColumn) {
            m_ascending = !m_ascending;
        } else {
            m_sortColumn = column;
            m_ascending = true;
        }
        ::SendMessageW(m_list, LVM_SORTITEMS, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&CompareRows));
        return 0;
    }

    const std::vector<SelectionColumn>& m_columns;
    HWND m_list = nullptr;
    int m_chosen = 0;
    int m_sortColumn = 0;
    bool m_ascending = true;
    RECT m_firstWindowRect{};
    RECT m_previousClient{};
};

}  // namespace picklists
