/*
 * Dialog listing the sonitrak ids of one meta title, loaded from the backend into m_rows by Query
 * and shown in a report list. Each list item's lParam is the row's index in m_rows, and
 * m_positions maps a sonitrak id to that index, so sorting and hidden rows never lose the link. A
 * click shows an item's details; a double click, right click or Enter opens it for titling through
 * import playback or a pick list, after which one row is updated or the whole query is rerun.
 * Accelerators reach untitle and retitle. Every action runs under OneAtATimeHeld with m_acting,
 * and closing is refused while one runs.
 */
#include "logdesk/dialogs/MetaTitleDlg.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "comdef.h"
#include "logdesk/backend/Call.h"
#include "logdesk/backend/MetaTitle.h"
#include "logdesk/dialogs/HeldCommands.h"
#include "logdesk/dialogs/ListText.h"
#include "logdesk/dialogs/SmallPrompts.h"
#include "logdesk/resources/resource.h"
#include "nfutil/com_error_text.h"
#include "picklist/picklist.h"
#include "utf.h"

namespace {

// Used both by Guarded around OnRetitle and by the message box for a shown call error in Retitle.
constexpr char16_t kRetitleCaption[] = u"Error retitling item.";

struct Column {
    const char16_t* header;
    int format;
    int width;
};
// Indexed by column number; column 0 shows only the review image, so FillList sets text from
// column 1 on.
constexpr Column kColumns[logdesk::kMetaTitleColumnCount] = {
    {u"Reviewed", LVCFMT_CENTER, 30},        {u"Hits", LVCFMT_RIGHT, 50},
    {u"sonitrak_id", LVCFMT_RIGHT, 75},      {u"Station", LVCFMT_LEFT, 150},
    {u"Reported_format", LVCFMT_LEFT, 150},  {u"Alternate Format", LVCFMT_LEFT, 150},
    {u"Source", LVCFMT_LEFT, 100},           {u"Segment", LVCFMT_LEFT, 100},
    {u"title_id", LVCFMT_RIGHT, 75},         {u"Artist/Account", LVCFMT_LEFT, 130},
    {u"Title/Parent", LVCFMT_LEFT, 130},     {u"Class", LVCFMT_LEFT, 130},
    {u"Titler", LVCFMT_LEFT, 100},           {u"Verifier", LVCFMT_LEFT, 100},
    {u"Creation Date", LVCFMT_LEFT, 100},    {u"Title Ancestor", LVCFMT_LEFT, 100},
    {u"Stid Seconds", LVCFMT_LEFT, 100},     {u"Min Airplay Seconds", LVCFMT_LEFT, 100},
    {u"Max Airplay Seconds", LVCFMT_LEFT, 100}, {u"Audio Available", LVCFMT_LEFT, 100},
    {u"DR", LVCFMT_LEFT, 100},
};

std::u16string Decimal(int value) { return platform::Utf8ToUtf16(std::to_string(value)); }
std::u16string Wide(const std::string& text) { return platform::Utf8ToUtf16(text); }

// The kind CRetitleType starts on.
int RetitleKind(logdesk::SegmentType type) {
    // The programming check comes first, so a type matching several checks starts as music.
    if (logdesk::IsProgrammingType(type)) return CRetitleType::kMusic;
    if (logdesk::IsSpotType(type)) return CRetitleType::kSpot;
    return logdesk::IsJunkType(type) ? CRetitleType::kJunk : CRetitleType::kNone;
}

// Runs a handler's work; a COM error shows its text and anything else "Unhandled Exception",
// both under the caption.
template <class Work>
void Guarded(HWND owner, const std::u16string& caption, Work&& work) {
    try {
        work();
    } catch (const _com_error& error) {
        ::MessageBoxW(owner, nfutil::ComErrorText(error), caption.c_str(), MB_ICONERROR);
    } catch (...) {
        ::MessageBoxW(owner, u"Unhandled Exception", caption.c_str(), MB_ICONERROR);
    }
}

}  // namespace

