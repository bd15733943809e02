#pragma once
// Reviews of rows of the review list against the back end and the scripted plug-ins: rows listed
// as a review of a segment type lists them, what the list shows of them, and the list's and the
// meta-title dialog's notifications as clicks send them.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dayview/dayview.h"
#include "list_cells.h"
#include "logdesk/dialogs/MetaTitleDlg.h"
#include "logdesk/dialogs/SmallPrompts.h"
#include "titling_fixture.h"
#include "ui_platform.h"
#include "utf.h"

namespace windowtest {

using logdesk::ReviewColumn;

inline logdesk::ReviewRow Row(int stid, int segmentType, int titleId, int reviewed = 0, int metaTitleId = 0) {
    logdesk::ReviewRow row;
    row.sonitrak_id = stid;
    row.segment_type_id = logdesk::SegmentTypeOf(segmentType);
    row.title_id = titleId;
    row.frequency = 1;
    row.reviewed = reviewed;
    row.meta_title_id = metaTitleId;
    return row;
}

class RowReview : public TitlingTest {
public:
    void SetUp() override {
        TitlingTest::SetUp();
        if (IsSkipped()) return;
        backend_->Db().Execute("UPDATE sonitrak_ids SET reviewed = 0");
        // An item that never aired: no audio to play.
        backend_->Db().Execute("INSERT INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id, reviewed) VALUES(9006, 1, 2, 0)");
        music->SetCaptions({u"Title", u"Artist", u"Album"});
        spot->SetCaptions({u"Advertiser", u"Product", u"Class"});
        platform::SetBeepHook([this](UINT) { ++beeps; });
    }
    void TearDown() override {
        platform::SetBeepHook(nullptr);
        TitlingTest::TearDown();
    }

