// The main window's construction, start-up, reference data, view modes, exit and destruction.
#include "logdesk/mainwindow/LogdeskDlg.h"
#include "ui_platform.h"

#include "logdesk/review/ReviewTitles.h"
#include "logdesk/review/ServiceCall.h"
#include "logdesk/review/WindowHelpers.h"
#include "afxwin_window.h"
#include "logdesk/backend/ProductivityRecords.h"
#include "logdesk/backend/StartupLoads.h"
#include "logdesk/dialogs/SoundOutputNotice.h"
#include "logdesk/dialogs/WaitDlg.h"
#include "logdesk/mainwindow/AboutDlg.h"
#include "logdesk/session/ServiceSession.h"
#include "nfutil/version_strings.h"
#include "wintext.h"

using logdesk::window::Wide;
namespace backend = logdesk::backend;

namespace logdesk {
// Text shorter than 15 characters is padded with trailing spaces: "Artist" (6) gains 9. Longer
// text is returned unchanged.
std::u16string PadLabel(const std::u16string& text) {
    std::u16string padded = text;
    if (padded.size() < 15) padded.append(15 - padded.size(), u' ');
    return padded;
}
}  // namespace logdesk

CLogdeskDlg::CLogdeskDlg(CWnd* parent) : CDialog(IDD_LOGDESK_DIALOG, parent) {
    // The date picker starts one day before the present moment, and the time picker starts at
    // midnight.
    m_viewDate = COleDateTime::GetCurrentTime() - COleDateTimeSpan(1.0);
    m_viewTime = COleDateTime(0.0);
    m_hIcon = ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
    m_hAccel = ::LoadAcceleratorsW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_ACCELERATOR));
    // The builder gets the day-view member's address; that control's window exists only once
    // DoDataExchange has subclassed it.
    m_dayList = std::make_unique<logdesk::DayListBuilder>(&m_dayView);
    m_waitDlg = std::make_unique<CWaitDlg>(this);
    m_reviewTitles = std::make_unique<CReviewTitles>(*this, m_titlingWrites);
}

CLogdeskDlg::~CLogdeskDlg() {
    // A session still running gives back its title lock, junk packets or verifier check.
    logdesk::SwallowExceptions([&] { EndReviewSession(); });
    // The controller, the parameters and the window go first; nothing of them is used later.
    m_playback.reset();
    // The playback reader lambda holds a raw pointer into m_parameters, so the controller is reset
    // before the parameters it reads.
    m_parameters.reset();
    m_titling.Release();
    if (m_waitDlg) m_waitDlg->DestroyWindow();
    if (m_hWnd) DestroyWindow();
    // The day list builder holds the day view's address and is released last, after the window is
    // gone.
    m_dayList.reset();
}

void CLogdeskDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_REVIEW_LIST, m_reviewList);
    DDX_Control(dx, IDC_CLEANUP_LIST, m_cleanupList);
    DDX_Control(dx, IDC_COMBO_STATION, m_comboStation);
    DDX_DateTimeCtrl(dx, IDC_VIEW_DATE, m_viewDate);
    DDX_DateTimeCtrl(dx, IDC_VIEW_TIME, m_viewTime);
    DDX_Text(dx, IDC_STID, m_stidText);
    DDX_Text(dx, IDC_TITLE_ID, m_titleIdText);
    DDX_Text(dx, IDC_START_TIME, m_startText);
    DDX_Text(dx, IDC_END_TIME, m_endText);
    DDX_Text(dx, IDC_MOUSE_TIME, m_mouseTimeText);
    DDX_Text(dx, IDC_DURATION, m_durationText);
    DDX_Text(dx, IDC_STATION_TEXT, m_stationText);
    DDX_Text(dx, IDC_SOURCE_TITLER, m_sourceTitlerText);
    // Subclassing binds the control to m_dayView; SetUpDayView and the playback controller both
    // depend on it.
    DDX_Control(dx, IDC_SONITRAKDAYVIEW, m_dayView);
    DDX_Control(dx, IDC_LISTEN_UNKNOWNS, m_listenToUnknowns);
}

