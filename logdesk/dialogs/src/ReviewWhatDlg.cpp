/*
 * A modal dialog where the user picks a review type (programming, spots or junk) and the filters
 * for it. The constructor stores which types are allowed and the choices for the three combo
 * boxes. OnInitDialog fills the combos, enables the allowed type buttons and applies a starting
 * type. From then on, each click on a type, Multimode, Verify Verifier or a market change reruns
 * the rule methods. These check, clear, enable or disable the dependent controls, keyed on
 * m_reviewType. OnOK copies every choice into member results, refuses Verify Verifier for the ALL
 * media set, validates the row limit and closes with IDOK.
 */
#include "logdesk/dialogs/ReviewWhatDlg.h"

namespace {

// Adds the entries in vector order, with a null name shown as an empty line, so combo index i
// matches entries[i]. Selected relies on that, and the review template's combos are not sorted. An
// empty vector leaves the combo with no selection.
void Fill(CComboBox& list, const std::vector<logdesk::ChoiceEntry>& entries) {
    for (const logdesk::ChoiceEntry& entry : entries) {
        const char16_t* name = entry.name;
        list.AddString(name ? name : u"");
    }
    list.SetCurSel(0);
}

// The selected entry, or `current` when nothing is selected.
logdesk::ChoiceEntry Selected(const CComboBox& list, const std::vector<logdesk::ChoiceEntry>& entries, const logdesk::ChoiceEntry& current) {
    const int index = list.GetCurSel();
    // GetCurSel gives -1 when nothing is selected, and an index past the vector cannot map to an
    // entry. Either way the previous choice is kept.
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) return current;
    return entries[static_cast<std::size_t>(index)];
}

}  // namespace

CReviewWhatDlg::CReviewWhatDlg(bool programmingAllowed, bool spotsAllowed, bool junkAllowed, bool verifyVerifierAllowed,
                               bool forceMultimodeForMusic, const std::vector<logdesk::ChoiceEntry>& formats,
                               const std::vector<logdesk::ChoiceEntry>& markets, const std::vector<logdesk::ChoiceEntry>& mediaSets,
                               CWnd* parent)
    : CDialog(IDD_REVIEW_WHAT, parent),
      m_programmingAllowed(programmingAllowed),
      m_spotsAllowed(spotsAllowed),
      m_junkAllowed(junkAllowed),
      m_verifyVerifierAllowed(verifyVerifierAllowed),
      m_forceMultimodeForMusic(forceMultimodeForMusic),
      m_formats(formats),
      m_markets(markets),
      m_mediaSets(mediaSets) {}

BEGIN_MESSAGE_MAP(CReviewWhatDlg, CDialog)
ON_BN_CLICKED(IDC_REVIEW_PROGRAMMING, &CReviewWhatDlg::OnProgramming)
ON_BN_CLICKED(IDC_REVIEW_SPOTS, &CReviewWhatDlg::OnSpots)
ON_BN_CLICKED(IDC_REVIEW_JUNK, &CReviewWhatDlg::OnJunk)
ON_BN_CLICKED(IDC_REVIEW_MULTIMODE, &CReviewWhatDlg::OnMultimode)
ON_BN_CLICKED(IDC_REVIEW_VERIFY_VERIFIER, &CReviewWhatDlg::OnVerifyVerifier)
ON_CBN_SELCHANGE(IDC_REVIEW_MARKET, &CReviewWhatDlg::OnMarketChange)
END_MESSAGE_MAP()

void CReviewWhatDlg::DoDataExchange(CDataExchange* dx) {
    // DDX_Control attaches the three combo members on the first exchange, which
    // CDialog::OnInitDialog triggers. The members must not be used before that.
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_REVIEW_FORMAT, m_formatList);
    DDX_Control(dx, IDC_REVIEW_MARKET, m_marketList);
    DDX_Control(dx, IDC_REVIEW_MEDIA_SET, m_mediaSetList);
    DDX_Text(dx, IDC_REVIEW_MAX_ROWS, m_maxRows);
    // A value outside 0 to 1000000, or text that is not a number, makes UpdateData(TRUE) fail and
    // keeps the dialog open.
    DDV_MinMaxUInt(dx, m_maxRows, 0, 1000000);
}