    // Lists the rows as a review of the segment type does, with the day's recording reachable.
    void List(CLogdeskDlg& window, int segmentType, const std::vector<logdesk::ReviewRow>& rows) {
        Control(window)->SetOldestMedia(0, Day() - COleDateTimeSpan(10.0));
        ASSERT_TRUE(window.SelectPickList(logdesk::SegmentTypeOf(segmentType)));
        window.ClearReviewList();
        window.ShowReviewRows(rows);
        ClearRequests();
        boxes.clear();
    }
    static int RowOf(CLogdeskDlg& window, int stid) {
        int row = -1, entry = -1;
        window.FindReviewRow(stid, row, entry);
        return row;
    }
    static void Select(CLogdeskDlg& window, int stid) {
        const int row = RowOf(window, stid);
        ASSERT_GE(row, 0) << stid << " is not listed";
        window.ReviewList().SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    // The list's notification as a click (or another code) on the selected row sends it.
    static void Notify(CLogdeskDlg& window, UINT code) {
        NMITEMACTIVATE click{};
        click.hdr.hwndFrom = window.ReviewList().m_hWnd;
        click.hdr.idFrom = IDC_REVIEW_LIST;
        click.hdr.code = code;
        click.iItem = window.ReviewList().GetNextItem(-1, LVNI_SELECTED);
        window.SendMessage(WM_NOTIFY, IDC_REVIEW_LIST, reinterpret_cast<LPARAM>(&click));
    }
    static void Click(CLogdeskDlg& window, int stid) {
        Select(window, stid);
        Notify(window, NM_CLICK);
    }
    // Each listed row as "stid:reviewed|DR|first field".
    static std::string Rows(CLogdeskDlg& window) {
        std::string out;
        CListCtrl& list = window.ReviewList();
        for (int item = 0; item < list.GetItemCount(); ++item) {
            const auto& entry = window.ReviewEntries().at(static_cast<std::size_t>(list.GetItemData(item)));
            out += (item ? " " : "") + CellText(list, item, ReviewColumn::kStid) + ":" + std::to_string(entry.reviewed) +
                   "|" + CellText(list, item, ReviewColumn::kDR) + "|" + CellText(list, item, ReviewColumn::kFirstField);
        }
        return out;
    }
    static const logdesk::ReviewListEntry& EntryOf(CLogdeskDlg& window, int stid) {
        return window.ReviewEntries().at(static_cast<std::size_t>(window.ReviewIndex().at(stid)));
    }
    static void ExpectFreed(CLogdeskDlg& window) {
        EXPECT_FALSE(window.IsBusy());
        EXPECT_TRUE(window.ReviewList().IsWindowEnabled());
    }
    std::string Reviewed() { return Sent({"SetReviewed3", "ChangeSTIDTypeTitle"}); }
    // Selects the item of the meta-title dialog's list, and only it; its row, or -1 (and a failure) when it
    // is not listed.
    static int SelectMetaItem(HWND meta, const char16_t* stid) {
        HWND items = GetDlgItem(meta, IDC_META_TITLE_ITEMS);
        const int count = items ? static_cast<int>(::SendMessageW(items, LVM_GETITEMCOUNT, 0, 0)) : 0;
        int item = 0;
        while (item < count && listcells::CellText(items, item, ReviewColumn::kStid) != stid) ++item;
        if (item >= count) {
            ADD_FAILURE() << platform::Utf16ToUtf8(stid) << " is not in the meta title";
            return -1;
        }
        // The item alone: the dialog acts on the first selected item.
        LVITEMW none{};
        none.stateMask = LVIS_SELECTED;
        ::SendMessageW(items, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
        LVITEMW selected{};
        selected.state = selected.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageW(items, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&selected));
        return item;
    }
    // The meta-title dialog's list tells the dialog of a click (or another code) on an item.
    static void NotifyMetaItem(HWND meta, int item, UINT code) {
        NMITEMACTIVATE click{};
        click.hdr.hwndFrom = GetDlgItem(meta, IDC_META_TITLE_ITEMS);
        click.hdr.idFrom = IDC_META_TITLE_ITEMS;
        click.hdr.code = code;
        click.iItem = item;
        ::SendMessageW(meta, WM_NOTIFY, IDC_META_TITLE_ITEMS, reinterpret_cast<LPARAM>(&click));
    }

    // The music review of two rows, the second (9004) of meta title 60, and that row selected.
    void ListAndSelectTheMetaTitledRow(CLogdeskDlg& window) {
        List(window, 1, {Row(9001, 1, 1), Row(9004, 1, 2, 0, 60)});
        Select(window, 9004);
    }
    // A double click on the meta-title dialog's item; its row, or -1 (and a failure) when not listed.
    static int DoubleClickMetaItem(HWND meta, const char16_t* stid) {
        const int item = SelectMetaItem(meta, stid);
        if (item >= 0) NotifyMetaItem(meta, item, NM_DBLCLK);
        return item;
    }

    // What a test does around a titling from the meta-title dialog: in the dialog before it, while
    // its pick list is open (the pick list then ends), and in the dialog once it is over.
    struct MetaTitlingSteps {
        std::function<void(HWND meta)> before;
        std::function<void(HWND meta, HWND pickList)> whilePickList;
        std::function<void(HWND meta)> after;
    };
    // Meta-Audit of the selected row opens the meta-title dialog; a double click there titles item
    // 9004 with the song it has again (of format 1), and the dialog is then cancelled.
    void TitleItem9004AgainFromTheMetaTitleDialog(CLogdeskDlg& window, MetaTitlingSteps steps) {
        picklistpeer::DialogEnd same = End(7, 2);
        same.formatId = 1;
        music->QueueDialogEnd(same);
        platform::RunWhenIdle([this, steps] {
            HWND meta = GetActiveWindow();
            if (steps.before) steps.before(meta);
            if (steps.whilePickList)
                music->WhenDialogOpens([this, meta, steps](HWND pickList) {
                    steps.whilePickList(meta, pickList);
                    music->EndOpenDialog();
                });
            ClearRequests();
            ASSERT_GE(DoubleClickMetaItem(meta, u"9004"), 0);
            if (steps.after) steps.after(meta);
            ::SendMessageW(meta, WM_COMMAND, IDCANCEL, 0);
        });
        Command(window, IDC_META_AUDIT);
    }

    // One column of the meta-title dialog's list, in list order.
    static std::vector<std::u16string> MetaColumn(HWND meta, int column) {
        HWND items = GetDlgItem(meta, IDC_META_TITLE_ITEMS);
        std::vector<std::u16string> texts;
        const int count = static_cast<int>(::SendMessageW(items, LVM_GETITEMCOUNT, 0, 0));
        for (int item = 0; item < count; ++item) texts.push_back(listcells::CellText(items, item, column));
        return texts;
    }
    // Cancels the retitle's type prompt when it is the active window.
    static void CancelRetitlePrompt() {
        HWND active = GetActiveWindow();
        if (GetDlgItem(active, IDC_RETITLE_JUNK) && GetDlgItem(active, IDC_RETITLE_MUSIC))
            ::SendMessageW(GetDlgItem(active, IDCANCEL), BM_CLICK, 0, 0);
    }
    static std::string ServiceTime(const COleDateTime& time) {
        return platform::Utf16ToUtf8(time.Format("%m/%d/%Y %H:%M:%S"));
    }

    // Runs once the thread is idle: a window that opened in front, other than those kept, is named
    // in `opened` and closed.
    static void CloseWhatOpens(std::vector<HWND> kept, std::vector<std::u16string>& opened) {
        platform::RunWhenIdle([kept, &opened] {
            HWND active = GetActiveWindow();
            if (!active || std::find(kept.begin(), kept.end(), active) != kept.end()) return;
            char16_t caption[64] = {};
            GetWindowTextW(active, caption, 64);
            opened.emplace_back(caption);
            EndDialog(active, IDCANCEL);
        });
    }
    // The commands of the main window's accelerator table that start work of their own there, as
    // the table sends them.
    static constexpr UINT kOwnWorkKeys[] = {ID_SEARCH_STID, ID_META_TITLE_PROMPT, ID_UNTITLE, ID_GO_PLUS};
    static WPARAM AsAccelerator(UINT command) { return MAKEWPARAM(command, 1); }

    int beeps = 0;
};

}  // namespace windowtest
