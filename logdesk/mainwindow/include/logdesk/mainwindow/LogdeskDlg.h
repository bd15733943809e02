#pragma once
// The workstation's main window: log-in verification, version check and reference data at
// start, the station and day selection, the day list, playback keys, the record box, the
// inactivity prompt, and the exit.

#include <map>
#include <memory>
#include <vector>

#include "afxcmn.h"
#include "afxwin.h"
#include "logdesk/mainwindow/DayListBuilder.h"
#include "logdesk/mainwindow/DayViewPlayback.h"
#include "logdesk/mainwindow/InactivityTimer.h"
#include "logdesk/mainwindow/PositionTimer.h"
#include "logdesk/mainwindow/Records.h"
#include "logdesk/mainwindow/SonitrakDayView.h"
#include "logdesk/mainwindow/resource.h"
#include "logdesk/session/AdminParameters.h"
#include "logdesk/session/VersionNumber.h"

class CWaitDlg;

namespace logdesk {
// "text" padded with blanks to 15 characters; longer texts come back unchanged.
std::u16string PadLabel(const std::u16string& text);
}  // namespace logdesk

class CLogdeskDlg : public CDialog {
public:
    explicit CLogdeskDlg(CWnd* parent = nullptr);
    ~CLogdeskDlg() override;
    enum { IDD = IDD_LOGDESK_DIALOG };

    // Change-information bits of the productivity records.
    static constexpr int kChangeStarted = 0x200;
    static constexpr int kChangeClosing = 0x400;
    static constexpr int kChangeVerifyVerifier = 0x1000;

    void SetViewMode(int mode, int a, int b);
    void ShowSessionControls(bool mouseTime, bool next, bool verifier);
    void ShowWaitBox(bool show);
    void RecordSessionEvent(bool starting);
    void InsertProductivityItem4(int sonitrakId, int newSegmentType, int newTitleId, int oldSegmentType, int oldTitleId,
                                 int changeInfo, int audioStationId, int changedStid, const COleDateTime& startTime,
                                 const COleDateTime& endTime, const COleDateTime& oldAudioStart,
                                 const COleDateTime& oldAudioEnd, const COleDateTime& newAudioStart,
                                 const COleDateTime& newAudioEnd);

    bool FindStationByID(int id, logdesk::StationRecord& station) const;
    bool FindStationByName(const _bstr_t& name, logdesk::StationRecord& station) const;
    static void BuildStationMap(const std::vector<logdesk::StationRecord>& stations, logdesk::StationMap& map);
    void EnableViewDay();

    void ShowCurrentAirplay(int stationId, int stid, int segmentType, int titleId, bool clear, const COleDateTime& start,
                            const COleDateTime& end);
    bool CheckViewDayStart(COleDateTime& requested, const COleDateTime& earliestAirplay, const COleDateTime& oldestMedia);
    bool CheckViewDayEnd(COleDateTime& requested, const COleDateTime& lastAirplay);
    std::u16string BuildCurrentRecordText() const;

    // The password change once the dialog gave a new password (steps after the dialog): sends
    // it, and on success makes it the session's, the plug-ins' and the day view's.
    bool ApplyNewPassword(const _bstr_t& newPassword);

    // Read by tests and by the later titling and review code.
    const logdesk::UserRights& Rights() const { return m_rights; }
    const std::vector<logdesk::StationRecord>& Stations() const { return m_stations; }
    const logdesk::StationRecord& CurrentStation() const { return m_currentStation; }
    int CurrentStationIndex() const { return m_currentStationIndex; }
    const logdesk::AirplayRow& CurrentAirplay() const { return m_currentAirplay; }
    const logdesk::AirplayRow& SavedAirplay() const { return m_savedAirplay; }
    bool IsRecordFrozen() const { return m_recordFrozen; }
    bool IsBusy() const { return m_busy; }
    void SetBusy(bool busy) { m_busy = busy; }
    int ViewMode() const { return m_viewMode; }
    const logdesk::DayListBuilder* DayList() const { return m_dayList.get(); }
    logdesk::CDayViewPlayback* Playback() const { return m_playback.get(); }
    logdesk::InactivityTimer& Inactivity() { return m_inactivity; }
    const logdesk::PositionTimer& Position() const { return m_positionTimer; }
    const logdesk::AdminParameterSet* Parameters() const { return m_parameters.get(); }
    CSonitrakDayView& DayView() { return m_dayView; }
    const std::vector<logdesk::ChoiceEntry>& Formats() const { return m_formats; }
    const std::vector<logdesk::ChoiceEntry>& Markets() const { return m_markets; }
    const std::vector<logdesk::ChoiceEntry>& MediaSets() const { return m_mediaSets; }
    const std::map<int, int>& AudioRetention() const { return m_audioRetention; }
    CWaitDlg* WaitBox() const { return m_waitDlg.get(); }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnCancel() override;

