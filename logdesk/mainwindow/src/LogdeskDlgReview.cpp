// The review setup and the review list: its entries, columns, fill, sort, display callbacks,
// shading, the buttons that follow the selection and the copy of a list to the clipboard.
#include <optional>

#include "ReviewTitles.h"
#include "WindowHelpers.h"
#include "logdesk/dialogs/ListText.h"
#include "logdesk/dialogs/ReviewWhatDlg.h"
#include "logdesk/mainwindow/LogdeskDlg.h"
#include "logdesk/mainwindow/ReviewListSort.h"

using logdesk::window::Wide;

namespace {

constexpr char16_t kNoResults[] = u"No Results Found.";
constexpr char16_t kReviewFailureCaption[] = u"Unreviewed List Failure!";

std::u16string Number(int value) { return Wide(std::to_string(value)); }

struct SortContext {
    const std::vector<logdesk::ReviewListEntry>* entries;
    logdesk::ReviewSortKey key;
};

int CALLBACK CompareReviewItems(LPARAM first, LPARAM second, LPARAM context) {
    const auto& sort = *reinterpret_cast<const SortContext*>(context);
    const auto& entries = *sort.entries;
    const auto size = static_cast<LPARAM>(entries.size());
    if (first < 0 || second < 0 || first >= size || second >= size) return 0;
    return logdesk::CompareReviewEntries(entries[static_cast<std::size_t>(first)],
                                         entries[static_cast<std::size_t>(second)], sort.key);
}

}  // namespace

void CLogdeskDlg::OnReview() {
    if (m_busy) {
        ::MessageBeep(static_cast<UINT>(-1));
        return;
    }
    m_busy = true;
    CWnd* verifyButton = GetDlgItem(IDC_VERIFY_FINGERPRINTS);
    if (verifyButton) verifyButton->EnableWindow(FALSE);
    std::optional<CWaitCursor> wait;
    logdesk::window::Guarded(this, kReviewFailureCaption, u"Unknown error", u"Error", [&] {
        const bool forceMultimode = m_parameters && m_parameters->GetBool(u"ForceMultimodeForReviewMusic");
        CReviewWhatDlg setup(m_rights.EnableVerifyMusic && m_musicPickList, m_rights.EnableVerifySpots && m_spotPickList,
                             m_rights.EnableVerifyJunk && m_spotPickList, m_rights.EnableVerifyVerifier, forceMultimode,
                             m_formats, m_markets, m_mediaSets, this);
        if (setup.DoModal() != IDOK) return;

        ReviewChoice choice;
        choice.segmentType = setup.m_reviewType;
        choice.multimode = setup.m_multimode;
        choice.mediaSet = setup.m_mediaSet;
        choice.format = setup.m_format;
        choice.market = setup.m_market;
        choice.verifyVerifier = setup.m_verifyVerifier;
        choice.verifyAI = setup.m_verifyAI;
        choice.onlyWithAudio = setup.m_excludeWithoutAudio;
        choice.titleReviewed = setup.m_includeTitleReviewedWithAudio;
        choice.maxRows = static_cast<int>(setup.m_maxRows);
        choice.newestFirst = setup.m_newestTitlesFirst;
        // The list on screen keeps its pick list and junk list mode until the reviewer has let its
        // session end: a kept session goes on being reviewed as it was.
        PickListKeeper shown(*this);
        const logdesk::PickList& chosen = choice.segmentType == logdesk::kSegmentProgrammingTitled ? m_musicPickList : m_spotPickList;
        if (!(m_currentPickList == chosen)) m_currentPickList = chosen;
        m_junkListMode = choice.segmentType == logdesk::kSegmentJunkReview;
        m_pickListType = choice.segmentType;
        if (!m_currentPickList) return;

        // The running session ends first, and with it the sequence of its verifier check, which
        // its end still sends; a check the reviewer keeps keeps its sequence.
        if (!EndReviewSession()) return;
        shown.Keep();
        m_reviewChoice = choice;
        m_reviewTitles->ForgetVerifyVerifierSequence();
        m_verifyVerifier = choice.verifyVerifier;
        ClearReviewList();
        wait.emplace();
        SendInsertReviewSessions();

        bool boxShown = false;
        if (choice.multimode || choice.verifyVerifier) {
            StartReviewSession();
        } else {
            ShowWaitBox(true);
            std::vector<logdesk::ReviewRow> rows;
            if (choice.segmentType == logdesk::kSegmentProgrammingTitled && !choice.format.isAll) {
                if (choice.mediaSet.isAll)
                    GetSongsInFormatForReview5(rows);
                else
                    GetSongsInFormatForReview6(rows);
            } else if (choice.segmentType != logdesk::kSegmentProgrammingTitled && !choice.market.isAll) {
                GetSpotsInMarketForReview5(rows);
            } else {
                GetSonitrakIdsForReview7(rows);
            }
            ShowReviewRows(rows);
            boxShown = m_reviewList.GetItemCount() == 0;
        }
        ShowWaitBox(false);
        m_sortColumn = 1;
        m_sortAscending = true;
        SortReviewList();
        m_reviewList.SetFocus();
        if (m_reviewList.GetItemCount() > 0) {
            m_reviewList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        } else if (!boxShown) {
            MessageBox(kNoResults, nullptr, MB_OK | MB_ICONINFORMATION);
        }
        m_viewMode = logdesk::kViewModeReviewList;
        SetViewMode(logdesk::kViewModeReviewList, 0, 0);
    });
    ShowWaitBox(false);
    wait.reset();
    EnableAuditButton();
    if (verifyButton) verifyButton->EnableWindow(TRUE);
    m_busy = false;
}

