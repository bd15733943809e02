/*
 * Spot merge dialog: a double click or Enter on a candidate makes it the master record, which is
 * copied into the disabled one-row master list, and OK is then enabled. The candidates list and
 * the master list share the first candidate's names as columns.
 */
#include "logdesk/dialogs/MergeDialogs.h"

CMergeSpotTitlesDlg::CMergeSpotTitlesDlg(CWnd* parent, const std::vector<MergeChoice>& candidates)
    : CMergeDialogBase(IDD_MERGE_SPOT_TITLES, parent, candidates) {}

BEGIN_MESSAGE_MAP(CMergeSpotTitlesDlg, CMergeDialogBase)
ON_NOTIFY(NM_DBLCLK, IDC_MERGE_CANDIDATES, &CMergeSpotTitlesDlg::OnChooseMaster)
ON_NOTIFY(NM_RETURN, IDC_MERGE_CANDIDATES, &CMergeSpotTitlesDlg::OnChooseMaster)
END_MESSAGE_MAP()

void CMergeSpotTitlesDlg::DoDataExchange(CDataExchange* dx) {
    CMergeDialogBase::DoDataExchange(dx);
    DDX_Control(dx, IDC_MERGE_MASTER, m_masterList);
}

BOOL CMergeSpotTitlesDlg::OnInitDialog() {
    CMergeDialogBase::OnInitDialog();
    SetWindowTextW(u"Spots Merge Dialog");
    AddColumns(m_candidateList, Names());
    AddColumns(m_masterList, Names());
    FillCandidates();
    AddEmptyRow(m_masterList);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
    return FALSE;  // the focus is on the candidates list
}

void CMergeSpotTitlesDlg::OnChooseMaster(NMHDR*, LRESULT*) {
    const MergeChoice* chosen = SelectedCandidate();
    if (!chosen) return;
    m_master = *chosen;
    std::vector<int> all;
    // Every name index is listed, so every value column of the master row is filled.
    for (std::size_t i = 0; i < Names().size(); ++i) all.push_back(static_cast<int>(i));
    ShowRow(m_masterList, m_master, all);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), TRUE);
}