    afx_msg void OnSysCommand(UINT id, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnSelchangeCombostation();
    afx_msg void OnEditChangeComboStation();
    afx_msg void OnGothere();
    afx_msg void OnAudit();
    afx_msg void OnMetaAudit();
    afx_msg void OnUserPreferences();

    afx_msg void OnSkipBack3() { KeyMove(-3); }
    afx_msg void OnSkipForward3() { KeyMove(3); }
    afx_msg void OnSkipBack15() { KeyMove(-15); }
    afx_msg void OnSkipForward15() { KeyMove(15); }
    afx_msg void OnSkipBack30() { KeyMove(-30); }
    afx_msg void OnSkipForward30() { KeyMove(30); }
    afx_msg void OnRestart();
    afx_msg void OnPause();
    afx_msg void OnStop();
    afx_msg void OnGoPlus();
    afx_msg void OnGoMinus();
    afx_msg void OnGoToStart();
    afx_msg void OnGoToEnd();
    afx_msg void OnGoCtrlPlus();
    afx_msg void OnGoCtrlMinus();
    afx_msg void OnSetStart() {}
    afx_msg void OnSetEnd() {}

    afx_msg LRESULT OnMsgNothing(WPARAM, LPARAM) { return 0; }
    afx_msg LRESULT OnMsgRestart(WPARAM, LPARAM);
    afx_msg LRESULT OnMsgPause(WPARAM, LPARAM);
    afx_msg LRESULT OnMsgMove(WPARAM wParam, LPARAM);
    afx_msg LRESULT OnMsgSetStart(WPARAM, LPARAM) { return 0; }
    afx_msg LRESULT OnMsgSetEnd(WPARAM, LPARAM) { return 0; }
    afx_msg LRESULT OnMsgUndoMove(WPARAM, LPARAM) { return 0; }
    afx_msg LRESULT OnMsgGoPlus(WPARAM, LPARAM);
    afx_msg LRESULT OnMsgGoToStart(WPARAM, LPARAM);
    afx_msg LRESULT OnMsgGoToEnd(WPARAM, LPARAM);
    afx_msg LRESULT OnMsgGoMinus(WPARAM, LPARAM);
    afx_msg LRESULT OnMsgGoCtrlPlus(WPARAM, LPARAM);
    afx_msg LRESULT OnMsgGoCtrlMinus(WPARAM, LPARAM);
    afx_msg LRESULT OnMsgRestartInactivity(WPARAM, LPARAM);
    afx_msg LRESULT OnMsgCopyClipboard(WPARAM, LPARAM);

    // Day-view events.
    void OnPositionChangedSonitrakDayview(DATE point, DATE start, DATE end, long stid, long segmentType, long titleId);
    void OnMouseRightClickSonitrakDayview(DATE point, DATE start, DATE end, long stid, long segmentType, long titleId);
    void OnMouseLeftClickSonitrakDayview(DATE point, DATE start, DATE end, long stid, long segmentType, long titleId);
    void OnPlaybackStoppedSonitrakDayview(long reason);
    void OnPlaybackStartedSonitrakDayview();
    void OnTimeReachedSonitrakDayview();

    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

private:
    bool VerifyLogin();
    void ReadProgramVersion();
    void GetApplicationVersionRange(logdesk::VersionNumber& minimum, logdesk::VersionNumber& maximum);
    bool CheckVersion();
    void LoadUserRights();
    void LoadStations();
    void LoadFormats();
    void LoadMarkets();
    void LoadMediaSets();
    void LoadAudioRetention();
    void ReadWindowParameters();
    void FillStationCombo();
    void SetUpDayView();
    void SetUpLists();
    void EnableRightButtons();
    void FitWindowToScreen();
    void HideTitleFields();
    void UpdateAuditButton();
    void MakeBoldFont();
    std::u16string StationDisplayName(const logdesk::StationRecord& station) const;
    void UseViewDayStart(COleDateTime& requested, const COleDateTime& time);
    void ReadViewDayLimits(COleDateTime& earliest, COleDateTime& last, COleDateTime& oldest);
    void ViewDaySteps();
    void KeyMove(int seconds);
    void WithPlayback(void (logdesk::CDayViewPlayback::*action)());
    void EndReviewSession() {}
    bool IsVerifyVerifierSessionRunning() const { return false; }

    logdesk::UserRights m_rights;
    std::vector<logdesk::StationRecord> m_stations;
    logdesk::StationMap m_stationMap;
    logdesk::StationRecord m_currentStation;
    int m_currentStationIndex = -1;
    std::vector<logdesk::ChoiceEntry> m_formats;
    std::vector<logdesk::ChoiceEntry> m_markets;
    std::vector<logdesk::ChoiceEntry> m_mediaSets;
    std::map<int, int> m_audioRetention;
    std::unique_ptr<logdesk::AdminParameterSet> m_parameters;

    logdesk::AirplayRow m_currentAirplay;
    logdesk::AirplayRow m_savedAirplay;
    COleDateTime m_mouseTime;
    COleDateTimeSpan m_duration;
    COleDateTime m_viewDate;
    COleDateTime m_viewTime;

    bool m_busy = false;
    bool m_recordFrozen = false;
    int m_viewMode = 0;
    bool m_displayMarketWithStation = false;
    bool m_titlingHearEndpoint = false;

    std::unique_ptr<logdesk::CDayViewPlayback> m_playback;
    logdesk::PositionTimer m_positionTimer;
    logdesk::InactivityTimer m_inactivity;
    std::unique_ptr<logdesk::DayListBuilder> m_dayList;
    std::unique_ptr<CWaitDlg> m_waitDlg;
    logdesk::VersionNumber m_programVersion;
    HICON m_hIcon = nullptr;
    HACCEL m_hAccel = nullptr;
    CImageList m_imageList;
    CFont m_boldFont;

    // Bound controls and their texts.
    CComboBox m_comboStation;
    CSonitrakDayView m_dayView;
    CListCtrl m_reviewList;
    CListCtrl m_cleanupList;
    CButton m_listenToUnknowns;
    CStringW m_stidText;
    CStringW m_titleIdText;
    CStringW m_startText;
    CStringW m_endText;
    CStringW m_mouseTimeText;
    CStringW m_durationText;
    CStringW m_stationText;
    CStringW m_sourceTitlerText;
};
