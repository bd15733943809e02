#pragma once
// The workstation's main window: log-in verification, version check and reference data at
// start, the station and day selection, the day list, playback keys, the record box, the
// inactivity prompt, and the exit.

#include <map>
#include <memory>
#include <vector>

#include "afxcmn.h"
#include "afxwin.h"
#include "logdesk/backend/RowProgress.h"
#include "logdesk/backend/TitleWrites.h"
#include "logdesk/review/CleanupPanel.h"
#include "logdesk/review/CleanupRows.h"
#include "logdesk/review/DayViewTitling.h"
#include "logdesk/mainwindow/DayListBuilder.h"
#include "logdesk/mainwindow/DayViewPlayback.h"
#include "logdesk/dialogs/ImportPlaybackOpener.h"
#include "logdesk/dialogs/CurrentRecordLink.h"
#include "logdesk/dialogs/LookupLink.h"
#include "logdesk/dialogs/PlaybackLink.h"
#include "logdesk/dialogs/ReviewListLink.h"
#include "logdesk/dialogs/WaitBoxLink.h"
#include "logdesk/dialogs/WindowLink.h"
#include "logdesk/dialogs/WindowTitlingLink.h"
#include "logdesk/dialogs/MergeDialogs.h"
#include "logdesk/review/InactivityTimer.h"
#include "logdesk/review/PickList.h"
#include "logdesk/review/PickListPair.h"
#include "logdesk/mainwindow/PositionTimer.h"
#include "logdesk/review/ReviewList.h"
#include "logdesk/review/ReviewSessionView.h"
#include "logdesk/review/Titling.h"
#include "logdesk/model/Records.h"
#include "logdesk/model/Stations.h"
#include "logdesk/mainwindow/SonitrakDayView.h"
#include "logdesk/resources/resource.h"
#include "logdesk/session/AdminParameters.h"
#include "logdesk/session/VersionNumber.h"

class CWaitDlg;
class CReviewTitles;

namespace logdesk {
struct AirPlayListLinks;
struct MetaTitleLinks;
// "text" padded with blanks to 15 characters; longer texts come back unchanged.
std::u16string PadLabel(const std::u16string& text);
}  // namespace logdesk

