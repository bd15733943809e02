/*
 * Shows the airplays of one item (by stid) or of one title, lets the reviewer open a row's titling
 * or import audio, mark rows in the Change column, and remove or re-title the marked rows. The
 * stid constructor fetches titler, verifier and every row at once; the title constructor fetches
 * only counts, and OnInitDialog asks before loading rows with audio, fetching the rest only when
 * the audio filter is turned off. m_rows holds the data, and each list item's item data is its
 * index into m_rows, so filters and sorts only rebuild or reorder the view. Actions run one at a
 * time under the workstation's busy mark and m_acting, and closing ends with IDOK only when
 * something was written.
 */
#include "logdesk/dialogs/AirPlayListDialog.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "comdef.h"
#include "logdesk/backend/AirPlayList.h"
#include "logdesk/backend/Call.h"
#include "logdesk/backend/Values.h"
#include "logdesk/dialogs/AirPlayListFill.h"
#include "logdesk/dialogs/HeldCommands.h"
#include "logdesk/dialogs/ListText.h"
#include "logdesk/resources/resource.h"
#include "logdesk/session/ErrorBox.h"
#include "nfutil/com_error_text.h"
#include "picklist/picklist.h"
#include "utf.h"

namespace {

// Image indices the Change column's cells get from OnGetDispInfo: kCheckImage for a marked row,
// kBlankImage for every other cell.
constexpr int kCheckImage = 2;
constexpr int kBlankImage = 0;

using logdesk::backend::Wide;

// Loads a string resource as UTF-16 for the message boxes and captions below.
std::u16string LoadText(UINT id) {
    CStringW text;
    text.LoadStringW(id);
    return std::u16string(static_cast<const char16_t*>(text));
}

// Used by the re-title steps, which show each backend failure and go on.
void ShowCallFailure(const logdesk::backend::ShownCallError& failure) {
    AfxMessageBox(platform::Utf8ToUtf16(failure.what()).c_str(), MB_ICONERROR);
}

// A failed fetch before the dialog exists: the box holds the window in front over the main window.
void ShowGenerationError(const logdesk::AirPlayListLinks& links, const _com_error& error) {
    // Owning the box by the main window's last active popup puts it over whatever window is in
    // front; with no main window the box has no owner.
    CWnd* main = links.window.Window();
    ::MessageBoxW(main ? ::GetLastActivePopup(main->m_hWnd) : nullptr, nfutil::ComErrorText(error),
                  u"AirPlay List Generation Error", MB_ICONERROR);
}

// Runs a step whose failures are caught and ignored, as the dialog's handlers do.
template <class Step>
void Quietly(Step&& step) {
    // Only _com_error and std::exception are dropped; any other exception still leaves the step.
    try {
        step();
    } catch (const _com_error&) {
    } catch (const std::exception&) {
    }
}

}  // namespace

// Stid mode: an edit-capable list of one item's airplays. A fetch failure is shown but the dialog
// is still built, with whatever rows were loaded.
CAirPlayListDialog::CAirPlayListDialog(const logdesk::AirPlayListLinks& links, int stid, int titleId, logdesk::SegmentType segmentType,
                                       bool editable, bool dayViewFlag)
    : CDialog(IDD_AIRPLAY_LIST, links.window.Window()),
      m_links(links),
      m_byTitle(false),
      m_stid(stid),
      m_titleId(titleId),
      m_segmentType(segmentType),
      m_editable(editable),
      m_dayViewFlag(dayViewFlag) {
    m_links.playback.StopPlayback();
    // The accelerator table is translated in PreTranslateMessage; a null handle just skips that
    // translation.
    m_accelerators = ::LoadAcceleratorsW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_ACCELERATOR));
    // If the titler fetch throws, the rows are not loaded and the list opens empty.
    try {
        FetchTitlerVerifier();
        LoadRowsByStid();
    } catch (const _com_error& error) {
        ShowGenerationError(links, error);
    }
}

