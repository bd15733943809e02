/*
 * Lets the user pick one verifier from a sorted combo list and returns its id and login name. The
 * records arrive through the constructor. OnInitDialog fills the list and an id-to-record map,
 * each selection change turns OK on or off, and OnOK reads the chosen id back from the item's
 * data.
 */
#include <utility>

#include "logdesk/dialogs/SmallPrompts.h"

VerifierSelectDlg::VerifierSelectDlg(std::vector<VerifierRecord> verifiers, CWnd* parent)
    : CDialog(IDD_VERIFIER_SELECT, parent), m_verifiers(std::move(verifiers)) {}

BEGIN_MESSAGE_MAP(VerifierSelectDlg, CDialog)
ON_CBN_SELCHANGE(IDC_VERIFIER_LIST, &VerifierSelectDlg::OnSelectionChange)
END_MESSAGE_MAP()

void VerifierSelectDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_VERIFIER_LIST, m_list);
}

BOOL VerifierSelectDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (const VerifierRecord& verifier : m_verifiers) {
        // The list sorts by text, so the id travels as item data, never as a position.
        const int index = m_list.AddString(verifier.loginName.GetString());
        // A negative AddString result skips the item data but still maps the record. Casting
        // through uint32 keeps a negative id intact through DWORD_PTR and back.
        if (index >= 0) m_list.SetItemData(index, static_cast<DWORD_PTR>(static_cast<std::uint32_t>(verifier.userId)));
        m_byId[verifier.userId] = verifier;
    }
    EnableOk();
    return TRUE;
}

void VerifierSelectDlg::EnableOk() { ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), m_list.GetCurSel() >= 0); }

void VerifierSelectDlg::OnSelectionChange() { EnableOk(); }

void VerifierSelectDlg::OnOK() {
    const int index = m_list.GetCurSel();
    if (index >= 0) {
        const auto id = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_list.GetItemData(index)));
        // try_emplace leaves a found record untouched; an unmapped id yields an empty name instead
        // of throwing.
        auto found = m_byId.try_emplace(id, VerifierRecord{id, CStringW()}).first;
        m_chosenId = id;
        m_chosenName = found->second.loginName;
    }
    EndDialog(IDOK);
}
