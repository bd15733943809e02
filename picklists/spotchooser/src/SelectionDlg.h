#pragma once
// CSelectionDlg: picks one row of a multi-column list (the spot dialogs' look-up by account,
// parent and class when it found several titles). Resizable, never below its opening size.
#include <cstdint>
#include <string>
#include <vector>

#include "DialogResources.h"
#include "atlwin.h"

namespace spotchooser {

struct SelectionColumn {
    std::int32_t kind = 0;  // the owner's meaning (0 account, 1 parent, 2 class); not used here
    std::u16string heading;
    std::vector<std::u16string> values;  // one per row
};

class CSelectionDlg : public CDialogImpl<CSelectionDlg> {
public:
    enum { IDD = IDD_SELECTION };

    explicit CSelectionDlg(const std::vector<SelectionColumn>& columns);

    // The chosen row's index in the input, meaningful after IDOK.
    int ChosenIndex() const { return m_chosen; }

    BEGIN_MSG_MAP(CSelectionDlg)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_GETMINMAXINFO, OnGetMinMaxInfo)
    MESSAGE_HANDLER(WM_SIZE, OnSize)
    NOTIFY_HANDLER(IDC_SELECTION_LIST, LVN_COLUMNCLICK, OnColumnClick)
    COMMAND_ID_HANDLER(IDOK, OnOK)
    COMMAND_ID_HANDLER(IDCANCEL, OnCancel)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL&);
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnColumnClick(int, LPNMHDR header, BOOL&);
    LRESULT OnOK(WORD, WORD, HWND, BOOL&);
    LRESULT OnCancel(WORD, WORD, HWND, BOOL&);
    static int CALLBACK CompareRows(LPARAM left, LPARAM right, LPARAM self);

    const std::vector<SelectionColumn>& m_columns;
    HWND m_list = nullptr;
    int m_chosen = 0;
    int m_sortColumn = 0;
    bool m_ascending = true;
    RECT m_firstWindowRect{};
    RECT m_previousClient{};
};

}  // namespace spotchooser