void CLogdeskDlg::ClearReviewList() {
    m_reviewEntries.clear();
    m_reviewIndex.clear();
    m_reviewList.DeleteAllItems();
    while (m_reviewList.DeleteColumn(0)) {
    }
    m_viewMode = logdesk::kViewModeReviewList;
    SetViewMode(logdesk::kViewModeReviewList, 0, 0);
    ShowCurrentAirplay(0, 0, 0, 0, true, COleDateTime(), COleDateTime());
    InsertReviewColumns();
    m_sortColumn = 1;
    m_sortAscending = true;
}

void CLogdeskDlg::InsertReviewColumns() {
    m_reviewList.InsertColumn(0, logdesk::window::LoadText(IDS_COLUMN_OK).GetString(), LVCFMT_CENTER, 30);
    m_reviewList.InsertColumn(1, logdesk::window::LoadText(IDS_COLUMN_HITS).GetString(), LVCFMT_RIGHT, 50);
    m_reviewList.InsertColumn(2, u"Sonitrak_ID", LVCFMT_RIGHT, 75);
    m_reviewList.InsertColumn(3, u"# of Times Previously Reviewed", LVCFMT_RIGHT, 25);
    // The DR column shows for the spots the list's pick list was chosen for.
    m_reviewList.InsertColumn(4, u"DR", LVCFMT_LEFT, logdesk::IsSpotType(m_pickListType) ? 100 : 0);
    CRect client;
    m_reviewList.GetClientRect(&client);
    if (m_junkListMode) {
        m_reviewList.InsertColumn(5, u"Junk Type", LVCFMT_LEFT, client.Width() - 180);
        return;
    }
    const int count = m_currentPickList.GetElementFieldCount();
    const int width = count > 0 ? (client.Width() - 180) / count : 0;
    for (int i = 0; i < count; ++i)
        m_reviewList.InsertColumn(5 + i, m_currentPickList.GetElementFieldName(i).c_str(), LVCFMT_LEFT, width);
}

void CLogdeskDlg::ShowReviewRows(const std::vector<logdesk::ReviewRow>& rows) {
    // A failure leaves the entries empty; when rows were listed its text is shown below.
    BuildReviewEntries(m_currentPickList, rows);
    FillReviewList();
    m_reviewList.SetFocus();
    if (m_reviewList.GetItemCount() > 0)
        m_reviewList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    else if (!m_reviewEntriesFailure.empty())
        MessageBox(m_reviewEntriesFailure.c_str(), kReviewFailureCaption, MB_OK | MB_ICONERROR);
    else
        MessageBox(kNoResults, nullptr, MB_OK | MB_ICONINFORMATION);
}