BOOL CLogdeskDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_inactivity.SetWindow(m_hWnd);
    // The wait box is created hidden once here; ShowWaitBox only shows and hides it afterwards.
    if (m_waitDlg) m_waitDlg->CreateHidden();

    CStringW aboutText;
    aboutText.LoadString(IDS_ABOUTBOX);
    // The About entry is added only when the string resource loads with text.
    if (CMenu* systemMenu = GetSystemMenu(FALSE); systemMenu && !aboutText.IsEmpty()) {
        systemMenu->AppendMenuW(MF_SEPARATOR);
        systemMenu->AppendMenuW(MF_STRING, IDM_ABOUTBOX, aboutText.GetString());
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    FitWindowToScreen();

    // An exception thrown anywhere in this block is reported with these titles instead of escaping
    // OnInitDialog.
    logdesk::window::Guarded(this, u"Error", u"Unknown error", u"Error", [&] {
        // The refusals end the dialog; nothing after them runs.
        if (!VerifyLogin()) return;
        ReadProgramVersion();
        if (!CheckVersion()) return;

        // These loads come before the parameter set, which is built on the station map.
        LoadUserRights();
        LoadStations();
        LoadFormats();
        LoadMarkets();
        LoadMediaSets();
        LoadAudioRetention();

        m_parameters = std::make_unique<logdesk::AdminParameterSet>(&m_stations.Map());
        ReadWindowParameters();
        // The titling plug-ins need both the parameters and the user's rights, so they are set up
        // after both are loaded.
        m_titling.SetUpPlugIns(*m_parameters, m_rights);

        // The combo needs the stations loaded and the parameters read, because the display name
        // depends on display_market_with_station.
        FillStationCombo();
        SetUpDayView();
        m_recordFrozen = false;
        SetUpLists();

        const bool hearEndpoint = m_parameters->GetBool(u"titling_hear_endpoint");
        logdesk::AdminParameterSet* parameters = m_parameters.get();
        // The lambda captures the raw parameter pointer rather than this, and the destructor
        // resets the controller before the parameters.
        m_playback = std::make_unique<logdesk::CDayViewPlayback>(
            &m_dayView, [parameters](const _bstr_t& name, int station) { return parameters->GetStationInt(name, station); },
            hearEndpoint);
        // Playback starts also under a titling's dialog: the box holds the window in front.
        m_playback->OnNoSoundOutput(
            [this](const CStringW& text) { logdesk::TellNoSoundOutputOnce(platform::WindowHolding(m_hWnd), text.GetString()); });
        // Each tick passes the region, point and element time to titling, reading them through the
        // playback controller.
        m_positionTimer.Attach(m_hWnd, m_playback.get(),
                               [this](int region, const COleDateTime& point, const COleDateTimeSpan& elementTime) {
                                   m_titling.FeedPosition(region, point, elementTime);
                               });

        m_inactivity.SetSeconds(m_parameters->GetInt(u"discovery_deadman_seconds"));
        if (CWnd* metaAudit = GetDlgItem(IDC_META_AUDIT)) metaAudit->EnableWindow(FALSE);
        ShowSessionControls(true, false, false);
        EnableRightButtons();
        // A start-of-session productivity record is written once startup succeeds.
        RecordSessionEvent(true);
        m_dayList->SetSkipSeconds(m_parameters->GetInt(u"DayViewSkipMinUnknownSeconds"));
        MakeBoldFont();
    });
    // Returning TRUE lets the system put focus on the first control.
    return TRUE;
}

bool CLogdeskDlg::VerifyLogin() {
    int standing = 0;
    // If the call itself fails, the error is shown and the window closes.
    if (!logdesk::window::ShowingFailure(this, [&] { standing = backend::Verify(); })) {
        EndDialog(IDCANCEL);
        return false;
    }
    // A standing of -1 reports a disabled account; zero or any other negative value reports no
    // authorization.
    if (standing <= 0) {
        CStringW text;
        text.LoadString(standing == -1 ? IDS_ACCOUNT_DISABLED : IDS_NOT_AUTHORIZED);
        MessageBox(text.GetString(), nullptr, MB_OK | MB_ICONERROR);
        EndDialog(IDCANCEL);
        return false;
    }
    return true;
}

void CLogdeskDlg::ReadProgramVersion() {
    std::u16string version;
    nfutil::FileVersionInfo info;
    info.GetString(nfutil::FileVersion, version);
    m_programVersion.Parse(version);
}

