#pragma once
// The airplay list: every airplay (and imported fingerprint) of one item or one title, with
// filters, column sorts, the pick list or import playback for a row, and, for an item opened for
// editing, removal of checked airplays or their move to a new item with another title.

#include <concepts>
#include <functional>
#include <string>
#include <vector>

#include "afxcmn.h"
#include "afxwin.h"
#include "logdesk/dialogs/AirPlayListRows.h"
#include "logdesk/dialogs/ImportPlaybackOpener.h"
#include "logdesk/dialogs/CurrentRecordLink.h"
#include "logdesk/dialogs/LookupLink.h"
#include "logdesk/dialogs/PlaybackLink.h"
#include "logdesk/dialogs/PlugInLink.h"
#include "logdesk/dialogs/ReviewListLink.h"
#include "logdesk/dialogs/WaitBoxLink.h"
#include "logdesk/dialogs/WindowLink.h"
#include "logdesk/dialogs/WindowTitlingLink.h"

#define IDD_AIRPLAY_LIST 131
#define IDC_AIRPLAY_ROWS 1010
#define IDC_MOST_RECENT_ONLY 1033
#define IDC_WITH_AUDIO_ONLY 1041
#define IDC_TITLER_CAPTION 1096
#define IDC_VERIFIER_CAPTION 1097
#define IDC_TITLER_TEXT 1095
#define IDC_VERIFIER_TEXT_AIRPLAYS 1037
#define IDC_REMOVE_AIRPLAY 1042
#define IDC_RETITLE_AIRPLAYS 1043
#define ID_DAYVIEW_PAUSE_RESUME 32771

#define IDS_COUNT_ROWS_WITH_AUDIO 120
#define IDS_COUNT_ALL_ROWS 121
#define IDS_TITLE_COUNTS_QUESTION 122
#define IDS_DELETE_AIRPLAYS_QUESTION 129

namespace logdesk {

// What the airplay list uses of the workstation.
struct AirPlayListLinks {
    WindowLink& window;
    PlaybackLink& playback;
    WaitBoxLink& waitBox;
    CurrentRecordLink& record;
    LookupLink& lookup;
    ReviewListLink& reviewList;
    WindowTitlingLink& windowTitling;
    PlugInLink& plugIns;

    AirPlayListLinks(WindowLink& window, PlaybackLink& playback, WaitBoxLink& waitBox, CurrentRecordLink& record,
                     LookupLink& lookup, ReviewListLink& reviewList, WindowTitlingLink& windowTitling, PlugInLink& plugIns)
        : window(window), playback(playback), waitBox(waitBox), record(record), lookup(lookup),
          reviewList(reviewList), windowTitling(windowTitling), plugIns(plugIns) {}
    // One object that gives them all.
    template <class All>
        requires std::derived_from<All, WindowLink> && std::derived_from<All, PlaybackLink> &&
                 std::derived_from<All, WaitBoxLink> && std::derived_from<All, CurrentRecordLink> &&
                 std::derived_from<All, LookupLink> && std::derived_from<All, ReviewListLink> &&
                 std::derived_from<All, WindowTitlingLink> && std::derived_from<All, PlugInLink>
    AirPlayListLinks(All& all) : AirPlayListLinks(all, all, all, all, all, all, all, all) {}
};

}  // namespace logdesk

class CAirPlayListDialog : public CDialog {
public:
    // By item: fetches the titler, the verifier and the item's airplays.
    CAirPlayListDialog(const logdesk::AirPlayListLinks& links, int stid, int titleId, logdesk::SegmentType segmentType, bool editable,
                       bool dayViewFlag);
    // By title: fetches the three counts.
    CAirPlayListDialog(const logdesk::AirPlayListLinks& links, int titleId, logdesk::SegmentType segmentType);
    ~CAirPlayListDialog() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // How an imported row opens its playback dialog; empty: the row action does nothing.
    logdesk::ImportPlaybackOpener openImportPlayback = logdesk::DefaultImportPlaybackOpener();

    const std::vector<logdesk::AirPlayListRow>& Rows() const { return m_rows; }
    // A row action of this dialog runs.
    bool IsBusy() const { return m_acting; }
    // Whether anything done here changed the back end's airplays or titles: a removal, a move
    // of at least one row, a titling written by a row action, or an import playback's edit. The
    // run then ends with IDOK (closed by the close box or Escape), else with IDCANCEL, so that
    // the opener knows to read the item again.
    bool Changed() const { return m_changed; }

protected:
    void OnCancel() override;
    void OnOK() override {}  // Enter belongs to the list
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnMostRecentOnly();
    afx_msg void OnWithAudioOnly();
    afx_msg void OnRemoveAirplay();
    afx_msg void OnRetitle();
    afx_msg void OnVkSpace();
    afx_msg void OnClickList(NMHDR* header, LRESULT* result);
    afx_msg void OnReturnList(NMHDR* header, LRESULT* result);
    afx_msg void OnColumnClick(NMHDR* header, LRESULT* result);
    afx_msg void OnGetDispInfo(NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnMouseActivate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetMinMaxInfo(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void FetchTitlerVerifier();
    void FetchCounts();
    void LoadRowsByStid();
    void LoadRowsByTitle(bool onlyWithAudio);
    void FillList();
    std::u16string StationText(const logdesk::AirPlayListRow& row) const;
    void UpdateButtons();
    void SortByColumn(int column);
    void DoPicklist(int item);
    void DoPicklistOnce(int item);
    void RemoveAirplay();
    void Retitle();
    int CreateNewSTIDForRetitles(logdesk::SegmentType segmentType, int newTitle);
    bool RetitleAirplay(const logdesk::AirPlayListRow& row, int newStid);
    void CopyList();

    logdesk::AirPlayListLinks m_links;
    bool m_byTitle;
    int m_stid;
    int m_titleId;
    logdesk::SegmentType m_segmentType;
    bool m_editable;
    bool m_dayViewFlag;
    std::u16string m_titler, m_verifier;
    int m_countWithAudio = 0, m_countNoAudio = 0, m_countImports = 0;
    bool m_allLoaded = false;
    std::vector<logdesk::AirPlayListRow> m_rows;
    int m_sortColumn = -1;
    bool m_ascending = true;
    bool m_acting = false;  // a row action of this dialog runs (the workstation's mark is set too)
    bool m_changed = false;
    bool m_dayViewResumed = false;
    HACCEL m_accelerators = nullptr;
    SIZE m_firstSize{0, 0};
    SIZE m_lastClient{0, 0};
    CListCtrl m_list;
    CImageList m_images;
};