// Title mode: no stid (-1) and never editable; rows are loaded in OnInitDialog only after the
// reviewer accepts the counts.
CAirPlayListDialog::CAirPlayListDialog(const logdesk::AirPlayListLinks& links, int titleId, logdesk::SegmentType segmentType)
    : CDialog(IDD_AIRPLAY_LIST, links.window.Window()),
      m_links(links),
      m_byTitle(true),
      m_stid(-1),
      m_titleId(titleId),
      m_segmentType(segmentType),
      m_editable(false),
      m_dayViewFlag(false) {
    m_links.playback.StopPlayback();
    m_accelerators = ::LoadAcceleratorsW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_ACCELERATOR));
    try {
        FetchCounts();
    } catch (const _com_error& error) {
        ShowGenerationError(links, error);
    }
}

// Playback is stopped on the way out; a failure there is swallowed so the destructor never throws.
CAirPlayListDialog::~CAirPlayListDialog() {
    Quietly([&] { m_links.playback.StopPlayback(); });
}

// ID_DAYVIEW_PAUSE_RESUME reaches OnVkSpace both through the accelerator table and from the space
// key in PreTranslateMessage.
BEGIN_MESSAGE_MAP(CAirPlayListDialog, CDialog)
ON_BN_CLICKED(IDC_MOST_RECENT_ONLY, &CAirPlayListDialog::OnMostRecentOnly)
ON_BN_CLICKED(IDC_WITH_AUDIO_ONLY, &CAirPlayListDialog::OnWithAudioOnly)
ON_BN_CLICKED(IDC_REMOVE_AIRPLAY, &CAirPlayListDialog::OnRemoveAirplay)
ON_BN_CLICKED(IDC_RETITLE_AIRPLAYS, &CAirPlayListDialog::OnRetitle)
ON_COMMAND(ID_DAYVIEW_PAUSE_RESUME, &CAirPlayListDialog::OnVkSpace)
ON_NOTIFY(NM_CLICK, IDC_AIRPLAY_ROWS, &CAirPlayListDialog::OnClickList)
ON_NOTIFY(NM_RETURN, IDC_AIRPLAY_ROWS, &CAirPlayListDialog::OnReturnList)
ON_NOTIFY(LVN_COLUMNCLICK, IDC_AIRPLAY_ROWS, &CAirPlayListDialog::OnColumnClick)
ON_NOTIFY(LVN_GETDISPINFOW, IDC_AIRPLAY_ROWS, &CAirPlayListDialog::OnGetDispInfo)
ON_MESSAGE(WM_MOUSEACTIVATE, &CAirPlayListDialog::OnMouseActivate)
ON_MESSAGE(WM_GETMINMAXINFO, &CAirPlayListDialog::OnGetMinMaxInfo)
ON_WM_SIZE()
END_MESSAGE_MAP()

// ---- Fetching ----------------------------------------------------------------------------------

void CAirPlayListDialog::FetchTitlerVerifier() {
    // Fills m_titler and m_verifier through the out parameters.
    logdesk::backend::GetTitlerVerifierForSonitrakID(m_stid, m_titler, m_verifier);
}

// The three counts feed the question and the two count boxes in OnInitDialog.
void CAirPlayListDialog::FetchCounts() {
    const auto counts = logdesk::backend::GetCountAirplaysForTitle(m_titleId, m_segmentType);
    m_countWithAudio = counts.withAudio;
    m_countNoAudio = counts.noAudio;
    m_countImports = counts.imports;
}

void CAirPlayListDialog::LoadRowsByStid() {
    m_rows.clear();
    // The wait box is handed to the fetch; OnInitDialog hides it once the list is filled.
    m_rows = logdesk::backend::GetAllAirplaysForSonitrakId(m_stid, m_links.waitBox);
    m_allLoaded = true;
}

void CAirPlayListDialog::LoadRowsByTitle(bool onlyWithAudio) {
    m_rows.clear();
    m_rows = logdesk::backend::GetAllAirplaysForTitle(m_titleId, m_segmentType, onlyWithAudio, m_links.waitBox);
    // m_allLoaded is true only when the fetch was not limited to audio. Example: title mode starts
    // with LoadRowsByTitle(true), so false; unchecking the audio filter fetches everything once
    // and sets it true; checking again only re-filters.
    m_allLoaded = !onlyWithAudio;
}

// ---- Initialisation and the list -------------------------------------------------------------------