// The window gives the dialogs the links they take, but the review list's, which the review list
// gives itself.
class CLogdeskDlg : public CDialog,
                    public logdesk::WindowLink,
                    public logdesk::PlaybackLink,
                    public logdesk::WaitBoxLink,
                    public logdesk::CurrentRecordLink,
                    public logdesk::LookupLink,
                    public logdesk::WindowTitlingLink,
                    public logdesk::ReviewSessionView,
                    public logdesk::ReviewListHost,
                    public logdesk::DayViewTitlingHost {
public:
    explicit CLogdeskDlg(CWnd* parent = nullptr);
    ~CLogdeskDlg() override;
    enum { IDD = IDD_LOGDESK_DIALOG };

    void SetViewMode(logdesk::WindowView mode, int programming, int spots);
    void ShowSessionControls(bool mouseTime, bool next, bool verifier);
    void ShowWaitBox(bool show) override;
    // The working-time record of the start (true) or the exit; flagged while a verify-the-verifier
    // session runs.
    void RecordSessionEvent(bool starting);

    bool FindStationByID(int id, logdesk::StationRecord& station) const override {
        return m_stations.FindByID(id, station);
    }
    void EnableViewDay();

    void ShowCurrentAirplay(int stationId, int stid, logdesk::SegmentType segmentType, int titleId, bool clear, const COleDateTime& start,
                            const COleDateTime& end);
    bool CheckViewDayStart(COleDateTime& requested, const COleDateTime& earliestAirplay, const COleDateTime& oldestMedia);
    bool CheckViewDayEnd(COleDateTime& requested, const COleDateTime& lastAirplay);
    std::u16string BuildCurrentRecordText() const;

    // The password change once the dialog gave a new password (steps after the dialog): sends
    // it, and on success makes it the session's, the plug-ins' and the day view's.
    bool ApplyNewPassword(const _bstr_t& newPassword);

    // The window's state as its links and its tests read it.
    const logdesk::UserRights& Rights() const override { return m_rights; }
    const logdesk::StationRecord& CurrentStation() const { return m_currentStation; }
    int CurrentStationIndex() const { return m_currentStationIndex; }
    const logdesk::AirplayRow& CurrentAirplay() const { return m_currentAirplay; }
    const logdesk::AirplayRow& SavedAirplay() const { return m_savedAirplay; }
    bool IsRecordFrozen() const { return m_recordFrozen; }
    bool IsBusy() const { return static_cast<bool>(m_busy); }
    int ViewMode() const override { return m_viewMode; }
    const logdesk::DayListBuilder* DayList() const { return m_dayList.get(); }
    logdesk::CDayViewPlayback* Playback() const { return m_playback.get(); }
    const logdesk::PositionTimer& Position() const { return m_positionTimer; }
    const logdesk::AdminParameterSet* Parameters() const override { return m_parameters.get(); }
    CSonitrakDayView& DayView() { return m_dayView; }
    CWaitDlg* WaitBox() const { return m_waitDlg.get(); }
    // Whether the last pick-list run's type-and-title write went through.
    bool LastTitleWriteSucceeded() const { return m_titling.LastTitleWriteSucceeded(); }
    // The plug-ins and the one titled with now, as the links and the tests reach them.
    logdesk::Titling& TitlingState() { return m_titling; }
    // The writer of a review's title writes, for whoever reviews in this window now.
    logdesk::TitlingWrites& TitlingWriter() { return m_titlingWrites; }

    // ---- The main-window link of the review dialogs ----
    CWnd* Window() override { return this; }
    logdesk::BusyMark& BusyMark() override { return m_busy; }
    void StopPlayback() override;
    void PausePlayback() override;
    void ResumePlayback() override;
    logdesk::AirplayRow& CurrentAirplay() override { return m_currentAirplay; }
    logdesk::AirplayRow& SavedAirplay() override { return m_savedAirplay; }
    void SetProgressRange(int count) override;
    void ResetProgress() override;
    void StepProgress() override;
    bool LoadTitleAirplay(int stid, int titleId, bool& found, logdesk::SegmentType segmentType) override;
    // The review list's members (LogdeskDlgReviewList.cpp), forwarded to it.
    void SetReviewedAndUpdateList(int stid, int state, DATE start, DATE end, std::vector<logdesk::StatusTriple>& triples);
    bool FindReviewRow(int stid, int& row, int& entryIndex);
    void UpdateReviewRow(int row, int entryIndex, bool remove, int state, int titleId, const logdesk::FieldTexts& values,
                         const std::vector<logdesk::StatusTriple>& triples, const std::vector<int>& removedStids);
    void UpdateReviewRowFields(int row, int entryIndex, int titleId, const std::vector<int>& removedStids);
    void ReplaceTitleFields(int oldTitleId, int newTitleId, const logdesk::FieldTexts& values);

    // ---- Review list (LogdeskDlgReview.cpp, ReviewQueries.cpp) ----
    // What the reviewer chose in the review setup.
    using ReviewChoice = logdesk::ReviewChoice;
    void ClearReviewList() override;
    void ShowReviewRows(const std::vector<logdesk::ReviewRow>& rows) override;
    bool AllReviewRowsVisited() const override;
    void ShowVerifierName(const std::u16string& name) override;
    int ShowSessionMessage(const char16_t* text, UINT type) override;
    bool BuildReviewEntries(const logdesk::PickList& pickList, const std::vector<logdesk::ReviewRow>& rows);
    void RefreshReviewList();
    void EnableAuditButton();
    // Meta-Audit is enabled exactly while the selected row belongs to a meta title.
    void EnableMetaAuditForSelection();
    void CopyListToClipboard(const CListCtrl& list);
    void GetSonitrakIdsForReview7(std::vector<logdesk::ReviewRow>& rows);
    void GetSongsInFormatForReview5(std::vector<logdesk::ReviewRow>& rows);
    void GetSongsInFormatForReview6(std::vector<logdesk::ReviewRow>& rows);
    void GetSpotsInMarketForReview5(std::vector<logdesk::ReviewRow>& rows);
    void GetOneSonitrakIdForReview2(int stid, std::vector<logdesk::ReviewRow>& rows);
    const ReviewChoice& ChosenReview() const { return m_review.Choice(); }
    const std::vector<logdesk::ReviewListEntry>& ReviewEntries() const { return m_review.Entries(); }
    const std::map<int, int>& ReviewIndex() const { return m_review.Index(); }
    // ---- Review sessions (LogdeskDlgSessions.cpp, ReviewTitles.cpp) ----
    // Ends the running review session; false when the reviewer chose to keep it.
    bool EndReviewSession();
    bool IsVerifyVerifierSessionRunning() const;
    const CReviewTitles& ReviewSession() const;
    CListCtrl& ReviewList() { return m_reviewList; }
    int SortColumn() const { return m_review.SortColumn(); }

    // ---- Review of a row (LogdeskDlgRowReview.cpp) and the item search (LogdeskDlgItemSearch.cpp) ----
    void Review(int row);
    void ReviewWithPickList(int row, int entryIndex, int titleId, int stid, int reviewed, bool playFirst);
    void SetRowReviewed(int row, int entryIndex, int state, DATE start, DATE end);
    void SetRowsIsDR(int metaTitleId, int flag);
    void RefreshIsDRColumn(int metaTitleId);
    // The record box's title fields and source line (LogdeskDlgRecordFields.cpp).
    void ShowCurrentAirplayWithFields(int stationId, int stid, logdesk::SegmentType segmentType, int titleId, const logdesk::FieldTexts& names,
                                      const logdesk::FieldTexts& values, const COleDateTime& start, const COleDateTime& end);
    void ShowTitleFields(logdesk::SegmentType segmentType, int titleId);
    void ShowTitleFieldTexts(logdesk::SegmentType segmentType, const logdesk::FieldTexts& names, const logdesk::FieldTexts& values);
    bool GetSourceNameString(int stid, std::u16string& sourceName, std::u16string& titler);
    // How an import's playback dialog is opened for a row (tests put their own).
    logdesk::ImportPlaybackOpener openImportPlayback = logdesk::DefaultImportPlaybackOpener();

    // ---- Current airplay loading (AirplayLoading.cpp) ----
    bool LoadLongestAirplay(int stid, int titleId);
    bool GetLongestAirplay(int stid, int titleId, logdesk::SegmentType segmentType) override;
    bool LoadTitleLongestAirplay(int titleId, logdesk::SegmentType segmentType);
    bool GetImportInfo(int stid, logdesk::ImportInfo& info) override;
    bool CheckVerifyRight(logdesk::SegmentType segmentType) override;
    bool GetTitleIdAndType(int stid, logdesk::SegmentType& segmentType, int& titleId, int& isDR);
    bool FetchLongestAirplay(int stid, logdesk::AirplayRow& row, bool& audioExists);
    bool FetchLongestAirplaySince(const COleDateTime& since, int stid, int titleId, logdesk::AirplayRow& row);
    bool FetchVerifierAirplay(int stid, int verifierId, logdesk::AirplayRow& row);
    bool FetchLongestAirplayOfTitle(int titleId, logdesk::SegmentType segmentType, logdesk::AirplayRow& row, bool& audioExists);

    // ---- Titling's members as the window's parts call them (LogdeskDlgTitling.cpp) ----
    bool SelectPickList(logdesk::SegmentType segmentType);
    bool GetElementFields(ISonitrakPickList* pickList, int titleId, logdesk::FieldTexts& values,
                          logdesk::FieldTexts& captions);
    int DoPickList(logdesk::PickListRun& run);

    // ---- Day-view titling (m_dayViewTitling's) and what the window answers it
    // (LogdeskDlgDayViewTitling.cpp) ----
    bool DoDayViewPickList(int stid, int stationId, const COleDateTime& start, const COleDateTime& end, bool dayViewFlag,
                           int* action, std::vector<int>& removedStids) override {
        return m_dayViewTitling.Run(stid, stationId, start, end, dayViewFlag, action, removedStids);
    }
    void MarkDayViewItem(const COleDateTime& start, const COleDateTime& end) override;
    COleDateTime DayViewStart() override;
    bool ItemIsImport() const override { return m_isImport; }
    void RowsInRange(const COleDateTime& from, const COleDateTime& to, std::vector<logdesk::AirplayRow>& rows) override;
    int GetNumNewspaperSpots(int titleId);

    // ---- Moving an item's sides (LogdeskDlgSplit.cpp; the split's writes are the day view's titling's) ----
    bool CheckMinimumDuration(const COleDateTime& start, const COleDateTime& end, int stationId) override;

    // ---- Title writes: titling's writer makes those of a review (the window's own parts call it,
    // the dialogs through these two); the cleanup panel's merges are the window's own
    // (LogdeskDlgCleanupWrites.cpp) ----
    int SendSetReviewed4(int stid, bool productivity, DATE start, DATE end) override {
        return m_titlingWrites.SendSetReviewed4(stid, productivity, start, end);
    }
    bool RemoveAirplays(const std::vector<logdesk::AirplayRow>& airplays) override {
        return m_titlingWrites.RemoveAirplays(airplays);
    }
    bool ChangeMusicTitle(bool artistMerge, int newNFSongId, int newHLSongId, bool deleteSong);
    int UnverifyTitle(int titleId, logdesk::SegmentType segmentType);
    int GetNumStidsForTitle(int titleId, logdesk::SegmentType segmentType1, logdesk::SegmentType segmentType2);
    bool ChangeTitleForStid(int oldId, logdesk::SegmentType segmentType1, logdesk::SegmentType segmentType2, int newId, bool newspaper, bool deleteTitle);

    // ---- Cleanup-titles panel (LogdeskDlgCleanup.cpp, LogdeskDlgCleanupMerge.cpp) ----
    void DisplayCleanupTitlesControls(bool programming, bool spots);
    void SearchProgrammingTitles();
    void SearchSpotTitles();
    void EnableMergeButton();
    void SortCleanupList(int column);
    void SelectCleanupTitle(int titleId);
    void ClearCleanupMarks();
    int MergeTitles();
    void ReviewCleanupTitle();
    int CreateCleanupTitle();
    int DeleteCleanupTitle();
    void PlayCurrentForCleanup(int stid, int titleId, const std::vector<CStringW>& values,
                               const std::vector<CStringW>& names);
    bool CleanupSpotMode() const { return m_cleanup.Spots(); }
    const std::vector<MergeChoice>& CleanupEntries() const { return m_cleanup.Entries(); }
    CListCtrl& CleanupList() { return m_cleanupList; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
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
    afx_msg void OnReview();
    afx_msg void OnLvnColumnclickReviewing(NMHDR* header, LRESULT* result);
    afx_msg void OnGetdispinfoReviewing(NMHDR* header, LRESULT* result);
    afx_msg void OnCustomdrawReviewing(NMHDR* header, LRESULT* result);
    afx_msg void OnLvnItemChangedReviewing(NMHDR* header, LRESULT* result);
    afx_msg void OnBnClickedCleanuptitles();
    afx_msg void EnableDisplayButton();
    afx_msg void OnDisplayProgrammingTitles();
    afx_msg void OnDisplaySpotTitles();
    afx_msg void OnMergeTitlesButton();
    afx_msg void OnNMClickListCleanuptitles(NMHDR* header, LRESULT* result);
    afx_msg void OnLvnGetdispinfoListCleanuptitles(NMHDR* header, LRESULT* result);
    afx_msg void OnLvnColumnclickListCleanuptitles(NMHDR* header, LRESULT* result);
    afx_msg void OnLvnKeydownListCleanuptitles(NMHDR* header, LRESULT* result);
    afx_msg void OnNMRclickListCleanuptitles(NMHDR* header, LRESULT* result);
    afx_msg void OnNext();
    afx_msg void OnSelectVerifier();
    afx_msg void OnClickReviewing(NMHDR* header, LRESULT* result);
    // A double or right click and Enter on the review list all review the selected row.
    afx_msg void OnActivateReviewing(NMHDR* header, LRESULT* result);
    afx_msg void OnUntitle();
    afx_msg void OnAccStidReview();
    afx_msg void OnAccMetaTitleIDSelect();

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
    afx_msg void OnAccSetStart();
    afx_msg void OnAccSetEnd();

    afx_msg LRESULT OnMsgNothing(WPARAM, LPARAM) { return 0; }
    afx_msg LRESULT OnMsgRestart(WPARAM, LPARAM);
    afx_msg LRESULT OnMsgPause(WPARAM, LPARAM);
    afx_msg LRESULT OnMsgMove(WPARAM wParam, LPARAM);
    afx_msg LRESULT OnMsgSetStart(WPARAM, LPARAM);
    afx_msg LRESULT OnMsgSetEnd(WPARAM, LPARAM);
    afx_msg LRESULT OnMsgUndoSet(WPARAM, LPARAM);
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
    // The links the airplay list and the meta-title dialog take: the window's, and the review
    // list's own.
    logdesk::AirPlayListLinks AirPlayLinks();
    logdesk::MetaTitleLinks MetaTitleDialogLinks();
    // The review setup and the list it chose, under the busy mark.
    void RunReviewSetup();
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
    void MoveItemSide(bool atEnd);
    void MoveItemSideOnce(bool atEnd);
    int OriginalMarketOf(int stationId) const override;
    bool PlayForTitling(const COleDateTime& dayStart, const COleDateTime& start, const COleDateTime& end,
                        int station) override;
    logdesk::InactivityTimer& Inactivity() override { return m_inactivity; }
    // The running verifier check's sequence (0 outside one), which the writes carry.
    int VerifyVerifierSequence() const;
    logdesk::backend::Reviewer ReviewWriter() const override;
    void StartReviewSession();
    void ShowReviewSessionControls();
    // The flags a review session leaves in the window: multimode, verify-the-verifier, verify AI
    // and the verifier check's sequence. Whatever replaces the review list clears them.
    void ClearReviewSessionFlags();
    void RecordSessionEvent(bool starting, bool verifierSession);
    // Opens the meta-title dialog for a meta title; its titling leaves the review's pick list.
    void RunMetaTitleDialog(int metaTitleId);
    void SendInsertReviewSessions();
    void MarkRowsRemoved(const std::vector<int>& stids) { m_review.MarkRowsRemoved(stids); }
    void SetRowsReviewedState(const std::vector<logdesk::StatusTriple>& triples, int state) {
        m_review.SetRowsReviewedState(triples, state);
    }
    // Row review: the shared frame of a click and of Review, the import branch, the DR step.
    template <class Body>
    void RunRowReview(int row, const char16_t* caption, Body&& body);
    template <class Body>
    void ReviewRowHeld(int row, const char16_t* caption, Body&& body);
    void ReviewImport(int row, int entryIndex, const logdesk::ImportInfo& info, bool readFieldsFirst, DATE start, DATE end);
    void ApplyDRStep(int entryIndex, int metaTitleId, int flagBefore);
    void ShowCurrentRecord();
    void ShowCurrentRecordWithFields(const logdesk::FieldTexts& names, const logdesk::FieldTexts& values);
    void AuditReviewRow();
    void AuditCleanupRow();
    void ShowRecordTexts(int stationId, int stid, int titleId, const COleDateTime& start, const COleDateTime& end,
                         bool onlyPositive);

    // Cleanup panel helpers.
    void RunCleanupDisplay();
    void RunCleanupSearch();
    void SearchCleanupTitles(bool spots);
    void ToggleCleanupMark();
    void ShowCleanupRecord(int stid, logdesk::SegmentType segmentType, int titleId, const MergeChoice& entry);
    // The pick list's values of the entry's title go into the entry and its row.
    void StoreCleanupFields(int row, std::size_t index);
    bool CleanupEditsEmpty() const;

    logdesk::UserRights m_rights;
    logdesk::Stations m_stations;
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

    // The workstation's one busy mark: each long action holds it for its length.
    logdesk::BusyMark m_busy;
    logdesk::BusyMark m_movingItemSide;  // the split's question or one of its boxes is open
    bool m_recordFrozen = false;
    logdesk::WindowView m_viewMode = logdesk::kViewModeNone;
    bool m_displayMarketWithStation = false;
    bool m_titlingHearEndpoint = false;

    // Titling state: the pick-list plug-ins, the current one and the last write's outcome.
    logdesk::Titling m_titling{*this};
    // The day view's titling of one item, with titling's plug-ins.
    logdesk::DayViewTitling m_dayViewTitling{*this, m_titling};
    // The writer of the title writes made outside a titling of its own: the day view's titling,
    // a row's review, the review list's reviewed states, the airplay list's removals, the review
    // session's batch records and the working-time records.
    logdesk::TitlingWrites m_titlingWrites{*this};
    bool m_isImport = false;
    // Set by the review setup (review mode); false outside it.
    bool m_verifyVerifier = false;

    std::unique_ptr<CReviewTitles> m_reviewTitles;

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

    // The review list: its entries and sort state, on the list control above.
    logdesk::ReviewList m_review{m_reviewList, *this, m_titling, m_titlingWrites, *this};
    // The cleanup panel: its titles and their marks on the list control above, sorted with the
    // review list's direction flag.
    logdesk::CleanupPanel m_cleanup{m_cleanupList, m_review.SortAscendingFlag()};
};
