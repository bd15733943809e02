// The review list's side of the main-window link: finding a listed item, taking a titling's
// result into its row (or removing the row), and the rows named by the service as changed.
#include <algorithm>

#include "WindowHelpers.h"
#include "logdesk/mainwindow/LogdeskDlg.h"

namespace {

std::u16string Number(int value) { return logdesk::window::Wide(std::to_string(value)); }

}  // namespace

bool CLogdeskDlg::LoadTitleAirplay(int stid, int titleId, bool& found, int segmentType) {
    found = GetLongestAirplay(stid, titleId, segmentType);
    if (found) return true;
    const CStringW question = logdesk::window::LoadText(IDS_NO_AUDIO_EDIT_FIELDS);
    return MessageBox(question.GetString(), nullptr, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDNO;
}

bool CLogdeskDlg::AllReviewRowsVisited() const {
    return std::all_of(m_reviewEntries.begin(), m_reviewEntries.end(),
                       [](const logdesk::ReviewListEntry& entry) { return entry.visited; });
}

logdesk::ReviewListEntry* CLogdeskDlg::ListedEntry(int entryIndex) {
    if (entryIndex < 0 || static_cast<std::size_t>(entryIndex) >= m_reviewEntries.size()) return nullptr;
    return &m_reviewEntries[static_cast<std::size_t>(entryIndex)];
}

void CLogdeskDlg::SetReviewedAndUpdateList(int stid, int state, DATE start, DATE end,
                                           std::vector<logdesk::StatusTriple>& triples) {
    SendSetReviewed3(stid, state, true, triples, start, end);
    if (m_viewMode != logdesk::kViewModeReviewList) return;
    int row = -1;
    int entryIndex = -1;
    if (FindReviewRow(stid, row, entryIndex)) {
        ListedEntry(entryIndex)->reviewed = state;
        m_reviewList.Update(row);
    }
    if (!triples.empty()) {
        SetRowsReviewedState(triples, state);
        RedrawReviewRows();
    }
}

bool CLogdeskDlg::FindReviewRow(int stid, int& row, int& entryIndex) {
    row = entryIndex = -1;
    const int count = m_reviewList.m_hWnd ? m_reviewList.GetItemCount() : 0;
    for (int item = 0; item < count; ++item) {
        const auto index = static_cast<int>(m_reviewList.GetItemData(item));
        const logdesk::ReviewListEntry* entry = ListedEntry(index);
        if (entry && entry->stid == stid) {
            row = item;
            entryIndex = index;
            return true;
        }
    }
    return false;
}

void CLogdeskDlg::RemoveReviewRow(int row, int entryIndex) {
    logdesk::ReviewListEntry* entry = ListedEntry(entryIndex);
    if (!entry) return;
    if (const auto found = m_reviewIndex.find(entry->stid); found != m_reviewIndex.end()) found->second = -1;
    entry->removed = true;
    if (row < 0 || row >= m_reviewList.GetItemCount()) return;
    m_reviewList.DeleteItem(row);
    if (const int count = m_reviewList.GetItemCount(); count > 0) {
        const int next = std::min(row, count - 1);
        m_reviewList.SetItemState(next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
}

void CLogdeskDlg::UpdateReviewRow(int row, int entryIndex, bool remove, int state, int titleId,
                                  const logdesk::FieldTexts& values, const std::vector<logdesk::StatusTriple>& triples,
                                  const std::vector<int>& removedStids) {
    logdesk::ReviewListEntry* entry = ListedEntry(entryIndex);
    if (!entry) return;  // nothing is written for a row that does not exist
    if (remove) {
        RemoveReviewRow(row, entryIndex);
    } else {
        entry->reviewed = state;
        entry->titleId = titleId;
        if (!m_junkListMode) {
            entry->fieldValues = values;
            RewriteRowFields(row, *entry);
        }
        entry->stid = m_currentAirplay.sonitrak_id;
        entry->isDR = m_currentAirplay.IsDR;
        if (row >= 0) {
            m_reviewList.SetItemText(row, 2, Number(entry->stid).c_str());
            m_reviewList.SetItemText(row, 4, entry->isDR ? u"Yes" : u"");
        }
    }
    SetRowsReviewedState(triples, state);
    MarkRowsRemoved(removedStids);
    if (!removedStids.empty())
        RefreshReviewList();
    else if (!triples.empty())
        RedrawReviewRows();
    else if (!remove && row >= 0)
        m_reviewList.Update(row);
}

void CLogdeskDlg::UpdateReviewRowFields(int row, int entryIndex, int titleId, const std::vector<int>& removedStids) {
    logdesk::ReviewListEntry* entry = ListedEntry(entryIndex);
    if (!entry) return;
    entry->titleId = titleId;
    if (!m_junkListMode) {
        logdesk::FieldTexts values;
        logdesk::FieldTexts captions;
        GetElementFields(m_currentPickList.Get(), titleId, values, captions);
        entry->fieldValues = values;
        RewriteRowFields(row, *entry);
    }
    entry->stid = m_currentAirplay.sonitrak_id;
    if (row >= 0) m_reviewList.SetItemText(row, 2, Number(entry->stid).c_str());
    MarkRowsRemoved(removedStids);
    if (!removedStids.empty())
        RefreshReviewList();
    else if (row >= 0)
        m_reviewList.Update(row);
}

void CLogdeskDlg::ReplaceTitleFields(int oldTitleId, int newTitleId, const logdesk::FieldTexts& values) {
    const int count = m_reviewList.m_hWnd ? m_reviewList.GetItemCount() : 0;
    for (int item = 0; item < count; ++item) {
        logdesk::ReviewListEntry* entry = ListedEntry(static_cast<int>(m_reviewList.GetItemData(item)));
        if (!entry || entry->removed || entry->titleId != oldTitleId) continue;
        entry->titleId = newTitleId;
        for (std::size_t f = 0; f < entry->fieldValues.size() && f < values.size(); ++f) entry->fieldValues[f] = values[f];
        RewriteRowFields(item, *entry);
    }
}

void CLogdeskDlg::RewriteRowFields(int row, const logdesk::ReviewListEntry& entry) {
    if (row < 0) return;
    for (std::size_t f = 0; f < entry.fieldValues.size(); ++f)
        m_reviewList.SetItemText(row, static_cast<int>(5 + f), entry.fieldValues[f].c_str());
}

void CLogdeskDlg::SetRowsReviewedState(const std::vector<logdesk::StatusTriple>& triples, int state) {
    for (const auto& triple : triples) {
        const auto found = m_reviewIndex.find(triple.stid);
        if (found == m_reviewIndex.end()) continue;
        if (logdesk::ReviewListEntry* entry = ListedEntry(found->second)) entry->reviewed = state;
    }
}

void CLogdeskDlg::MarkRowsRemoved(const std::vector<int>& stids) {
    for (const int stid : stids) {
        const auto found = m_reviewIndex.find(stid);
        if (found == m_reviewIndex.end()) continue;
        if (logdesk::ReviewListEntry* entry = ListedEntry(found->second)) entry->removed = true;
    }
}

void CLogdeskDlg::RedrawReviewRows() {
    if (const int count = m_reviewList.GetItemCount(); count > 0) m_reviewList.RedrawItems(0, count - 1);
}