CMetaTitleDlg::CMetaTitleDlg(const logdesk::MetaTitleLinks& links, int metaTitleId, ISonitrakPickList* music,
                             ISonitrakPickList* spot, bool untitleRight)
    : CDialog(IDD_META_TITLE, links.window.Window()),
      m_links(links),
      m_metaTitleId(metaTitleId),
      m_music(music),
      m_spot(spot),
      m_untitleRight(untitleRight) {
    // The references taken here are released in the destructor; null pick lists are accepted.
    if (m_music) m_music->AddRef();
    if (m_spot) m_spot->AddRef();
    // A null handle makes PreTranslateMessage skip accelerator translation.
    m_accelerators = ::LoadAcceleratorsW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_ACCELERATOR));
}

CMetaTitleDlg::~CMetaTitleDlg() {
    if (m_music) m_music->Release();
    if (m_spot) m_spot->Release();
}

BEGIN_MESSAGE_MAP(CMetaTitleDlg, CDialog)
ON_NOTIFY(NM_CLICK, IDC_META_TITLE_ITEMS, &CMetaTitleDlg::OnClickSonitrakIDList)
ON_NOTIFY(NM_DBLCLK, IDC_META_TITLE_ITEMS, &CMetaTitleDlg::OnDblclkSonitrakIDList)
ON_NOTIFY(NM_RCLICK, IDC_META_TITLE_ITEMS, &CMetaTitleDlg::OnRclickSonitrakIDList)
ON_NOTIFY(NM_RETURN, IDC_META_TITLE_ITEMS, &CMetaTitleDlg::OnReturnSonitrakIDList)
ON_NOTIFY(LVN_COLUMNCLICK, IDC_META_TITLE_ITEMS, &CMetaTitleDlg::OnColumnClick)
ON_NOTIFY(LVN_GETDISPINFOW, IDC_META_TITLE_ITEMS, &CMetaTitleDlg::OnGetDispInfo)
ON_BN_CLICKED(IDC_META_TITLE_VERIFIER, &CMetaTitleDlg::OnBnClickedBtnVerifier)
ON_COMMAND(ID_UNTITLE, &CMetaTitleDlg::OnUntitle)
ON_COMMAND(ID_NOTHING, &CMetaTitleDlg::OnRetitle)
ON_MESSAGE(WM_MOUSEACTIVATE, &CMetaTitleDlg::OnMouseActivate)
ON_MESSAGE(WM_GETMINMAXINFO, &CMetaTitleDlg::OnGetMinMaxInfo)
ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CMetaTitleDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    Guarded(m_hWnd, u"CMetaTitleDlg::OnInitDialog() error", [&] {
        SetDlgItemTextW(IDC_META_TITLE_ID_TEXT, Decimal(m_metaTitleId).c_str());
        // The list control comes from the template and is attached here instead of through DDX.
        m_list.Attach(::GetDlgItem(m_hWnd, IDC_META_TITLE_ITEMS));
        m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);
        // Images are 16 pixels wide, with blue treated as transparent.
        m_images.Create(IDB_LIST_IMAGES, 16, 0, RGB(0, 0, 255));
        m_list.SetImageList(&m_images, LVSIL_SMALL);
        for (int c = 0; c < logdesk::kMetaTitleColumnCount; ++c)
            m_list.InsertColumn(c, kColumns[c].header, kColumns[c].format, kColumns[c].width);
        // If Query throws, Guarded shows the error, and the window sizes below are still recorded.
        Query();
        m_list.SetFocus();
    });
    RECT window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // The size at open becomes the minimum tracking size in OnGetMinMaxInfo.
    m_firstSize = {window.right - window.left, window.bottom - window.top};
    // The baseline from which OnSize measures its changes.
    m_lastClient = {client.right, client.bottom};
    return FALSE;
}

// ---- The query and the list ------------------------------------------------------------------------