bool CLogdeskDlg::BuildReviewEntries(const logdesk::PickList& pickList, const std::vector<logdesk::ReviewRow>& rows) {
    m_reviewEntries.clear();
    m_reviewIndex.clear();
    m_reviewEntriesFailure.clear();
    try {
        std::vector<LONG> ids;
        ids.reserve(rows.size());
        for (const auto& row : rows) ids.push_back(row.title_id);
        logdesk::PickList held = pickList;  // one reference for the call, released on every path
        LONG fieldCount = 0;
        logdesk::FieldList captions;
        logdesk::FieldList values;
        held.GetFieldsOfMultipleElements(ids, fieldCount, captions, values);
        const std::size_t width = fieldCount > 0 ? static_cast<std::size_t>(fieldCount) : 0;
        SetProgressRange(static_cast<int>(rows.size()));
        m_reviewEntries.reserve(rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            logdesk::ReviewListEntry entry(rows[r]);
            entry.fieldValues.reserve(width);
            for (std::size_t f = 0; f < width; ++f) {
                const std::size_t at = r * width + f;
                entry.fieldValues.push_back(at < values.size() ? values[at] : logdesk::kMissingFieldValue);
            }
            entry.fieldNames = captions;
            m_reviewIndex[entry.stid] = static_cast<int>(m_reviewEntries.size());
            m_reviewEntries.push_back(std::move(entry));
            StepProgress();
        }
        return true;
    } catch (const _com_error& error) {
        m_reviewEntries.clear();
        m_reviewIndex.clear();
        if (!rows.empty()) m_reviewEntriesFailure = Wide(ComErrorText(error));
    } catch (...) {
        m_reviewEntries.clear();
        m_reviewIndex.clear();
    }
    return false;
}

void CLogdeskDlg::FillReviewList() {
    m_reviewList.DeleteAllItems();
    SetProgressRange(static_cast<int>(m_reviewEntries.size()));
    ResetProgress();
    int row = 0;
    for (std::size_t i = 0; i < m_reviewEntries.size(); ++i) {
        const logdesk::ReviewListEntry& entry = m_reviewEntries[i];
        if (!entry.removed) {
            const int item = m_reviewList.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, row++, u"", 0, 0, I_IMAGECALLBACK,
                                                     static_cast<LPARAM>(i));
            m_reviewList.SetItemText(item, 1, Number(entry.hits).c_str());
            m_reviewList.SetItemText(item, 2, Number(entry.stid).c_str());
            m_reviewList.SetItemText(item, 3, Number(entry.timesReviewed).c_str());
            if (m_junkListMode) {
                const char16_t* junkType = entry.segmentType == logdesk::kSegmentJunkReview ? u"Junk"
                                         : (entry.segmentType == logdesk::kSegmentJunk ? u"Recurring Junk" : u"");
                m_reviewList.SetItemText(item, 5, junkType);
            } else {
                for (std::size_t f = 0; f < entry.fieldValues.size(); ++f)
                    m_reviewList.SetItemText(item, static_cast<int>(5 + f), entry.fieldValues[f].c_str());
                if (logdesk::IsSpotType(entry.segmentType)) m_reviewList.SetItemText(item, 4, entry.isDR ? u"Yes" : u"");
            }
        }
        StepProgress();
    }
}

void CLogdeskDlg::SortReviewList() {
    SortContext context{&m_reviewEntries, logdesk::MakeReviewSortKey(m_reviewEntries, m_sortColumn, m_sortAscending)};
    m_reviewList.SortItems(&CompareReviewItems, reinterpret_cast<DWORD_PTR>(&context));
    const int selected = m_reviewList.GetNextItem(-1, LVNI_SELECTED);
    if (selected >= 0) m_reviewList.EnsureVisible(selected, FALSE);
}

