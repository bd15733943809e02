/*
 * Four small modal prompts, each handing back the reviewer's choice through its end code or a
 * member. The cleanup prompt ends with the pressed button's control id, the listen or split prompt
 * with 0 or IDOK, the re-title prompt stores the chosen type and ends with IDOK, and the
 * meta-title prompt exchanges its id through data exchange.
 */
#include "logdesk/dialogs/SmallPrompts.h"

// ---- Programming or spots ------------------------------------------------------------------------
CCleanupTitlesTypeSelectDlg::CCleanupTitlesTypeSelectDlg(bool programmingAllowed, bool spotsAllowed, CWnd* parent)
    : CDialog(IDD_CLEANUP_TYPE_SELECT, parent), m_programmingAllowed(programmingAllowed), m_spotsAllowed(spotsAllowed) {}

// Disabled buttons keep a type the caller does not allow from being chosen.
BEGIN_MESSAGE_MAP(CCleanupTitlesTypeSelectDlg, CDialog)
ON_BN_CLICKED(IDC_CLEANUP_PROGRAMMING, &CCleanupTitlesTypeSelectDlg::OnProgramming)
ON_BN_CLICKED(IDC_CLEANUP_SPOTS, &CCleanupTitlesTypeSelectDlg::OnSpots)
END_MESSAGE_MAP()

BOOL CCleanupTitlesTypeSelectDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_CLEANUP_PROGRAMMING), m_programmingAllowed);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_CLEANUP_SPOTS), m_spotsAllowed);
    return TRUE;
}

void CCleanupTitlesTypeSelectDlg::OnProgramming() {
    // The end code is the button's own control id; failed validation leaves the dialog open.
    if (UpdateData(TRUE)) EndDialog(IDC_CLEANUP_PROGRAMMING);
}

void CCleanupTitlesTypeSelectDlg::OnSpots() {
    if (UpdateData(TRUE)) EndDialog(IDC_CLEANUP_SPOTS);
}

// ---- Listen or split -------------------------------------------------------------------------------
CListenSplitDlg::CListenSplitDlg(bool atEnd, bool splitAllowed)
    : CDialog(IDD_LISTEN_SPLIT), m_atEnd(atEnd), m_splitAllowed(splitAllowed) {}

BEGIN_MESSAGE_MAP(CListenSplitDlg, CDialog)
ON_BN_CLICKED(IDC_LISTEN, &CListenSplitDlg::OnListen)
ON_BN_CLICKED(IDC_SPLIT, &CListenSplitDlg::OnSplit)
END_MESSAGE_MAP()

BOOL CListenSplitDlg::OnInitDialog() {
    // The question names the end or the start by m_atEnd; Split is enabled only when allowed.
    CDialog::OnInitDialog();
    ::SetDlgItemTextW(m_hWnd, IDC_LISTEN_SPLIT_QUESTION,
                      m_atEnd ? u"Listen to the end or Split?" : u"Listen to the start or Split?");
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_SPLIT), m_splitAllowed);
    return TRUE;
}

// Listen ends with 0, neither IDOK nor IDCANCEL, so the caller can tell it from Split and from a
// close.
void CListenSplitDlg::OnListen() { EndDialog(0); }

void CListenSplitDlg::OnSplit() { EndDialog(IDOK); }

// ---- Retitle type ------------------------------------------------------------------------------------
CRetitleType::CRetitleType(int initialType) : CDialog(IDD_RETITLE_TYPE), m_type(initialType) {}

BEGIN_MESSAGE_MAP(CRetitleType, CDialog)
ON_BN_CLICKED(IDC_RETITLE_MUSIC, &CRetitleType::OnMusic)
ON_BN_CLICKED(IDC_RETITLE_SPOT, &CRetitleType::OnSpot)
ON_BN_CLICKED(IDC_RETITLE_JUNK, &CRetitleType::OnJunk)
END_MESSAGE_MAP()

BOOL CRetitleType::OnInitDialog() {
    CDialog::OnInitDialog();
    int button = 0;
    // The button of the initial type gets the focus, so Return or space confirms it; FALSE keeps
    // that focus.
    switch (m_type) {
        case kMusic: button = IDC_RETITLE_MUSIC; break;
        case kSpot: button = IDC_RETITLE_SPOT; break;
        case kJunk: button = IDC_RETITLE_JUNK; break;
        default: return TRUE;  // an unknown type leaves the focus where the dialog put it
    }
    ::SetFocus(::GetDlgItem(m_hWnd, button));
    return FALSE;
}

// The caller reads m_type after IDOK.
void CRetitleType::Choose(int type) {
    m_type = type;
    EndDialog(IDOK);
}

void CRetitleType::OnMusic() { Choose(kMusic); }
void CRetitleType::OnSpot() { Choose(kSpot); }
void CRetitleType::OnJunk() { Choose(kJunk); }

// ---- Meta-title id ---------------------------------------------------------------------------------
CMetaTitleIDSelectDlg::CMetaTitleIDSelectDlg() : CDialog(IDD_META_TITLE_ID_SELECT) {}

void CMetaTitleIDSelectDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    // Moves m_metaTitleId between the edit box and the member, in either direction.
    DDX_Text(dx, IDC_META_TITLE_ID, m_metaTitleId);
}