void CMetaTitleDlg::Query() {
    // Clearing first means a failed query leaves an empty list.
    m_rows.clear();
    m_positions.clear();
    try {
        m_rows = logdesk::backend::GetSonitrakIDsForMetaTitle(m_metaTitleId, m_verifier);
    } catch (...) {
        FillList();
        throw;
    }
    // With duplicate sonitrak ids, the later index wins.
    for (size_t index = 0; index < m_rows.size(); ++index) m_positions[m_rows[index].sonitrak_id] = index;
    FillList();
}

void CMetaTitleDlg::FillList() {
    m_list.DeleteAllItems();
    for (size_t index = 0; index < m_rows.size(); ++index) {
        const logdesk::MetaTitleRow& row = m_rows[index];
        // Hidden rows get no list item, so list positions and m_rows indexes can differ.
        if (row.hidden) continue;
        // I_IMAGECALLBACK makes the list ask OnGetDispInfo for each image.
        const int item = m_list.InsertItem(LVIF_IMAGE | LVIF_PARAM, m_list.GetItemCount(), nullptr, 0, 0, I_IMAGECALLBACK,
                                           static_cast<LPARAM>(index));
        for (int c = 1; c < logdesk::kMetaTitleColumnCount; ++c)
            m_list.SetItemText(item, c, logdesk::MetaTitleColumnText(row, c).c_str());
    }
    // Records column 2 ascending without sorting, so a first click on column 2 sorts it
    // descending.
    m_sortColumn = 2;
    m_ascending = true;
}

void CMetaTitleDlg::OnGetDispInfo(NMHDR* header, LRESULT*) {
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
    if (!(info->item.mask & LVIF_IMAGE)) return;
    const size_t index = static_cast<size_t>(info->item.lParam);
    // Only column 0 shows the review state as an image; other sub-items and stale indexes get
    // image 0.
    const int state = index < m_rows.size() && info->item.iSubItem == 0 ? m_rows[index].review_state : 0;
    // The state is clamped to the existing images: with 4 images, state 7 shows image 3 and -1
    // shows 0; with none, 0.
    info->item.iImage = std::clamp(state, 0, std::max(m_images.GetImageCount() - 1, 0));
}

namespace {

// Built on SortByColumn's stack, and valid because SortItems calls the comparison only during the
// call.
struct SortContext {
    const std::vector<logdesk::MetaTitleRow>* rows;
    int column;
    bool ascending;
};

// Both params are m_rows indexes taken from item data; a descending sort negates the comparison.
int CALLBACK CompareItems(LPARAM first, LPARAM second, LPARAM context) {
    const auto* sort = reinterpret_cast<const SortContext*>(context);
    const int order = logdesk::CompareMetaTitleRows((*sort->rows)[static_cast<size_t>(first)],
                                                    (*sort->rows)[static_cast<size_t>(second)], sort->column);
    return sort->ascending ? order : -order;
}

}  // namespace

void CMetaTitleDlg::SortByColumn(int column, bool toggle) {
    // Clicking the sorted column again flips the direction; a new column, or toggle off, starts
    // ascending.
    m_ascending = toggle && column == m_sortColumn ? !m_ascending : true;
    m_sortColumn = column;
    SortContext context{&m_rows, column, m_ascending};
    m_list.SortItems(&CompareItems, reinterpret_cast<DWORD_PTR>(&context));
}

void CMetaTitleDlg::OnColumnClick(NMHDR* header, LRESULT*) {
    SortByColumn(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem, true);
}

std::optional<logdesk::MetaTitleRow> CMetaTitleDlg::PointedRow() {
    // The focused item is the one clicked or moved to last; with several selected, the first of
    // them may be any.
    const int item = m_list.GetNextItem(-1, LVNI_FOCUSED);
    // An item that is focused but unselected, for example after a ctrl-click deselect, counts as
    // no row.
    if (item < 0 || !(m_list.GetItemState(item, LVIS_SELECTED) & LVIS_SELECTED)) return std::nullopt;
    const size_t index = static_cast<size_t>(m_list.GetItemData(item));
    if (index >= m_rows.size()) return std::nullopt;
    // A copy is returned, so a Query run later cannot invalidate it.
    return m_rows[index];
}