// Both bounds are cleared first, so a failed call leaves them cleared rather than stale.
void CLogdeskDlg::GetApplicationVersionRange(logdesk::VersionNumber& minimum, logdesk::VersionNumber& maximum) {
    minimum.Clear();
    maximum.Clear();
    logdesk::window::ShowingFailure(this, [&] {
        const backend::VersionRange range = backend::GetApplicationVersion();
        minimum = range.minimum;
        maximum = range.maximum;
    });
}

bool CLogdeskDlg::CheckVersion() {
    logdesk::VersionNumber minimum, maximum;
    GetApplicationVersionRange(minimum, maximum);
    // Bounds are inclusive: with a range of 3.1 to 3.4, version 3.4 passes and 3.5 is refused.
    if (!(m_programVersion < minimum) && !(m_programVersion > maximum)) return true;
    CStringW text;
    if (minimum == maximum)
        text.Format(u"This database expects Logdesk version %s.", minimum.GetText().c_str());
    else
        text.Format(u"This database expects Logdesk version between %s and %s.", minimum.GetText().c_str(),
                    maximum.GetText().c_str());
    MessageBox(text.GetString(), u"Version Error", MB_OK | MB_ICONERROR);
    EndDialog(IDCANCEL);
    return false;
}

void CLogdeskDlg::LoadUserRights() {
    // On failure the error is shown and the rights keep their earlier value.
    logdesk::window::ShowingFailure(this, [&] { m_rights = backend::GetUserInfo(); });
}

void CLogdeskDlg::LoadStations() {
    m_stations.Assign(backend::GetAllStationsWithMarkets3());
}

void CLogdeskDlg::LoadFormats() {
    m_formats.clear();
    m_formats = backend::GetAllFormats2();
}

void CLogdeskDlg::LoadMarkets() {
    m_markets.clear();
    m_markets = backend::GetAllMarkets();
}

void CLogdeskDlg::LoadMediaSets() {
    m_mediaSets.clear();
    m_mediaSets = backend::GetMediaSets();
}

void CLogdeskDlg::LoadAudioRetention() {
    m_audioRetention.clear();
    m_audioRetention = backend::GetAudioRetentionForStations();
}

void CLogdeskDlg::ReadWindowParameters() {
    m_titlingHearEndpoint = m_parameters->GetBool(u"titling_hear_endpoint");
    m_displayMarketWithStation = m_parameters->GetBool(u"display_market_with_station");
}

std::u16string CLogdeskDlg::StationDisplayName(const logdesk::StationRecord& station) const {
    std::u16string name = Wide(station.station);
    // With the flag set, station "A" in market "B" is shown as "A / B".
    if (m_displayMarketWithStation) name += u" / " + Wide(station.market);
    return name;
}

void CLogdeskDlg::FillStationCombo() {
    m_comboStation.ResetContent();
    for (const logdesk::StationRecord& station : m_stations.List()) m_comboStation.AddString(StationDisplayName(station).c_str());
    // An empty list leaves the index at -1, which disables the IDC_GOTHERE button.
    if (m_comboStation.GetCount() == 0) {
        m_currentStationIndex = -1;
    } else {
        m_comboStation.SetCurSel(0);
        m_currentStationIndex = 0;
        m_currentStation = m_stations.List()[0];
    }
    EnableViewDay();
}

void CLogdeskDlg::EnableViewDay() {
    if (CWnd* viewDay = GetDlgItem(IDC_GOTHERE)) viewDay->EnableWindow(m_currentStationIndex >= 0);
}

void CLogdeskDlg::SetUpDayView() {
    m_dayView.Initialize();
    m_dayView.SetObsoleteText(_bstr_t(u"dummy obsolete"));
    // The control signs in to the service with the global site and credentials.
    m_dayView.SetServer(g_bstrServiceSite);
    m_dayView.SetUserName(g_bstrUserName);
    m_dayView.SetPassword(g_bstrPassword);
}

void CLogdeskDlg::SetUpLists() {
    constexpr DWORD kStyles = LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES;
    m_reviewList.SetExtendedStyle(kStyles);
    // The image list is created only once. It uses 16-pixel images, grows by 3, and treats blue as
    // transparent; both lists share it.
    if (!m_imageList.GetSafeHandle()) m_imageList.Create(IDB_LIST_IMAGES, 16, 3, RGB(0, 0, 0xFF));
    m_reviewList.SetImageList(&m_imageList, LVSIL_SMALL);
    m_cleanupList.SetExtendedStyle(kStyles);
    m_cleanupList.SetImageList(&m_imageList, LVSIL_SMALL);
}