BOOL CAirPlayListDialog::OnInitDialog() {
    // All setup runs inside Quietly: an error leaves the dialog open with what was set up so far,
    // and the size capture below still runs.
    CDialog::OnInitDialog();
    Quietly([&] {
        m_list.Attach(::GetDlgItem(m_hWnd, IDC_AIRPLAY_ROWS));
        // Most-recent-only starts checked only in title mode; the audio filter always starts
        // checked, matching the audio-only first fetch.
        CheckDlgButton(IDC_MOST_RECENT_ONLY, m_byTitle ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(IDC_WITH_AUDIO_ONLY, BST_CHECKED);
        if (m_byTitle) {
            CStringW question;
            // The three %d take with-audio, no-audio and import counts in that order. Cancel ends
            // the dialog before any row is fetched; the return leaves only the lambda.
            question.Format(LoadText(IDS_TITLE_COUNTS_QUESTION).c_str(), m_countWithAudio, m_countNoAudio, m_countImports);
            if (AfxMessageBox(static_cast<const char16_t*>(question), MB_OKCANCEL) == IDCANCEL) {
                EndDialog(IDCANCEL);
                return;
            }
            LoadRowsByTitle(true);
            // In title mode the captions become counts: the first box shows what the first fetch
            // holds (with audio plus imports), the second the total. Example: 5, 3 and 2 show 7
            // and 10.
            SetDlgItemTextW(IDC_TITLER_CAPTION, LoadText(IDS_COUNT_ROWS_WITH_AUDIO).c_str());
            SetDlgItemTextW(IDC_VERIFIER_CAPTION, LoadText(IDS_COUNT_ALL_ROWS).c_str());
            SetDlgItemTextW(IDC_TITLER_TEXT, std::to_string(m_countWithAudio + m_countImports).c_str());
            SetDlgItemTextW(IDC_VERIFIER_TEXT_AIRPLAYS,
                            std::to_string(m_countWithAudio + m_countNoAudio + m_countImports).c_str());
            ::ShowWindow(::GetDlgItem(m_hWnd, IDC_REMOVE_AIRPLAY), SW_HIDE);
            ::ShowWindow(::GetDlgItem(m_hWnd, IDC_RETITLE_AIRPLAYS), SW_HIDE);
        } else {
            SetDlgItemTextW(IDC_TITLER_TEXT, m_titler.c_str());
            SetDlgItemTextW(IDC_VERIFIER_TEXT_AIRPLAYS, m_verifier.c_str());
            // In stid mode the buttons are shown only when editable; UpdateButtons decides whether
            // they are enabled.
            const int show = m_editable ? SW_SHOW : SW_HIDE;
            ::ShowWindow(::GetDlgItem(m_hWnd, IDC_REMOVE_AIRPLAY), show);
            ::ShowWindow(::GetDlgItem(m_hWnd, IDC_RETITLE_AIRPLAYS), show);
        }
        // Editable lists get the image list for the check images; read-only lists select full rows
        // instead.
        if (m_editable) {
            m_list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES);
            m_images.Create(IDB_LIST_IMAGES, 16, 3, RGB(0, 0, 255));
            m_list.SetImageList(&m_images, LVSIL_SMALL);
        } else {
            m_list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES | LVS_EX_FULLROWSELECT);
        }
        // The Change column exists in both modes, zero wide when read-only, so the other columns
        // keep their indices.
        m_list.InsertColumn(logdesk::kChangeColumn, u"Change", LVCFMT_CENTER, m_editable ? 20 : 0);
        m_list.InsertColumn(logdesk::kStidColumn, u"Sonitrak ID", LVCFMT_CENTER, 70);
        m_list.InsertColumn(logdesk::kStationColumn, u"Station", LVCFMT_LEFT, 250);
        m_list.InsertColumn(logdesk::kStartColumn, u"Start Time", LVCFMT_RIGHT, 150);
        m_list.InsertColumn(logdesk::kDurationColumn, u"Duration", LVCFMT_RIGHT, 60);
        // The constructor stopped playback, so the first space press resumes it.
        m_dayViewResumed = false;
        FillList();
        m_links.waitBox.ShowWaitBox(false);
        m_list.SetFocus();
        // Selecting and focusing the first item lets Return act at once; on an empty list nothing
        // is selected.
        m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        UpdateButtons();
    });
    // m_firstSize becomes the minimum tracking size and m_lastClient the base for OnSize's deltas.
    RECT window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    m_firstSize = {window.right - window.left, window.bottom - window.top};
    m_lastClient = {client.right, client.bottom};
    // FALSE keeps the focus on the list set above.
    return FALSE;  // the list has the focus
}

