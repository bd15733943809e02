#pragma once
// The workstation's one-question dialogs. Each hands its answer back as its end code or as one
// value the caller reads after it closed; the callers act on the answer.
#include <cstdint>
#include <map>
#include <vector>

#include "afxwin.h"

#define IDD_CLEANUP_TYPE_SELECT 140
#define IDD_LISTEN_SPLIT 145
#define IDD_RETITLE_TYPE 147
#define IDD_VERIFIER_SELECT 150
#define IDD_META_TITLE_ID_SELECT 209

#define IDC_CLEANUP_PROGRAMMING 1031
#define IDC_CLEANUP_SPOTS 1032
#define IDC_LISTEN_SPLIT_QUESTION 1098
#define IDC_LISTEN 1086
#define IDC_SPLIT 1087
#define IDC_RETITLE_SPOT 1102
#define IDC_RETITLE_MUSIC 1103
#define IDC_RETITLE_JUNK 32772
#define IDC_META_TITLE_ID 1125
#define IDC_VERIFIER_LIST 1126

// Asks whether the cleanup reviews programming or spots; ends with 1031, 1032 or IDCANCEL.
class CCleanupTitlesTypeSelectDlg : public CDialog {
public:
    CCleanupTitlesTypeSelectDlg(bool programmingAllowed, bool spotsAllowed, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

protected:
    afx_msg void OnProgramming();
    afx_msg void OnSpots();
    DECLARE_MESSAGE_MAP()

private:
    bool m_programmingAllowed;
    bool m_spotsAllowed;
};

// Asks whether to listen on or split the item; ends with 0 (Listen), IDOK (Split) or IDCANCEL.
class CListenSplitDlg : public CDialog {
public:
    CListenSplitDlg(bool atEnd, bool splitAllowed);
    BOOL OnInitDialog() override;

protected:
    afx_msg void OnListen();
    afx_msg void OnSplit();
    DECLARE_MESSAGE_MAP()

private:
    bool m_atEnd;
    bool m_splitAllowed;
};

// Asks which type a retitle uses; IDOK with m_type set to a Kind or IDCANCEL with m_type as given.
class CRetitleType : public CDialog {
public:
    enum Kind { kNone = -1, kMusic = 0, kSpot = 1, kJunk = 2 };

    explicit CRetitleType(int initialType);
    BOOL OnInitDialog() override;
    int m_type;

protected:
    afx_msg void OnMusic();
    afx_msg void OnSpot();
    afx_msg void OnJunk();
    DECLARE_MESSAGE_MAP()

private:
    void Choose(int type);
};

// Asks for a meta-title id (digits only); m_metaTitleId is 0 until OK takes a number.
class CMetaTitleIDSelectDlg : public CDialog {
public:
    CMetaTitleIDSelectDlg();
    int m_metaTitleId = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};

// A verifier as the review-session controller reads it from the service.
struct VerifierRecord {
    std::int32_t userId = 0;
    CStringW loginName;
};

// Picks the verifier whose work a Verify the Verifier session reviews; the list shows the login
// names sorted, and the answer is the chosen verifier's id and name, never its position.
class VerifierSelectDlg : public CDialog {
public:
    VerifierSelectDlg(std::vector<VerifierRecord> verifiers, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    std::int32_t m_chosenId = 0;
    CStringW m_chosenName;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnSelectionChange();
    DECLARE_MESSAGE_MAP()

private:
    void EnableOk();
    std::vector<VerifierRecord> m_verifiers;
    std::map<std::int32_t, VerifierRecord> m_byId;
    CComboBox m_list;
};
