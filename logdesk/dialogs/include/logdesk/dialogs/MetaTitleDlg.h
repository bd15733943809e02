#pragma once
// The meta-title dialog: every item of one meta title, how each was titled, by whom and when;
// play and retitle them, untitle an item with the items titled from it, copy the list.

#include <concepts>
#include <map>
#include <optional>
#include <vector>

#include "afxcmn.h"
#include "afxwin.h"
#include "logdesk/dialogs/ImportPlaybackOpener.h"
#include "logdesk/dialogs/CurrentRecordLink.h"
#include "logdesk/dialogs/LookupLink.h"
#include "logdesk/dialogs/ReviewListLink.h"
#include "logdesk/dialogs/TitlingLink.h"
#include "logdesk/dialogs/WindowLink.h"
#include "logdesk/dialogs/WindowTitlingLink.h"
#include "logdesk/dialogs/MetaTitleRows.h"

#define IDD_META_TITLE 143
#define IDC_META_TITLE_ITEMS 1010
#define IDC_META_TITLE_VERIFIER 1042
#define IDC_META_TITLE_ID_TEXT 1077
#define IDC_META_STID 1078
#define IDC_META_TITLE_TITLE_ID 1079
#define IDC_META_STATION 1080
#define IDC_META_START 1081
#define IDC_META_END 1082
#define IDC_META_DURATION 1083

namespace logdesk {

// What the meta-title dialog uses of the workstation.
struct MetaTitleLinks {
    WindowLink& window;
    CurrentRecordLink& record;
    LookupLink& lookup;
    ReviewListLink& reviewList;
    WindowTitlingLink& windowTitling;
    TitlingLink& titling;

    MetaTitleLinks(WindowLink& window, CurrentRecordLink& record, LookupLink& lookup, ReviewListLink& reviewList,
                   WindowTitlingLink& windowTitling, TitlingLink& titling)
        : window(window), record(record), lookup(lookup), reviewList(reviewList), windowTitling(windowTitling),
          titling(titling) {}
    // One object that gives them all.
    template <class All>
        requires std::derived_from<All, WindowLink> && std::derived_from<All, CurrentRecordLink> &&
                 std::derived_from<All, LookupLink> && std::derived_from<All, ReviewListLink> &&
                 std::derived_from<All, WindowTitlingLink> && std::derived_from<All, TitlingLink>
    MetaTitleLinks(All& all) : MetaTitleLinks(all, all, all, all, all, all) {}
};

}  // namespace logdesk

class CMetaTitleDlg : public CDialog {
public:
    // Holds one reference to each plug-in given (either may be null) while it lives;
    // `untitleRight` is the right that allows untitling (and editing imports).
    CMetaTitleDlg(const logdesk::MetaTitleLinks& links, int metaTitleId, ISonitrakPickList* music, ISonitrakPickList* spot,
                  bool untitleRight);
    ~CMetaTitleDlg() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    logdesk::ImportPlaybackOpener openImportPlayback = logdesk::DefaultImportPlaybackOpener();
    const std::vector<logdesk::MetaTitleRow>& Rows() const { return m_rows; }

protected:
    void OnOK() override {}  // Enter belongs to the list
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnMouseActivate(WPARAM wParam, LPARAM lParam);
    afx_msg void OnClickSonitrakIDList(NMHDR* header, LRESULT* result);
    afx_msg void OnDblclkSonitrakIDList(NMHDR* header, LRESULT* result);
    afx_msg void OnRclickSonitrakIDList(NMHDR* header, LRESULT* result);
    afx_msg void OnReturnSonitrakIDList(NMHDR* header, LRESULT* result);
    afx_msg void OnColumnClick(NMHDR* header, LRESULT* result);
    afx_msg void OnGetDispInfo(NMHDR* header, LRESULT* result);
    afx_msg void OnBnClickedBtnVerifier();
    afx_msg void OnUntitle();
    afx_msg void OnRetitle();
    afx_msg LRESULT OnGetMinMaxInfo(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void Query();
    void FillList();
    void SortByColumn(int column, bool toggle);
    // A copy of the row of the item clicked or moved to last, when it is selected: the rows are
    // replaced by every query.
    std::optional<logdesk::MetaTitleRow> PointedRow();
    std::optional<logdesk::MetaTitleRow> SelectedRowOrBeep();
    void ShowItem(const logdesk::MetaTitleRow& row);
    void OpenForTitling(const char* handler, bool byKey);
    void TitleItem(const logdesk::MetaTitleRow& row);
    // The item's row and list item after a titling that kept its title.
    void UpdateRow(int stid, int state, int titleId, int isDR);
    void Untitle(const logdesk::MetaTitleRow& row);
    void Retitle(const logdesk::MetaTitleRow& row);
    // Brings the main window's review row of a retitled item in step.
    void UpdateRetitledReviewRow(int stid, logdesk::SegmentType newType, int newTitle);
    ISonitrakPickList* PickListFor(logdesk::SegmentType segmentType) const;

    logdesk::MetaTitleLinks m_links;
    int m_metaTitleId;
    ISonitrakPickList* m_music;
    ISonitrakPickList* m_spot;
    bool m_untitleRight;
    bool m_verifier = false;
    bool m_acting = false;  // an action of this dialog runs (the workstation's mark is set too)
    std::vector<logdesk::MetaTitleRow> m_rows;
    std::map<int, size_t> m_positions;
    int m_sortColumn = 2;
    bool m_ascending = true;
    HACCEL m_accelerators = nullptr;
    SIZE m_firstSize{0, 0};
    SIZE m_lastClient{0, 0};
    CListCtrl m_list;
    CImageList m_images;
};