std::optional<logdesk::MetaTitleRow> CMetaTitleDlg::SelectedRowOrBeep() {
    // Keys act on the selection: the focused row when it is selected, else the first selected.
    if (std::optional<logdesk::MetaTitleRow> row = PointedRow()) return row;
    const int item = m_list.GetNextItem(-1, LVNI_SELECTED);
    // With no selection, the index is set to m_rows.size(), which fails the check below and beeps.
    const size_t index = item >= 0 ? static_cast<size_t>(m_list.GetItemData(item)) : m_rows.size();
    if (index < m_rows.size()) return m_rows[index];
    ::MessageBeep(static_cast<UINT>(-1));
    return std::nullopt;
}

// ---- Selection actions ------------------------------------------------------------------------------

void CMetaTitleDlg::ShowItem(const logdesk::MetaTitleRow& row) {
    // Times come from the current airplay record, which callers load first through
    // GetLongestAirplay or LoadTitleAirplay.
    const logdesk::AirplayRow& current = m_links.record.CurrentAirplay();
    SetDlgItemTextW(IDC_META_STID, Decimal(row.sonitrak_id).c_str());
    SetDlgItemTextW(IDC_META_TITLE_TITLE_ID, Decimal(row.title_id).c_str());
    SetDlgItemTextW(IDC_META_STATION, row.station.value_or(u"").c_str());
    // An item without an airplay has no times: shown blank, as the main window shows them.
    const bool timed = logdesk::HasShownTimes(current.start, current.end);
    SetDlgItemTextW(IDC_META_START, timed ? current.start.Format().c_str() : u"");
    SetDlgItemTextW(IDC_META_END, timed ? current.end.Format().c_str() : u"");
    // Example: 125 seconds gives "02:05"; the text stays empty when the record has no shown times.
    const long long seconds = static_cast<long long>((current.end - current.start).GetTotalSeconds());
    char text[32] = "";
    if (timed) std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
    SetDlgItemTextW(IDC_META_DURATION, text);
}

void CMetaTitleDlg::OnClickSonitrakIDList(NMHDR*, LRESULT*) {
    logdesk::OneAtATimeHeld(m_hWnd, m_links.window.BusyMark(), m_acting, [&] {
        Guarded(m_hWnd, u"CMetaTitleDlg::OnClickSonitrakIDList() error", [&] {
            const std::optional<logdesk::MetaTitleRow> row = PointedRow();
            if (!row) return;
            // Only shown: whether to edit an item without audio is asked when it is opened, so a
            // double click asks once.
            m_links.windowTitling.GetLongestAirplay(row->sonitrak_id, row->title_id, row->segment_type_id);
            ShowItem(*row);
        });
    });
}

// Mouse actions use the focused row only, and do nothing otherwise.
void CMetaTitleDlg::OnDblclkSonitrakIDList(NMHDR*, LRESULT*) { OpenForTitling("CMetaTitleDlg::OnDblclkSonitrakIDList() error", false); }
void CMetaTitleDlg::OnRclickSonitrakIDList(NMHDR*, LRESULT*) { OpenForTitling("CMetaTitleDlg::OnRclickSonitrakIDList() error", false); }
// Enter falls back to the first selected row, and beeps when there is none.
void CMetaTitleDlg::OnReturnSonitrakIDList(NMHDR*, LRESULT*) { OpenForTitling("CMetaTitleDlg::OnReturnSonitrakIDList() error", true); }

void CMetaTitleDlg::OpenForTitling(const char* handler, bool byKey) {
    logdesk::OneAtATimeHeld(m_hWnd, m_links.window.BusyMark(), m_acting, [&] {
        Guarded(m_hWnd, Wide(handler), [&] {
            if (const std::optional<logdesk::MetaTitleRow> row = byKey ? SelectedRowOrBeep() : PointedRow()) TitleItem(*row);
        });
    });
}