std::u16string CAirPlayListDialog::StationText(const logdesk::AirPlayListRow& row) const {
    logdesk::StationRecord station;
    // A station the lookup knows shows as station / format / market; otherwise the name stored
    // with the row.
    if (m_links.lookup.FindStationByID(row.airplay.station_id, station))
        return Wide(station.station) + u" / " + Wide(station.format) + u" / " + Wide(station.market);
    return row.stationName;
}

// Rebuilds the view from m_rows under the two check boxes; a failing parameter read leaves plain
// station names.
void CAirPlayListDialog::FillList() {
    CWaitCursor wait;
    const bool mostRecentOnly = IsDlgButtonChecked(IDC_MOST_RECENT_ONLY) == BST_CHECKED;
    const bool audioOnly = IsDlgButtonChecked(IDC_WITH_AUDIO_ONLY) == BST_CHECKED;
    bool marketWithStation = false;
    if (const auto* parameters = m_links.lookup.Parameters())
        Quietly([&] { marketWithStation = parameters->GetBool(u"display_market_with_station"); });
    logdesk::FillAirPlayList(m_list, m_rows, mostRecentOnly, audioOnly, [&](const logdesk::AirPlayListRow& row) {
        return marketWithStation ? StationText(row) : row.stationName;
    });
    // The refilled list is in m_rows order with no sorted column, so the next column click sorts
    // ascending.
    m_sortColumn = -1;
    m_ascending = true;
}

void CAirPlayListDialog::UpdateButtons() {
    // Marks on rows hidden by the filters count too, since the test runs over all of m_rows.
    const bool anyChecked = std::any_of(m_rows.begin(), m_rows.end(), [](const auto& row) { return row.checked; });
    const BOOL enable = m_editable && anyChecked ? TRUE : FALSE;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_REMOVE_AIRPLAY), enable);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RETITLE_AIRPLAYS), enable);
}

// Items are inserted with I_IMAGECALLBACK, so the list asks here for each cell's image; lParam
// carries the m_rows index. Only a marked row's Change cell gets the check; other columns and
// out-of-range indices get the blank image.
void CAirPlayListDialog::OnGetDispInfo(NMHDR* header, LRESULT*) {
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
    if (!(info->item.mask & LVIF_IMAGE)) return;
    const size_t index = static_cast<size_t>(info->item.lParam);
    const bool checked = info->item.iSubItem == logdesk::kChangeColumn && index < m_rows.size() && m_rows[index].checked;
    info->item.iImage = checked ? kCheckImage : kBlankImage;
}

// ---- Sorting ---------------------------------------------------------------------------------------

void CAirPlayListDialog::SortByColumn(int column) {
    // The same column again flips the direction; a new column starts ascending. Example: Start,
    // Start, Station gives ascending, descending, ascending.
    m_ascending = column == m_sortColumn ? !m_ascending : true;
    logdesk::SortAirPlayList(m_list, m_rows, column, m_ascending);
    // Keeps the selected row in view after the reorder.
    const int selected = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (selected >= 0) m_list.EnsureVisible(selected, FALSE);
    m_sortColumn = column;
}