void CLogdeskDlg::RefreshReviewList() {
    CWaitCursor wait;
    const int selected = m_reviewList.GetNextItem(-1, LVNI_SELECTED);
    const LPARAM entryIndex = selected >= 0 ? static_cast<LPARAM>(m_reviewList.GetItemData(selected)) : -1;
    FillReviewList();
    SortReviewList();
    if (entryIndex >= 0) {
        LVFINDINFOW find{};
        find.flags = LVFI_PARAM;
        find.lParam = entryIndex;
        const int item = m_reviewList.FindItem(&find, -1);
        if (item >= 0) {
            m_reviewList.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_reviewList.EnsureVisible(item, FALSE);
        }
    }
    RedrawReviewRows();
}

void CLogdeskDlg::OnLvnColumnclickReviewing(NMHDR* header, LRESULT* result) {
    *result = 0;
    if (m_busy) {
        ::MessageBeep(static_cast<UINT>(-1));
        return;
    }
    m_busy = true;
    const int column = reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem;
    if (column == m_sortColumn) {
        m_sortAscending = !m_sortAscending;
    } else {
        m_sortColumn = column;
        m_sortAscending = true;
    }
    logdesk::SwallowExceptions([&] { SortReviewList(); });
    m_busy = false;
}

void CLogdeskDlg::OnGetdispinfoReviewing(NMHDR* header, LRESULT* result) {
    *result = 0;
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
    if (info->item.iSubItem != 0 || !(info->item.mask & LVIF_IMAGE)) return;
    const LPARAM index = info->item.lParam;
    if (index >= 0 && static_cast<std::size_t>(index) < m_reviewEntries.size())
        info->item.iImage = m_reviewEntries[static_cast<std::size_t>(index)].reviewed;
}

void CLogdeskDlg::OnCustomdrawReviewing(NMHDR* header, LRESULT* result) {
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
    *result = CDRF_DODEFAULT;
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
        *result = CDRF_NOTIFYITEMDRAW;
        return;
    }
    if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return;
    const auto index = static_cast<std::size_t>(draw->nmcd.lItemlParam);
    if (index >= m_reviewEntries.size() || m_reviewEntries[index].xcRoot == 0) return;
    draw->clrTextBk = m_reviewEntries[index].segmentType == logdesk::kSegmentProgrammingTitled ? RGB(191, 239, 255) : RGB(152, 251, 152);
}

void CLogdeskDlg::OnLvnItemChangedReviewing(NMHDR*, LRESULT* result) {
    *result = 0;
    logdesk::SwallowExceptions([&] {
        const logdesk::ReviewListEntry* entry = SelectedReviewEntry();
        if (CWnd* metaAudit = GetDlgItem(IDC_META_AUDIT)) metaAudit->EnableWindow(entry && entry->metaTitleId != 0);
        EnableAuditButton();
    });
}

const logdesk::ReviewListEntry* CLogdeskDlg::SelectedReviewEntry() const {
    const int selected = m_reviewList.m_hWnd ? m_reviewList.GetNextItem(-1, LVNI_SELECTED) : -1;
    if (selected < 0) return nullptr;
    const auto index = static_cast<std::size_t>(m_reviewList.GetItemData(selected));
    if (index >= m_reviewEntries.size() || m_reviewEntries[index].removed) return nullptr;
    return &m_reviewEntries[index];
}

void CLogdeskDlg::EnableAuditButton() {
    logdesk::SwallowExceptions([&] {
        const logdesk::ReviewListEntry* entry = m_viewMode == logdesk::kViewModeReviewList ? SelectedReviewEntry() : nullptr;
        if (CWnd* audit = GetDlgItem(IDC_AUDIT)) audit->EnableWindow(!(entry && entry->spotImport));
    });
}

void CLogdeskDlg::CopyListToClipboard(const CListCtrl& list) {
    std::u16string text;
    const int columns = logdesk::ListHeadingsText(list, u"\t", text);
    const int count = list.GetItemCount();
    for (int item = 0; item < count; ++item) {
        LVITEMW image{};
        image.mask = LVIF_IMAGE;
        image.iItem = item;
        list.GetItem(&image);
        text += Number(image.iImage);
        for (int column = 1; column < columns; ++column) {
            text += u'\t';
            text += static_cast<const char16_t*>(list.GetItemText(item, column));
        }
        text += u"\r\n";
    }
    logdesk::PutTextOnClipboard(m_hWnd, text);
}