void CMetaTitleDlg::TitleItem(const logdesk::MetaTitleRow& row) {
    const int stid = row.sonitrak_id, titleId = row.title_id;
    bool found = false;
    // The found flag from loading later tells the pick list to play first.
    if (!m_links.windowTitling.LoadTitleAirplay(stid, titleId, found, row.segment_type_id)) return;
    ShowItem(row);
    // Start of the review time span recorded with the new state.
    const DATE started = COleDateTime::GetCurrentTime();
    int newTitle = titleId, state = row.review_state;
    bool requery = false;
    logdesk::ImportInfo info;
    // Imports are reviewed in the playback dialog; other items go through the pick list for their
    // segment type.
    if (m_links.lookup.GetImportInfo(stid, info)) {
        if (!openImportPlayback) return;
        const logdesk::ImportPlaybackResult result =
            openImportPlayback(logdesk::ReviewImportRequest(stid, info, m_untitleRight, m_links.lookup.UserId(), this));
        // A playback closed with anything but OK writes nothing.
        if (result.end != IDOK) return;
        m_links.record.CurrentAirplay().IsDR = result.isDR;
        // An import edited in its dialog is no longer reviewed and leaves the review list; one
        // only looked at counts as reviewed through the dialog.
        state = result.changed ? logdesk::kNotReviewed : logdesk::kReviewedHeard;
        if (result.changed) {
            newTitle = result.titleId;
            m_links.record.CurrentAirplay().title_id = newTitle;
        }
        std::vector<logdesk::StatusTriple> triples;
        // triples is filled here and passed on to the review row update.
        m_links.reviewList.SetReviewedAndUpdateList(stid, state, started, COleDateTime::GetCurrentTime(), triples);
        int reviewRow = -1, entry = -1;
        if (result.changed && m_links.window.ViewMode() == logdesk::kViewModeReviewList && m_links.reviewList.FindReviewRow(stid, reviewRow, entry))
            m_links.reviewList.UpdateReviewRow(reviewRow, entry, true, logdesk::kNotReviewed, newTitle, {}, triples, {});
    } else {
        // The item's plug-in titles it here only: a later retitle in this dialog rewrites a
        // review row with the review's own plug-in.
        const std::shared_ptr<void> reviewPickList = m_links.titling.KeepCurrent();
        if (!m_links.titling.SelectPickList(row.segment_type_id)) return;
        ISonitrakPickList* pickList = PickListFor(row.segment_type_id);
        logdesk::PickListRun run;
        logdesk::FieldTexts captions;
        m_links.titling.GetElementFields(pickList, titleId, run.oldValues, captions);
        // New values start as the old ones, so fields left alone in the pick list stay unchanged.
        run.newValues = run.oldValues;
        run.titleId = titleId;
        run.stid = stid;
        run.playFirst = found;
        run.junkListMode = m_links.titling.JunkListMode();
        run.reviewedState = state;
        run.newTitleId = newTitle;
        // DoPickList updates run in place; its state and new title are read back below.
        const int action = m_links.titling.DoPickList(run);
        state = run.reviewedState;
        newTitle = run.newTitleId;
        if (!m_links.titling.LastTitleWriteSucceeded()) {
            // Nothing was written; only the items a split already took away are gone.
            state = row.review_state;
            newTitle = titleId;
        } else if (m_links.window.ViewMode() == logdesk::kViewModeReviewList) {
            // The review list shows this item too: bring its row in step, as reviewing it there would.
            const bool sameStid = m_links.record.CurrentAirplay().sonitrak_id == m_links.record.SavedAirplay().sonitrak_id;
            int reviewRow = -1, entry = -1;
            if (m_links.reviewList.FindReviewRow(stid, reviewRow, entry))
                m_links.reviewList.UpdateReviewRow(reviewRow, entry,
                                       logdesk::PickListRowLeaves(action, run.junkListMode, sameStid,
                                                                  newTitle != titleId || run.titleInfoChanged),
                                       state, newTitle, run.newValues, run.triples, run.removedStids);
        }
        // Items taken away by a split change the row set, so the query is rerun.
        requery = !run.removedStids.empty();
    }
    // A changed title also reruns the query, e.g. title 10 becoming 12; otherwise only this row is
    // refreshed.
    if (requery || newTitle != titleId) {
        Query();
        return;
    }
    UpdateRow(stid, state, newTitle, m_links.record.CurrentAirplay().IsDR);
}