void CLogdeskDlg::EnableRightButtons() {
    const logdesk::UserRights& r = m_rights;
    if (CWnd* cleanup = GetDlgItem(IDC_CLEANUP_TITLES))
        cleanup->EnableWindow(r.EnableCleanupTitles && (r.EnableProgrammingTitleCreation || r.EnableSpotTitleCreation));
    if (CWnd* verify = GetDlgItem(IDC_VERIFY_FINGERPRINTS))
        verify->EnableWindow(r.EnableVerifyMusic || r.EnableVerifySpots || r.EnableVerifyJunk);
}

void CLogdeskDlg::MakeBoldFont() {
    LOGFONTW font{};
    // If the default GUI font cannot be read, the earlier bold font is kept.
    if (::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font) == 0) return;
    font.lfWeight = FW_BOLD;
    // The old font is deleted first, so that a repeated call can replace it.
    m_boldFont.DeleteObject();
    m_boldFont.CreateFontIndirectW(&font);
}

void CLogdeskDlg::FitWindowToScreen() {
    CRect window;
    GetWindowRect(window);
    const int fullWidth = ::GetSystemMetrics(SM_CXFULLSCREEN);
    const int fullHeight = ::GetSystemMetrics(SM_CYFULLSCREEN);
    const int width = window.Width() > fullWidth ? fullWidth : window.Width();
    const int height = window.Height() > fullHeight ? fullHeight : window.Height();
    // A window that already fits is not touched, nor are its lists.
    if (width == window.Width() && height == window.Height()) return;
    // For example, a window 900 pixels tall on an 800-pixel area loses 100; the cleanup list loses
    // those 100 pixels.
    const int lostHeight = window.Height() - height;
    MoveWindow(window.left, window.top, width, height);

    // The lists keep their place inside the window; the cleanup list loses the height the
    // window lost and the review list ends where it ends.
    const auto clientRect = [this](CWnd& list) {
        CRect rect;
        list.GetWindowRect(rect);
        // List rectangles are taken in screen coordinates and converted to the dialog's client
        // coordinates before moving.
        POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
        ::ScreenToClient(m_hWnd, &corners[0]);
        ::ScreenToClient(m_hWnd, &corners[1]);
        return CRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    };
    if (!m_cleanupList.m_hWnd || !m_reviewList.m_hWnd) return;
    const CRect cleanup = clientRect(m_cleanupList);
    const int cleanupBottom = cleanup.bottom - lostHeight;
    // Heights never go below zero, even when the loss is larger than the list.
    m_cleanupList.MoveWindow(cleanup.left, cleanup.top, cleanup.Width(), std::max(0, cleanupBottom - cleanup.top));
    const CRect review = clientRect(m_reviewList);
    // The review list is given the same new bottom as the cleanup list.
    m_reviewList.MoveWindow(review.left, review.top, review.Width(), std::max(0, cleanupBottom - review.top));
}

void CLogdeskDlg::SetViewMode(logdesk::WindowView mode, int programming, int spots) {
    const auto show = [this](int id, bool visible) {
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(visible ? SW_SHOW : SW_HIDE);
    };
    // The review-list mode returns early and skips the shared reset below; an unknown mode changes
    // nothing.
    switch (mode) {
    case logdesk::kViewModeDay:
        DisplayCleanupTitlesControls(false, false);
        show(IDC_REVIEW_LIST, false);
        show(IDC_CLEANUP_LIST, false);
        show(IDC_SONITRAKDAYVIEW, true);
        break;
    case logdesk::kViewModeReviewList:
        DisplayCleanupTitlesControls(false, false);
        show(IDC_CLEANUP_LIST, false);
        show(IDC_SONITRAKDAYVIEW, false);
        show(IDC_REVIEW_LIST, true);
        if (CWnd* metaAudit = GetDlgItem(IDC_META_AUDIT)) metaAudit->EnableWindow(TRUE);
        ShowReviewSessionControls();
        EnableAuditButton();
        return;
    case logdesk::kViewModeCleanup:
        show(IDC_REVIEW_LIST, false);
        show(IDC_SONITRAKDAYVIEW, false);
        DisplayCleanupTitlesControls(programming != 0, spots != 0);
        break;
    default:
        return;
    }
    // The day and cleanup modes both end here: meta audit disabled, only the mouse-time controls
    // shown, the note hidden.
    if (CWnd* metaAudit = GetDlgItem(IDC_META_AUDIT)) metaAudit->EnableWindow(FALSE);
    ShowSessionControls(true, false, false);
    show(IDC_MULTIMODE_NOTE, false);
    UpdateAuditButton();
}