void CAirPlayListDialog::OnColumnClick(NMHDR* header, LRESULT*) {
    SortByColumn(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
}

// ---- Clicks, keys and the row action ----------------------------------------------------------------

void CAirPlayListDialog::OnClickList(NMHDR* header, LRESULT*) {
    const auto* click = reinterpret_cast<NMITEMACTIVATE*>(header);
    LVHITTESTINFO hit{};
    hit.pt = click->ptAction;
    // Finds both the row and the column under the click; clicks below the rows are ignored.
    const int item = m_list.SubItemHitTest(&hit);
    if (item < 0) return;
    // In editable lists a click in the Change cell only toggles the mark and repaints that item,
    // so OnGetDispInfo serves the new image; a click in any other cell opens the row's titling.
    if (m_editable && hit.iSubItem == logdesk::kChangeColumn) {
        const size_t index = static_cast<size_t>(m_list.GetItemData(item));
        if (index >= m_rows.size()) return;
        m_rows[index].checked = !m_rows[index].checked;
        m_list.Update(item);
        UpdateButtons();
        return;
    }
    DoPicklist(item);
}

// Return acts on the focused row.
void CAirPlayListDialog::OnReturnList(NMHDR*, LRESULT*) { DoPicklist(-1); }

void CAirPlayListDialog::DoPicklist(int item) {
    // Held by the shared busy mark and m_acting, which OnCancel and OnMouseActivate also consult
    // while the titling runs.
    logdesk::OneAtATimeHeld(m_hWnd, m_links.window.BusyMark(), m_acting, [&] { DoPicklistOnce(item); });
}

void CAirPlayListDialog::DoPicklistOnce(int item) {
    try {
        // No item given means the focused one; with none, index equals the size and only the focus
        // is reset.
        if (item < 0) item = m_list.GetNextItem(-1, LVNI_FOCUSED);
        const size_t index = item < 0 ? m_rows.size() : static_cast<size_t>(m_list.GetItemData(item));
        if (index < m_rows.size()) {
            const logdesk::AirPlayListRow row = m_rows[index];
            if (!row.IsImport()) {
                // The airplay carries this dialog's m_titleId, not the row's, and becomes both the
                // current and the saved record before the main window titles it.
                const logdesk::AirplayRow airplay(row.airplay.station_id, row.airplay.sonitrak_id,
                                                  row.airplay.segment_type_id, row.airplay.source_id, m_titleId,
                                                  row.airplay.start, row.airplay.end);
                m_links.record.CurrentAirplay() = airplay;
                m_links.record.SavedAirplay() = airplay;
                std::vector<int> reported;
                // A true result marks the dialog changed, so closing ends with IDOK and the opener
                // reads again.
                if (m_links.windowTitling.DoDayViewPickList(airplay.sonitrak_id, airplay.station_id, airplay.start,
                                                            airplay.end, m_dayViewFlag, nullptr, reported))
                    m_changed = true;
                // In the review list view the matching review row gets the title id the current
                // record holds after the titling.
                if (m_links.window.ViewMode() == logdesk::kViewModeReviewList) {
                    int reviewRow = -1, entry = -1;
                    if (m_links.reviewList.FindReviewRow(airplay.sonitrak_id, reviewRow, entry))
                        m_links.reviewList.UpdateReviewRowFields(reviewRow, entry, m_links.record.CurrentAirplay().title_id, {});
                }
            } else {
                // Imports have no airplay to title: their audio opens through openImportPlayback
                // when set, and an accepted change writes the reviewed state with start and end
                // both now.
                logdesk::ImportInfo info;
                if (!m_links.lookup.GetImportInfo(row.airplay.sonitrak_id, info)) {
                    logdesk::ShowErrorBox(u"Audio not found for this item.");
                } else if (openImportPlayback) {
                    const logdesk::ImportPlaybackResult result = openImportPlayback(logdesk::ReviewImportRequest(
                        row.airplay.sonitrak_id, info, m_links.lookup.Rights().EnableImportEdit, m_links.lookup.UserId(), this));
                    if (result.end == IDOK && result.changed) {
                        m_changed = true;
                        const DATE now = COleDateTime::GetCurrentTime();
                        m_links.windowTitling.SendSetReviewed4(row.airplay.sonitrak_id, true, now, now);
                    }
                }
            }
        }
        // The focus returns to the list after the titling or playback; every exception is
        // swallowed so the dialog stays open.
        m_list.SetFocus();
    } catch (...) {
    }
}

// Return anywhere in the dialog goes to the list, whose Return notification runs the row action
// instead of the default button; Ctrl+C and space act only while the list has the focus.
BOOL CAirPlayListDialog::PreTranslateMessage(MSG* msg) {
    try {
        if (msg->message == WM_KEYDOWN) {
            const bool listFocused = ::GetFocus() == m_list.m_hWnd;
            if (msg->wParam == VK_RETURN) {
                m_list.SendMessage(WM_KEYDOWN, VK_RETURN, msg->lParam);
                return TRUE;
            }
            // The high bit of GetKeyState is set while Control is held down.
            if (listFocused && msg->wParam == 'C' && (::GetKeyState(VK_CONTROL) & 0x8000)) {
                CopyList();
                return TRUE;
            }
            if (listFocused && msg->wParam == VK_SPACE) {
                SendMessage(WM_COMMAND, ID_DAYVIEW_PAUSE_RESUME, 0);
                return TRUE;
            }
        }
        if (m_accelerators && ::TranslateAcceleratorW(m_hWnd, m_accelerators, msg)) return TRUE;
    } catch (...) {
    }
    return CDialog::PreTranslateMessage(msg);
}

// m_dayViewResumed tracks only this dialog's own pause and resume calls, starting false.
void CAirPlayListDialog::OnVkSpace() {
    Quietly([&] {
        if (m_dayViewResumed) {
            m_links.playback.PausePlayback();
            m_dayViewResumed = false;
        } else {
            m_links.playback.ResumePlayback();
            m_dayViewResumed = true;
        }
    });
}

void CAirPlayListDialog::CopyList() {
    // Copies the list's text with tab-separated columns.
    logdesk::PutTextOnClipboard(m_hWnd, logdesk::ListViewText(m_list, false, u"\t"));
}

// ---- Filters ---------------------------------------------------------------------------------------

void CAirPlayListDialog::OnMostRecentOnly() {
    // Re-filters the rows already held; nothing is fetched.
    Quietly([&] { FillList(); });
}

void CAirPlayListDialog::OnWithAudioOnly() {
    Quietly([&] {
        // Only title mode fetches on this path: unchecking the audio filter loads the full set
        // once, and m_allLoaded prevents a second fetch.
        if (m_byTitle && IsDlgButtonChecked(IDC_WITH_AUDIO_ONLY) != BST_CHECKED && !m_allLoaded) LoadRowsByTitle(false);
        FillList();
    });
}

// ---- Remove and re-title ----------------------------------------------------------------------------

void CAirPlayListDialog::OnRemoveAirplay() {
    // The Quietly inside the hold drops any exception from the removal.
    logdesk::OneAtATimeHeld(m_hWnd, m_links.window.BusyMark(), m_acting, [&] { Quietly([&] { RemoveAirplay(); }); });
}

// The question defaults to Cancel. Example: five rows with two marked send two to RemoveAirplays
// and keep three; if it returns false or throws, all five return with the two still marked.
void CAirPlayListDialog::RemoveAirplay() {
    if (AfxMessageBox(LoadText(IDS_DELETE_AIRPLAYS_QUESTION).c_str(), MB_ICONQUESTION | MB_OKCANCEL | MB_DEFBUTTON2) != IDOK)
        return;
    const std::vector<logdesk::AirPlayListRow> before = m_rows;
    std::vector<logdesk::AirplayRow> removed;
    std::vector<logdesk::AirPlayListRow> kept;
    for (const auto& row : before) {
        if (row.checked)
            removed.push_back(row.airplay);
        else
            kept.push_back(row);
    }
    // m_rows holds only the kept rows while the deletion runs.
    m_rows = std::move(kept);
    bool deleted = false;
    try {
        deleted = m_links.windowTitling.RemoveAirplays(removed);
    } catch (...) {
    }
    // A deletion that did not happen puts the rows back, still checked, in their places.
    if (!deleted) m_rows = before;
    // m_changed stays set once any earlier action wrote.
    m_changed = m_changed || deleted;
    FillList();
    UpdateButtons();
}

void CAirPlayListDialog::OnRetitle() {
    logdesk::OneAtATimeHeld(m_hWnd, m_links.window.BusyMark(), m_acting, [&] { Quietly([&] { Retitle(); }); });
}

// The pick list reference is taken here and released by hold on every return. The reviewer picks a
// new title; only a titled action with a different title goes on, and all marked rows share one
// new stid.
void CAirPlayListDialog::Retitle() {
    ISonitrakPickList* music = m_links.plugIns.MusicPickList();
    if (!music) return;
    music->AddRef();
    struct Release {
        ISonitrakPickList* p;
        ~Release() { p->Release(); }
    } hold{music};
    LONG action = 0, newTitle = 0;
    if (FAILED(music->EditElement(m_titleId, &action, &newTitle))) return;
    if (action != PickListMusicTitled || newTitle == m_titleId) return;
    // CreateNewSTIDForRetitles returns 0 after a shown failure, which stops here with no row
    // touched.
    const int newStid = CreateNewSTIDForRetitles(m_segmentType, newTitle);
    if (newStid < 1) return;
    std::vector<logdesk::AirPlayListRow> kept;
    // Re-titled rows leave the list; rows that fail stay, still marked. Example: three marked and
    // one failing leaves one marked row and the buttons enabled.
    for (auto& row : m_rows) {
        if (row.checked && RetitleAirplay(row, newStid)) {
            m_changed = true;
            continue;
        }
        kept.push_back(std::move(row));
    }
    m_rows = std::move(kept);
    FillList();
    UpdateButtons();
}

int CAirPlayListDialog::CreateNewSTIDForRetitles(logdesk::SegmentType segmentType, int newTitle) {
    try {
        // Only ShownCallError is caught here; other exceptions reach the Quietly in OnRetitle.
        return logdesk::backend::CreateNewSTIDForRetitles(segmentType, newTitle, m_stid, m_links.lookup.UserId());
    } catch (const logdesk::backend::ShownCallError& failure) {
        ShowCallFailure(failure);
        return 0;
    }
}

bool CAirPlayListDialog::RetitleAirplay(const logdesk::AirPlayListRow& row, int newStid) {
    try {
        // Each row moves on its own, so one failure does not stop the others.
        logdesk::backend::ChangeAirplaySTID(row.airplay, newStid, m_links.lookup.UserId());
        return true;
    } catch (const logdesk::backend::ShownCallError& failure) {
        ShowCallFailure(failure);
        return false;
    }
}

// ---- Window ----------------------------------------------------------------------------------------

// The close box and Escape end the run; its end code tells the opener whether to read again. A
// row's titling still under way would be ended before its write is counted: the close waits.
void CAirPlayListDialog::OnCancel() {
    CWnd* main = m_links.window.Window();
    // Refused while m_acting shows a row action under way; the main window's handle is passed
    // along.
    if (logdesk::RefusedCloseWhileActing(m_acting, main ? main->m_hWnd : nullptr)) return;
    // IDOK tells the opener something was written and it should read again.
    EndDialog(m_changed ? IDOK : IDCANCEL);
}

BOOL CAirPlayListDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The main window's commands this dialog passes on would work over the row's titling.
    if (logdesk::RefusedWhileBusy(m_links.window.BusyMark(), wParam, lParam)) return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CAirPlayListDialog::OnMouseActivate(WPARAM, LPARAM) {
    // Without a busy mark the click activates the dialog normally.
    if (!m_links.window.BusyMark()) return MA_ACTIVATE;
    // A pick list or playback opened from here runs: the reviewer belongs on the main window.
    if (CWnd* main = m_links.window.Window(); main && main->m_hWnd) {
        ::SetForegroundWindow(main->m_hWnd);
        ::SetFocus(main->m_hWnd);
    }
    // The click is eaten, so it reaches no control of this dialog.
    return MA_NOACTIVATEANDEAT;
}

LRESULT CAirPlayListDialog::OnGetMinMaxInfo(WPARAM, LPARAM lParam) {
    // m_firstSize is zero until OnInitDialog ends, so no minimum is set before then; afterwards
    // the dialog cannot shrink below its opening size.
    if (m_firstSize.cx > 0) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = {m_firstSize.cx, m_firstSize.cy};
    }
    return 0;
}

void CAirPlayListDialog::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // A minimised window's client area is empty: the layout waits for the size it is restored to.
    if (!m_list.m_hWnd || m_lastClient.cx == 0 || cx <= 0 || cy <= 0) return;
    RECT list;
    m_list.GetWindowRect(&list);
    POINT topLeft{list.left, list.top};
    ::ScreenToClient(m_hWnd, &topLeft);
    // The list grows or shrinks by the client area's change. Example: client 600×500 to 650×480
    // makes the list 50 wider and 20 lower; the clamp stops negative sizes.
    const int width = list.right - list.left + (cx - m_lastClient.cx);
    const int height = list.bottom - list.top + (cy - m_lastClient.cy);
    m_list.MoveWindow(topLeft.x, topLeft.y, std::max(width, 0), std::max(height, 0));
    m_lastClient = {cx, cy};
}
