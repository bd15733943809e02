#pragma once
// The merge dialogs: the reviewer picks, among titles found to be the same song, artist, title or
// spot, what survives the merge. The caller builds the candidates and performs the merge.
#include <cstdint>
#include <vector>

#include "afxcmn.h"
#include "afxwin.h"

#define IDD_MERGE_SPOT_TITLES 142
#define IDD_MERGE_MUSIC_TITLES 146

#define IDC_MERGE_CANDIDATES 1010
#define IDC_MERGE_MASTER 1011
#define IDC_MERGE_HL_LIST 1012
#define IDC_MERGE_KEEP_HL 1042
#define IDC_MERGE_KEEP_NF 1043
#define IDC_MERGE_DELETE 1072
#define IDC_MERGE_DONT_DELETE 1073
#define IDC_MERGE_NF_LIST 1099

// One candidate title, and the form in which the answer comes back.
struct MergeChoice {
    std::uint8_t flag = 0;  // carried along
    std::int32_t titleId = 0;
    std::int32_t itemCount = 0;
    std::int32_t extra = 0;  // carried along
    std::vector<CStringW> values;
    std::vector<CStringW> names;  // the first candidate's names head the string columns
};

// What both merge dialogs share: the candidates list, the delete radios and how lists are filled.
class CMergeDialogBase : public CDialog {
public:
    int m_deleteChoice = 0;  // 0 "Delete", 1 "Don't Delete above titles and replace with:"

protected:
    CMergeDialogBase(UINT templateId, CWnd* parent, const std::vector<MergeChoice>& candidates);
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // Sets up `list` with the two number columns and the given string headers.
    static void AddColumns(CListCtrl& list, const std::vector<CStringW>& headers);
    // One row per candidate, item data = position; then focus and first row selected.
    void FillCandidates();
    // One row showing `choice` with the values at `valueIndexes` (-1 for an empty cell).
    static void ShowRow(CListCtrl& list, const MergeChoice& choice, const std::vector<int>& valueIndexes);
    static void AddEmptyRow(CListCtrl& list);
    // The candidate of the selected row; null when none is selected.
    const MergeChoice* SelectedCandidate() const;
    const std::vector<CStringW>& Names() const;

    const std::vector<MergeChoice>& m_candidates;
    CListCtrl m_candidateList;
};

class CMergeMusicTitlesDlg : public CMergeDialogBase {
public:
    CMergeMusicTitlesDlg(CWnd* parent, bool artistMode, bool titleMode, const std::vector<MergeChoice>& candidates);
    BOOL OnInitDialog() override;

    MergeChoice m_keptNF;
    MergeChoice m_keptHL;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnKeepNF();
    afx_msg void OnKeepHL();
    DECLARE_MESSAGE_MAP()

private:
    std::vector<CStringW> Headers(std::size_t first, std::size_t last, bool candidateList) const;
    void EnableOkWhenBothChosen();

    bool m_artistMode;
    bool m_titleMode;
    bool m_nfChosen = false;
    bool m_hlChosen = false;
    CListCtrl m_nfList;
    CListCtrl m_hlList;
};

class CMergeSpotTitlesDlg : public CMergeDialogBase {
public:
    CMergeSpotTitlesDlg(CWnd* parent, const std::vector<MergeChoice>& candidates);
    BOOL OnInitDialog() override;

    MergeChoice m_master;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnChooseMaster(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    CListCtrl m_masterList;
};