bool CReviewWhatDlg::Checked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }
void CReviewWhatDlg::Check(int id, bool checked) { ::CheckDlgButton(m_hWnd, id, checked ? BST_CHECKED : BST_UNCHECKED); }
void CReviewWhatDlg::Enable(int id, bool enabled) { ::EnableWindow(::GetDlgItem(m_hWnd, id), enabled); }

BOOL CReviewWhatDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    Fill(m_formatList, m_formats);
    Fill(m_marketList, m_markets);
    Fill(m_mediaSetList, m_mediaSets);
    Enable(IDC_REVIEW_PROGRAMMING, m_programmingAllowed);
    Enable(IDC_REVIEW_SPOTS, m_spotsAllowed);
    Enable(IDC_REVIEW_JUNK, m_junkAllowed);
    // The starting type prefers spots, then programming, and falls back to junk when neither of
    // the first two is allowed.
    const int start = m_spotsAllowed ? IDC_REVIEW_SPOTS : m_programmingAllowed ? IDC_REVIEW_PROGRAMMING : IDC_REVIEW_JUNK;
    ::CheckRadioButton(m_hWnd, IDC_REVIEW_PROGRAMMING, IDC_REVIEW_JUNK, start);
    // CheckRadioButton sends no click notification, so the matching handler is called directly to
    // set m_reviewType and apply the rules.
    if (start == IDC_REVIEW_SPOTS) OnSpots();
    else if (start == IDC_REVIEW_PROGRAMMING) OnProgramming();
    else OnJunk();
    Enable(IDC_REVIEW_VERIFY_VERIFIER, m_verifyVerifierAllowed);
    return TRUE;
}

// Junk forces "exclude without audio" on and "include reviewed" off, and locks both. The other
// types unlock both and turn exclusion back on.
void CReviewWhatDlg::ChooseType(int type) {
    m_reviewType = type;
    if (type == kJunk) {
        Check(IDC_REVIEW_EXCLUDE_NO_AUDIO, true);
        Enable(IDC_REVIEW_EXCLUDE_NO_AUDIO, false);
        Check(IDC_REVIEW_INCLUDE_REVIEWED, false);
        Enable(IDC_REVIEW_INCLUDE_REVIEWED, false);
    } else {
        Check(IDC_REVIEW_EXCLUDE_NO_AUDIO, true);
        Enable(IDC_REVIEW_EXCLUDE_NO_AUDIO, true);
        Enable(IDC_REVIEW_INCLUDE_REVIEWED, true);
    }
    // The multimode rule runs first because ApplyEnableRule reads the Multimode check box, which
    // that rule may set or clear.
    ApplyMultimodeRule();
    ApplyEnableRule();
    ApplyVerifyAIRule();
}

void CReviewWhatDlg::OnProgramming() { ChooseType(kProgramming); }
void CReviewWhatDlg::OnSpots() { ChooseType(kSpots); }
void CReviewWhatDlg::OnJunk() { ChooseType(kJunk); }

void CReviewWhatDlg::ForceMultimodeOn() {
    Check(IDC_REVIEW_MULTIMODE, true);
    Enable(IDC_REVIEW_MULTIMODE, false);
}

// Spots and junk allow Multimode only while the first market (index 0) is selected, and clear it
// otherwise. Programming with m_forceMultimodeForMusic forces it on unless Verify Verifier is
// checked.
void CReviewWhatDlg::ApplyMultimodeRule() {
    if (m_reviewType != kProgramming) {
        const bool firstMarket = m_marketList.GetCurSel() == 0;
        if (!firstMarket) Check(IDC_REVIEW_MULTIMODE, false);
        Enable(IDC_REVIEW_MULTIMODE, firstMarket);
    } else if (m_forceMultimodeForMusic && !Checked(IDC_REVIEW_VERIFY_VERIFIER)) {
        ForceMultimodeOn();
    } else {
        Enable(IDC_REVIEW_MULTIMODE, true);
    }
}