// m_positions gives the m_rows index, and FindItem by that lParam finds the list item wherever
// sorting put it.
void CMetaTitleDlg::UpdateRow(int stid, int state, int titleId, int isDR) {
    const auto position = m_positions.find(stid);
    if (position == m_positions.end()) return;
    logdesk::MetaTitleRow& row = m_rows[position->second];
    row.review_state = state;
    row.title_id = titleId;
    row.IsDR = isDR;
    LVFINDINFOW find{};
    find.flags = LVFI_PARAM;
    find.lParam = static_cast<LPARAM>(position->second);
    const int item = m_list.FindItem(&find);
    // A hidden row has no list item: its data is updated but nothing is redrawn.
    if (item < 0) return;
    for (int c = 1; c < logdesk::kMetaTitleColumnCount; ++c)
        m_list.SetItemText(item, c, logdesk::MetaTitleColumnText(row, c).c_str());
    // Update makes the list redraw the item, so its callback image shows the new review state.
    m_list.Update(item);
}

// Every segment type that is not programming, junk included, maps to the spot pick list.
ISonitrakPickList* CMetaTitleDlg::PickListFor(logdesk::SegmentType segmentType) const { return logdesk::IsProgrammingType(segmentType) ? m_music : m_spot; }

void CMetaTitleDlg::OnBnClickedBtnVerifier() {
    logdesk::OneAtATimeHeld(m_hWnd, m_links.window.BusyMark(), m_acting, [&] {
        Guarded(m_hWnd, u"CMetaTitleDlg::OnBnClickedBtnVerifier() error", [&] {
            // The verifier flag stays set for every later query, and the button is disabled below,
            // so this runs once.
            m_verifier = true;
            Query();
            m_list.SetFocus();
            // Selects the first list item, which after the requery is the first visible row.
            m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            ::EnableWindow(::GetDlgItem(m_hWnd, IDC_META_TITLE_VERIFIER), FALSE);
        });
    });
}

// ---- Untitle and retitle ----------------------------------------------------------------------------

void CMetaTitleDlg::OnUntitle() {
    logdesk::OneAtATimeHeld(m_hWnd, m_links.window.BusyMark(), m_acting, [&] {
        const std::optional<logdesk::MetaTitleRow> row = SelectedRowOrBeep();
        const logdesk::SegmentType type = row ? row->segment_type_id : logdesk::kSegmentNone;
        // Without a row, the untitle right or a titled programming or spot type, nothing happens;
        // only a missing row beeps.
        if (!row || !m_untitleRight || !(logdesk::IsTitledProgramming(type) || logdesk::IsTitledSpot(type))) return;
        try {
            Untitle(*row);
        } catch (const std::runtime_error& error) {
            ::MessageBoxW(m_hWnd, Wide(error.what()).c_str(), u"Error untitling item.", MB_ICONERROR);
        } catch (const _com_error& error) {
            ::MessageBoxW(m_hWnd, nfutil::ComErrorText(error), u"Error untitling item.", MB_ICONERROR);
        } catch (...) {
            ::MessageBoxW(m_hWnd, u"Unhandled Exception", u"Error untitling item.", MB_ICONERROR);
        }
    });
}

