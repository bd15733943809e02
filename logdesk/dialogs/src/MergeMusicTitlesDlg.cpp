/*
 * Artist, title and song merge dialog: the user selects a candidate and keeps its NF strings
 * (names 0 and 1) and its Hitledger strings (names 2 and 3) into two one-row lists. OK is enabled
 * only once both sides are chosen. In artist or title mode the delete choice is fixed to Don't
 * Delete, the Hitledger side is disabled and counted as chosen, and headers mark the strings that
 * this merge leaves alone.
 */
#include "logdesk/dialogs/MergeDialogs.h"

CMergeMusicTitlesDlg::CMergeMusicTitlesDlg(CWnd* parent, bool artistMode, bool titleMode,
                                           const std::vector<MergeChoice>& candidates)
    : CMergeDialogBase(IDD_MERGE_MUSIC_TITLES, parent, candidates), m_artistMode(artistMode), m_titleMode(titleMode) {}

BEGIN_MESSAGE_MAP(CMergeMusicTitlesDlg, CMergeDialogBase)
ON_BN_CLICKED(IDC_MERGE_KEEP_NF, &CMergeMusicTitlesDlg::OnKeepNF)
ON_BN_CLICKED(IDC_MERGE_KEEP_HL, &CMergeMusicTitlesDlg::OnKeepHL)
END_MESSAGE_MAP()

void CMergeMusicTitlesDlg::DoDataExchange(CDataExchange* dx) {
    CMergeDialogBase::DoDataExchange(dx);
    // m_nfList and m_hlList show the kept NF and Hitledger strings.
    DDX_Control(dx, IDC_MERGE_NF_LIST, m_nfList);
    DDX_Control(dx, IDC_MERGE_HL_LIST, m_hlList);
}

// Headers of names [first, last) (cut to the names there are); strings an artist or title merge
// leaves alone are marked.
std::vector<CStringW> CMergeMusicTitlesDlg::Headers(std::size_t first, std::size_t last, bool candidateList) const {
    const std::vector<CStringW>& names = Names();
    std::vector<CStringW> headers;
    for (std::size_t i = first; i < last && i < names.size(); ++i) {
        const std::size_t inRange = i - first;
        bool notMerged = false;
        // In artist mode, the candidates list marks only name 1, while the result lists mark every
        // name after the first in the range.
        if (m_artistMode) notMerged = candidateList ? i == 1 : inRange > 0;
        if (m_titleMode && inRange == 0) notMerged = true;
        // In either partial mode the candidates list also marks the second half of the names; with
        // four names, i = 2 and 3 satisfy 2 * i >= 4.
        if ((m_artistMode || m_titleMode) && candidateList && 2 * i >= names.size()) notMerged = true;
        CStringW header = names[i];
        if (notMerged) header += u" (Not Merged)";
        headers.push_back(header);
    }
    return headers;
}

BOOL CMergeMusicTitlesDlg::OnInitDialog() {
    CMergeDialogBase::OnInitDialog();
    SetWindowTextW(m_artistMode ? u"Artist Merge Dialog" : m_titleMode ? u"Title Merge Dialog" : u"Song Merge Dialog");
    const bool partial = m_artistMode || m_titleMode;
    if (partial) {
        ::CheckRadioButton(m_hWnd, IDC_MERGE_DELETE, IDC_MERGE_DONT_DELETE, IDC_MERGE_DONT_DELETE);
        // Matches the checked Don't Delete button, which is index 1 of the DDX_Radio group.
        m_deleteChoice = 1;
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_MERGE_DELETE), FALSE);
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_MERGE_DONT_DELETE), FALSE);
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_MERGE_KEEP_HL), FALSE);
        m_hlList.EnableWindow(FALSE);
        m_hlChosen = true;  // an artist or title merge keeps no Hitledger strings
    }
    // Trace for artist mode with four names: headers 1, 2 and 3 carry "(Not Merged)"; for title
    // mode, headers 0, 2 and 3.
    AddColumns(m_candidateList, Headers(0, Names().size(), true));
    AddColumns(m_nfList, Headers(0, 2, false));
    if (!partial) AddColumns(m_hlList, Headers(2, 4, false));  // an artist or title merge shows no Hitledger side
    FillCandidates();
    // Both result lists get their row here, even the Hitledger list that has no columns in a
    // partial merge.
    AddEmptyRow(m_nfList);
    AddEmptyRow(m_hlList);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
    return FALSE;  // the focus is on the candidates list
}

void CMergeMusicTitlesDlg::EnableOkWhenBothChosen() {
    // Called after each keep, so OK is enabled by whichever side is chosen last.
    if (m_nfChosen && m_hlChosen) ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), TRUE);
}

void CMergeMusicTitlesDlg::OnKeepNF() {
    const MergeChoice* chosen = SelectedCandidate();
    if (!chosen) return;
    // A copy is kept, so choosing another candidate later replaces it.
    m_keptNF = *chosen;
    // An artist merge shows only the first NF string, with the second column left blank.
    ShowRow(m_nfList, m_keptNF, m_artistMode ? std::vector<int>{0, -1} : std::vector<int>{0, 1});
    m_nfChosen = true;
    EnableOkWhenBothChosen();
}

void CMergeMusicTitlesDlg::OnKeepHL() {
    const MergeChoice* chosen = SelectedCandidate();
    if (!chosen) return;
    m_keptHL = *chosen;
    ShowRow(m_hlList, m_keptHL, {2, 3});
    m_hlChosen = true;
    EnableOkWhenBothChosen();
}