void CReviewWhatDlg::ApplyEnableRule() {
    const bool multimode = Checked(IDC_REVIEW_MULTIMODE);
    // Multimode wins over Verify Verifier, so verify counts only when Multimode is clear.
    const bool verify = !multimode && Checked(IDC_REVIEW_VERIFY_VERIFIER);
    const bool neither = !multimode && !verify;
    bool format = false, market = false, rows = false;
    // For example, spots with Multimode checked leaves format, market and rows all disabled.
    // Programming with neither option checked enables format and rows but not market.
    switch (m_reviewType) {
        case kProgramming:
            format = !verify;
            rows = neither;
            break;
        case kJunk:
            market = neither;
            rows = !verify;
            break;
        default:  // spots
            market = neither;
            rows = neither;
            break;
    }
    Enable(IDC_REVIEW_FORMAT, format);
    Enable(IDC_REVIEW_MARKET, market);
    Enable(IDC_REVIEW_MAX_ROWS, rows);
    // Newest-first is offered only for spots in multimode, and is cleared wherever it is not
    // offered.
    if (m_reviewType == kSpots && multimode) {
        Enable(IDC_REVIEW_NEWEST_FIRST, true);
    } else {
        Check(IDC_REVIEW_NEWEST_FIRST, false);
        Enable(IDC_REVIEW_NEWEST_FIRST, false);
    }
}

void CReviewWhatDlg::ApplyVerifyAIRule() {
    // Verify AI is available only for spots while Verify Verifier is clear.
    if (Checked(IDC_REVIEW_VERIFY_VERIFIER) || m_reviewType != kSpots) {
        Check(IDC_REVIEW_VERIFY_AI, false);
        Enable(IDC_REVIEW_VERIFY_AI, false);
    } else {
        Enable(IDC_REVIEW_VERIFY_AI, true);
    }
}

void CReviewWhatDlg::OnMultimode() {
    // Checking Multimode clears Verify Verifier. Clearing it under forced programming multimode
    // turns it straight back on.
    if (Checked(IDC_REVIEW_MULTIMODE)) Check(IDC_REVIEW_VERIFY_VERIFIER, false);
    else if (m_reviewType == kProgramming && m_forceMultimodeForMusic) ForceMultimodeOn();
    ApplyEnableRule();
}

void CReviewWhatDlg::OnVerifyVerifier() {
    // The mirror of OnMultimode: checking Verify Verifier clears Multimode. Verify AI is also
    // rechecked because it depends on this box.
    if (Checked(IDC_REVIEW_VERIFY_VERIFIER)) Check(IDC_REVIEW_MULTIMODE, false);
    else if (m_reviewType == kProgramming && m_forceMultimodeForMusic) ForceMultimodeOn();
    ApplyEnableRule();
    ApplyVerifyAIRule();
}

// Only the multimode rule depends on the market index, so only that rule reruns.
void CReviewWhatDlg::OnMarketChange() { ApplyMultimodeRule(); }

// The results are stored before any check, so they hold the last attempt even when the dialog
// stays open.
void CReviewWhatDlg::OnOK() {
    // Each selection falls back to the member's previous value when its combo has nothing
    // selected.
    m_mediaSet = Selected(m_mediaSetList, m_mediaSets, m_mediaSet);
    m_format = Selected(m_formatList, m_formats, m_format);
    m_market = Selected(m_marketList, m_markets, m_market);
    m_multimode = Checked(IDC_REVIEW_MULTIMODE);
    m_excludeWithoutAudio = Checked(IDC_REVIEW_EXCLUDE_NO_AUDIO);
    m_verifyVerifier = Checked(IDC_REVIEW_VERIFY_VERIFIER);
    m_verifyAI = Checked(IDC_REVIEW_VERIFY_AI);
    m_includeTitleReviewedWithAudio = Checked(IDC_REVIEW_INCLUDE_REVIEWED);
    m_newestTitlesFirst = Checked(IDC_REVIEW_NEWEST_FIRST);
    // The check runs before UpdateData, so the row limit is not validated while this refusal
    // holds.
    if (m_verifyVerifier && m_mediaSet.isAll) {
        ShowMessageBox(u"Verify Verifier cannot be selected for the ALL mediaset.\r\n", nullptr, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}