void CMetaTitleDlg::Untitle(const logdesk::MetaTitleRow& row) {
    CStringW question;
    question.Format(u"Are you sure you wish to untitle sonitrak_id %d and other sonitrak_ids titled from it?", row.sonitrak_id);
    // Cancel is the default button, so Enter alone does not untitle.
    if (AfxMessageBox(static_cast<const char16_t*>(question), MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDOK) return;
    logdesk::backend::UntitleSonitrakIDAndDescendants2(row.sonitrak_id, m_links.lookup.UserId());
    // Descendants change too, so the whole list is reloaded.
    Query();
}

// Reached through the ID_NOTHING command, mapped in the message map.
void CMetaTitleDlg::OnRetitle() {
    logdesk::OneAtATimeHeld(m_hWnd, m_links.window.BusyMark(), m_acting, [&] {
        if (const std::optional<logdesk::MetaTitleRow> row = SelectedRowOrBeep())
            Guarded(m_hWnd, kRetitleCaption, [&] { Retitle(*row); });
    });
}

void CMetaTitleDlg::Retitle(const logdesk::MetaTitleRow& row) {
    // The retitle sends the item's station and times: the current record must hold this item,
    // also when it was chosen by the keys rather than a click.
    if (m_links.record.CurrentAirplay().sonitrak_id != row.sonitrak_id)
        m_links.windowTitling.GetLongestAirplay(row.sonitrak_id, row.title_id, row.segment_type_id);
    // The type dialog starts on the item's current kind.
    CRetitleType kind(RetitleKind(row.segment_type_id));
    if (kind.DoModal() != IDOK) return;
    const COleDateTime started = COleDateTime::GetCurrentTime();
    // Junk is the default: with that choice no pick list is opened and title 0 is sent.
    logdesk::SegmentType newType = logdesk::kSegmentJunk;
    int newTitle = 0;
    if (kind.m_type != CRetitleType::kJunk) {
        ISonitrakPickList* pickList = kind.m_type == CRetitleType::kMusic ? m_music : m_spot;
        if (!pickList) _com_issue_error(E_POINTER);
        // The pick list opens on the current title only when the kind is unchanged; otherwise it
        // opens empty.
        const bool sameKind = RetitleKind(row.segment_type_id) == kind.m_type;
        LONG action = 0, chosenTitle = 0;
        const HRESULT hr = pickList->EditElement(sameKind ? row.title_id : 0, &action, &chosenTitle);
        if (FAILED(hr)) _com_issue_error(hr);
        // Any action other than junk or a full music or spot title shows the message and writes
        // nothing.
        switch (action) {
        case PickListJunk: break;
        case PickListSpotTitled: newType = logdesk::kSegmentSpotTitled, newTitle = chosenTitle; break;
        case PickListMusicTitled: newType = logdesk::kSegmentProgrammingTitled, newTitle = chosenTitle; break;
        default:
            ::MessageBoxW(m_hWnd, u"You must either select Junk or give a full title to the item.", u"Error retitling item",
                          MB_ICONERROR);
            return;
        }
    }
    const COleDateTime ended = COleDateTime::GetCurrentTime();
    try {
        // A shown call error is reported here; other exceptions propagate to OnRetitle's Guarded.
        logdesk::backend::RetitleSonitrakIDAndDescendants(row.sonitrak_id, newType, newTitle, started, ended,
                                                           m_links.record.CurrentAirplay(), m_links.lookup.UserId());
    } catch (const logdesk::backend::ShownCallError& failure) {
        ::MessageBoxW(m_hWnd, Wide(failure.what()).c_str(), kRetitleCaption, MB_ICONERROR);
        return;
    }
    UpdateRetitledReviewRow(row.sonitrak_id, newType, newTitle);
    Query();
}

void CMetaTitleDlg::UpdateRetitledReviewRow(int stid, logdesk::SegmentType newType, int newTitle) {
    logdesk::AirplayRow& current = m_links.record.CurrentAirplay();
    // The review row takes the current record's item id: only the record of this very item may
    // write it.
    if (m_links.window.ViewMode() != logdesk::kViewModeReviewList || current.sonitrak_id != stid) return;
    // The current record takes the new type and title too, in step with the review row.
    current.segment_type_id = newType;
    current.title_id = newTitle;
    int reviewRow = -1, entry = -1;
    if (m_links.reviewList.FindReviewRow(stid, reviewRow, entry)) m_links.reviewList.UpdateReviewRowFields(reviewRow, entry, newTitle, {});
}

// ---- Keys and size ----------------------------------------------------------------------------------

BOOL CMetaTitleDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && m_list.m_hWnd) {
        if (msg->wParam == VK_RETURN) {
            // Enter goes to the list, which reports it as NM_RETURN to OnReturnSonitrakIDList.
            m_list.SendMessage(WM_KEYDOWN, VK_RETURN, msg->lParam);
            return TRUE;
        }
        // Bit 0x8000 of GetKeyState means Control is down; the copy takes only the selected rows,
        // with headings and tab separators, and only while the list has focus.
        if (msg->wParam == 'C' && (::GetKeyState(VK_CONTROL) & 0x8000) && ::GetFocus() == m_list.m_hWnd) {
            logdesk::PutTextOnClipboard(m_hWnd, logdesk::ListViewText(m_list, true, u"\t"));
            return TRUE;
        }
    }
    // Accelerators are tried after Enter and Ctrl+C, so those two keys never reach them.
    if (m_accelerators && ::TranslateAcceleratorW(m_hWnd, m_accelerators, msg)) return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

