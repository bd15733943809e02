/*
 * Shared base of the merge dialogs: it keeps the candidate choices, fills the candidates list, and
 * maps its selection back to a MergeChoice. The value column names come from the first candidate;
 * AddColumns gives each list two number columns and then splits the remaining width among those
 * names. Derived dialogs call AddColumns, FillCandidates and AddEmptyRow from OnInitDialog, then
 * use SelectedCandidate and ShowRow to copy a candidate into their one-row result lists.
 */
#include <string>

#include "logdesk/dialogs/MergeDialogs.h"

namespace {

// Must equal the two fixed widths passed to InsertColumn in AddColumns, since AddColumns subtracts
// it from the client width.
constexpr int kNumberColumnsWidth = 105;  // "TitleID" 55 + "# of STIDs" 50

std::u16string Number(std::int32_t value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

}  // namespace

CMergeDialogBase::CMergeDialogBase(UINT templateId, CWnd* parent, const std::vector<MergeChoice>& candidates)
    : CDialog(templateId, parent), m_candidates(candidates) {}

void CMergeDialogBase::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_MERGE_CANDIDATES, m_candidateList);
    // DDX_Radio stores the index of the checked button in the group starting at IDC_MERGE_DELETE:
    // 0 for Delete, 1 for Don't Delete.
    DDX_Radio(dx, IDC_MERGE_DELETE, m_deleteChoice);
}

// Enter never closes a merge dialog: the key goes to the candidates list instead.
BOOL CMergeDialogBase::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && m_candidateList.m_hWnd) {
        m_candidateList.SendMessage(WM_KEYDOWN, msg->wParam, msg->lParam);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

// With no candidates a static empty vector is returned, so the reference stays valid and callers
// see zero value columns.
const std::vector<CStringW>& CMergeDialogBase::Names() const {
    static const std::vector<CStringW> none;
    return m_candidates.empty() ? none : m_candidates.front().names;
}

// Columns 0 and 1 hold the title id and item count; each string column gets an equal share of what
// remains.
void CMergeDialogBase::AddColumns(CListCtrl& list, const std::vector<CStringW>& headers) {
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
    list.InsertColumn(0, u"TitleID", LVCFMT_RIGHT, 55);
    list.InsertColumn(1, u"# of STIDs", LVCFMT_RIGHT, 50);
    if (headers.empty()) return;  // no string columns: nothing to share the width
    RECT client{};
    list.GetClientRect(&client);
    // Example: a 600-pixel client with three headers gives (600 - 105) / 3 = 165 pixels each; the
    // division's remainder is left unused.
    const int width = (static_cast<int>(client.right - client.left) - kNumberColumnsWidth) / static_cast<int>(headers.size());
    for (std::size_t i = 0; i < headers.size(); ++i)
        list.InsertColumn(static_cast<int>(i) + 2, headers[i].GetString(), LVCFMT_LEFT, width);
}

// The result lists hold a single row 0, created on first use and overwritten afterwards.
// valueIndexes maps display column 2 + n to a value index, so {0, -1} fills column 2 with
// values[0] and leaves column 3 empty.
void CMergeDialogBase::ShowRow(CListCtrl& list, const MergeChoice& choice, const std::vector<int>& valueIndexes) {
    if (list.GetItemCount() == 0) list.InsertItem(0, u"");
    list.SetItemText(0, 0, Number(choice.titleId).c_str());
    list.SetItemText(0, 1, Number(choice.itemCount).c_str());
    for (std::size_t column = 0; column < valueIndexes.size(); ++column) {
        const int index = valueIndexes[column];
        // A candidate with fewer values than columns leaves the rest empty.
        const bool present = index >= 0 && static_cast<std::size_t>(index) < choice.values.size();
        list.SetItemText(0, static_cast<int>(column) + 2, present ? choice.values[static_cast<std::size_t>(index)].GetString() : u"");
    }
}

void CMergeDialogBase::AddEmptyRow(CListCtrl& list) { list.InsertItem(0, u""); }

void CMergeDialogBase::FillCandidates() {
    const std::size_t columns = Names().size();
    for (std::size_t row = 0; row < m_candidates.size(); ++row) {
        const MergeChoice& choice = m_candidates[row];
        // Item data is the candidate's position in m_candidates, which SelectedCandidate reads
        // back.
        const int index = m_candidateList.InsertItem(LVIF_TEXT | LVIF_PARAM, static_cast<int>(row), Number(choice.titleId).c_str(),
                                                     0, 0, 0, static_cast<LPARAM>(row));
        m_candidateList.SetItemText(index, 1, Number(choice.itemCount).c_str());
        // Values beyond the first candidate's name count, or missing from a shorter candidate, are
        // not shown.
        for (std::size_t column = 0; column < columns && column < choice.values.size(); ++column)
            m_candidateList.SetItemText(index, static_cast<int>(column) + 2, choice.values[column].GetString());
    }
    m_candidateList.SetFocus();
    // The first candidate starts selected and focused, so a keep or choose action works without a
    // click.
    if (!m_candidates.empty()) m_candidateList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

const MergeChoice* CMergeDialogBase::SelectedCandidate() const {
    const int row = m_candidateList.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) return nullptr;
    const auto position = static_cast<std::size_t>(m_candidateList.GetItemData(row));
    // The pointer refers into m_candidates; item data outside that range yields null.
    return position < m_candidates.size() ? &m_candidates[position] : nullptr;
}