void CLogdeskDlg::UpdateAuditButton() { EnableAuditButton(); }

void CLogdeskDlg::ShowSessionControls(bool mouseTime, bool next, bool verifier) {
    const auto show = [this](int id, bool visible) {
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(visible ? SW_SHOW : SW_HIDE);
    };
    show(IDC_MOUSE_TIME, mouseTime);
    show(IDC_MOUSE_LABEL, mouseTime);
    show(IDC_NEXT, next);
    show(IDC_VERIFIER_TEXT, verifier);
    show(IDC_SELECT_VERIFIER, verifier);
    show(IDC_VERIFIER_LABEL, verifier);
}

void CLogdeskDlg::ShowWaitBox(bool show) {
    if (!m_waitDlg) return;
    if (show) {
        m_waitDlg->Show();
        // Progress is reset on both show and hide, so every showing starts from zero.
        m_waitDlg->ResetProgress();
    } else {
        m_waitDlg->ResetProgress();
        m_waitDlg->Hide();
    }
}

void CLogdeskDlg::SetProgressRange(int count) {
    if (m_waitDlg) m_waitDlg->SetProgressRange(count);
}

void CLogdeskDlg::ResetProgress() {
    if (m_waitDlg) m_waitDlg->ResetProgress();
}

void CLogdeskDlg::StepProgress() {
    if (m_waitDlg) m_waitDlg->StepProgress();
}

// Whether a verifier session is running is read now; OnCancel reads it before ending the session
// instead.
void CLogdeskDlg::RecordSessionEvent(bool starting) { RecordSessionEvent(starting, IsVerifyVerifierSessionRunning()); }

void CLogdeskDlg::RecordSessionEvent(bool starting, bool verifierSession) {
    logdesk::ProductivityRecord record;
    // Start and close records carry no segment change, so both types are unknown and start equals
    // end.
    record.new_segment_type_id = record.old_segment_type_id = logdesk::kSegmentUnknown;
    record.change_info = starting ? logdesk::kChangeStarted : logdesk::kChangeClosing;
    // The verifier flag is combined into change_info with the start or close value.
    if (verifierSession) record.change_info |= logdesk::kChangeVerifyVerifier;
    record.start_time = record.end_time = COleDateTime::GetCurrentTime();
    m_titlingWrites.InsertProductivityItem4(record);
}

void CLogdeskDlg::OnSysCommand(UINT id, LPARAM lParam) {
    // The low four bits of a system command are used internally by Windows, so they are masked off
    // before comparing.
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
        return;
    }
    CDialog::OnSysCommand(id, lParam);
}

void CLogdeskDlg::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(client);
        // Centres the icon in the minimised window; the +1 rounds odd leftovers up.
        const int x = (client.Width() - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
        const int y = (client.Height() - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
        dc.DrawIcon(x, y, m_hIcon);
        return;
    }
    CDialog::OnPaint();
}

HCURSOR CLogdeskDlg::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(m_hIcon); }

void CLogdeskDlg::OnCancel() {
    // Under a dialog still running (a titling, a review, a prompt), or while a long action of the
    // window runs, the session is not ended: what runs would write after it. The window in front
    // comes forward instead.
    if (HWND front = ::GetLastActivePopup(m_hWnd); m_busy || !IsWindowEnabled() || (front && front != m_hWnd)) {
        ::MessageBeep(static_cast<UINT>(-1));
        if (front && front != m_hWnd) platform::BringForward(front);
        return;
    }
    try {
        if (MessageBox(u"Exit Logdesk?", nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        // The reviewer may keep an unfinished verifier check, and the window with it. The exit's
        // record tells whether it closed one, which ending the session forgets.
        const bool verifierSession = IsVerifyVerifierSessionRunning();
        // When ending the session is declined, the window stays open and no close record is
        // written.
        if (!EndReviewSession()) return;
        RecordSessionEvent(false, verifierSession);
        EndDialog(IDCANCEL);
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
}