BOOL CMetaTitleDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The main window's commands this dialog passes on would work over the item being titled.
    if (logdesk::RefusedWhileBusy(m_links.window.BusyMark(), wParam, lParam)) return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

void CMetaTitleDlg::OnCancel() {
    CWnd* main = m_links.window.Window();
    // Closing is refused while an action holds m_acting.
    if (logdesk::RefusedCloseWhileActing(m_acting, main ? main->m_hWnd : nullptr)) return;
    CDialog::OnCancel();
}

LRESULT CMetaTitleDlg::OnMouseActivate(WPARAM, LPARAM) {
    if (!m_links.window.BusyMark()) return MA_ACTIVATE;
    // A titling runs in the dialog in front: a click here only beeps, and is eaten before the
    // list moves its selection off the item opened; the keyboard stays in front.
    ::MessageBeep(static_cast<UINT>(-1));
    // MA_NOACTIVATEANDEAT leaves the activation unchanged and discards the click.
    return MA_NOACTIVATEANDEAT;
}

LRESULT CMetaTitleDlg::OnGetMinMaxInfo(WPARAM, LPARAM lParam) {
    // Only a recorded positive width sets the minimum; otherwise the default stays.
    if (m_firstSize.cx > 0) reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {m_firstSize.cx, m_firstSize.cy};
    return 0;
}

void CMetaTitleDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // A minimised window's client area is empty: the layout waits for the size it is restored to.
    if (!m_list.m_hWnd || m_lastClient.cx == 0 || cx <= 0 || cy <= 0) return;
    // The list keeps its top-left corner and grows by the change. Columns 9 to 11 each take a
    // third of dx, e.g. dx = 30 adds 10 to each, while dx = -31 removes 10 from each because the
    // division truncates.
    const int dx = cx - m_lastClient.cx, dy = cy - m_lastClient.cy;
    RECT list;
    m_list.GetWindowRect(&list);
    POINT topLeft{list.left, list.top};
    ::ScreenToClient(m_hWnd, &topLeft);
    // Sizes are clamped at 0 so a large shrink gives no negative width or height.
    m_list.MoveWindow(topLeft.x, topLeft.y, std::max<int>(list.right - list.left + dx, 0),
                      std::max<int>(list.bottom - list.top + dy, 0));
    // The three name columns share the change of width.
    for (int c = 9; c <= 11; ++c) m_list.SetColumnWidth(c, std::max(m_list.GetColumnWidth(c) + dx / 3, 0));
    // The new size becomes the baseline for the next change.
    m_lastClient = {cx, cy};
}
