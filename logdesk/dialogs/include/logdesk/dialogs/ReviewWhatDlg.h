#pragma once
// The review setup: what kind of items, which media set, format and market, how many rows and
// the session modes. Its rules keep the choices consistent with each other and with the
// reviewer's rights; the caller reads the results after IDOK.
#include <vector>

#include "afxwin.h"
#include "logdesk/model/Records.h"

#define IDD_REVIEW_WHAT 135

#define IDC_REVIEW_PROGRAMMING 1084
#define IDC_REVIEW_SPOTS 1085
#define IDC_REVIEW_JUNK 1086
#define IDC_REVIEW_MEDIA_SET 1082
#define IDC_REVIEW_MAX_ROWS 1036
#define IDC_REVIEW_EXCLUDE_NO_AUDIO 1089
#define IDC_REVIEW_INCLUDE_REVIEWED 1074
#define IDC_REVIEW_MULTIMODE 1088
#define IDC_REVIEW_VERIFY_VERIFIER 1090
#define IDC_REVIEW_NEWEST_FIRST 1075
#define IDC_REVIEW_VERIFY_AI 1131
#define IDC_REVIEW_FORMAT 1080
#define IDC_REVIEW_MARKET 1081

class CReviewWhatDlg : public CDialog {
public:
    // The review kinds are the segment types the review's pick list is chosen for.
    enum ReviewType {
        kProgramming = logdesk::kSegmentProgrammingTitled,
        kJunk = logdesk::kSegmentJunkReview,
        kSpots = logdesk::kSegmentSpotTitled,
    };

    // The lists belong to the caller and must outlive the dialog; they are only read.
    CReviewWhatDlg(bool programmingAllowed, bool spotsAllowed, bool junkAllowed, bool verifyVerifierAllowed,
                   bool forceMultimodeForMusic, const std::vector<logdesk::ChoiceEntry>& formats,
                   const std::vector<logdesk::ChoiceEntry>& markets, const std::vector<logdesk::ChoiceEntry>& mediaSets,
                   CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_reviewType = kProgramming;
    UINT m_maxRows = 100;
    logdesk::ChoiceEntry m_format;
    logdesk::ChoiceEntry m_market;
    logdesk::ChoiceEntry m_mediaSet;
    bool m_multimode = false;
    bool m_excludeWithoutAudio = false;
    bool m_verifyVerifier = false;
    bool m_verifyAI = false;
    bool m_includeTitleReviewedWithAudio = false;
    bool m_newestTitlesFirst = false;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnProgramming();
    afx_msg void OnSpots();
    afx_msg void OnJunk();
    afx_msg void OnMultimode();
    afx_msg void OnVerifyVerifier();
    afx_msg void OnMarketChange();
    DECLARE_MESSAGE_MAP()

private:
    void ChooseType(int type);
    void ApplyMultimodeRule();
    void ApplyEnableRule();
    void ApplyVerifyAIRule();
    void ForceMultimodeOn();
    bool Checked(int id) const;
    void Check(int id, bool checked);
    void Enable(int id, bool enabled);

    bool m_programmingAllowed;
    bool m_spotsAllowed;
    bool m_junkAllowed;
    bool m_verifyVerifierAllowed;
    bool m_forceMultimodeForMusic;
    const std::vector<logdesk::ChoiceEntry>& m_formats;
    const std::vector<logdesk::ChoiceEntry>& m_markets;
    const std::vector<logdesk::ChoiceEntry>& m_mediaSets;
    CComboBox m_formatList;
    CComboBox m_marketList;
    CComboBox m_mediaSetList;
};
