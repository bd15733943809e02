#pragma once
// CSelectionDlg: picks one row of a multi-column list (the spot dialogs' look-up by account,
// parent and class when it found several titles). Resizable, never below its opening size.
#include "DialogResources.h"
#include "picklists/common/SelectionListDlg.h"

namespace spotchooser {

class CSelectionDlg : public picklists::CSelectionListDlg<CSelectionDlg> {
public:
    enum { IDD = IDD_SELECTION, kListId = IDC_SELECTION_LIST };
    using CSelectionListDlg::CSelectionListDlg;
};

}  // namespace spotchooser
