#pragma once
// The cleanup-titles panel's fixture: the scripted plug-ins' title tables (songs 1, 2 and 30-32,
// spots 4, 5 and 60-62), the panel entered through its type dialog, and what its list shows.
#include <string>
#include <utility>
#include <vector>

#include "logdesk/dialogs/SmallPrompts.h"
#include "logdesk/review/CleanupRows.h"
#include "titling_fixture.h"
#include "ui_platform.h"
#include "utf.h"

namespace windowtest {

using logdesk::CleanupColumn;

class Cleanup : public TitlingTest {
public:
    void SetUp() override {
        TitlingTest::SetUp();
        if (IsSkipped()) return;
        // Songs: titles 1 and 2 have items on the day, the others none; 31 lacks its artist.
        music->SetCaptions({u"Performer", u"Song", u"HL Performer", u"HL Song"});
        music->SetFields(1, {u"ABBA", u"Waterloo", u"ABBA", u"Waterloo"});
        music->SetFields(2, {u"Abba Tribute", u"Waterloo", u"", u""});
        music->SetFields(30, {u"ABBA", u"SOS", u"", u""});
        music->SetFields(31, {u"", u"Untitled", u"", u""});
        music->SetFields(32, {u"ABBA", u"Fernando", u"", u""});
        // Spots: 4 and 5 have items on the day; 61 lacks its parent.
        spot->SetCaptions({u"Client", u"Group", u"Kind"});
        spot->SetFields(4, {u"Acme", u"Acme Group", u"Retail"});
        spot->SetFields(5, {u"Bolt", u"Bolt Inc", u"Cars"});
        spot->SetFields(60, {u"Zed", u"Zed Co", u"Retail"});
        spot->SetFields(61, {u"Blank", u"", u"Retail"});
        spot->SetFields(62, {u"Old", u"Old Co", u"Retail"});
        platform::SetBeepHook([this](UINT) { ++beeps; });
    }
    void TearDown() override {
        platform::SetBeepHook(nullptr);
        TitlingTest::TearDown();
    }

    // Presses "Cleanup Titles" and answers the type dialog with `button`.
    void Enter(CLogdeskDlg& window, int button) {
        platform::RunWhenIdle([this, button] {
            HWND type = GetActiveWindow();
            typeDialogCaption = Text(type);
            typeButtonsEnabled = {IsWindowEnabled(GetDlgItem(type, IDC_CLEANUP_PROGRAMMING)) != FALSE,
                                  IsWindowEnabled(GetDlgItem(type, IDC_CLEANUP_SPOTS)) != FALSE};
            ::SendMessageW(GetDlgItem(type, button), BM_CLICK, 0, 0);
        });
        ::SendMessageW(GetDlgItem(window.m_hWnd, IDC_CLEANUP_TITLES), BM_CLICK, 0, 0);
    }
    static std::u16string Text(HWND control) {
        char16_t text[256] = {};
        GetWindowTextW(control, text, 256);
        return text;
    }
    static std::u16string Text(CLogdeskDlg& window, int id) { return Text(GetDlgItem(window.m_hWnd, id)); }
    static void Type(CLogdeskDlg& window, int id, const char16_t* text) { SetDlgItemTextW(window.m_hWnd, id, text); }
    static void Press(CLogdeskDlg& window, int id) { ::SendMessageW(GetDlgItem(window.m_hWnd, id), BM_CLICK, 0, 0); }
    static bool Enabled(CLogdeskDlg& window, int id) { return IsWindowEnabled(GetDlgItem(window.m_hWnd, id)) != FALSE; }
    // Shown, whether or not the window itself is on a screen.
    static bool Visible(CLogdeskDlg& window, int id) {
        return (GetWindowLongW(GetDlgItem(window.m_hWnd, id), GWL_STYLE) & WS_VISIBLE) != 0;
    }

    // The listed rows, "id|count|values..." each, in list order.
    static std::string Rows(CLogdeskDlg& window) {
        std::string out;
        CListCtrl& list = window.CleanupList();
        const auto header = reinterpret_cast<HWND>(list.SendMessage(LVM_GETHEADER, 0, 0));
        const int columns = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
        for (int item = 0; item < list.GetItemCount(); ++item) {
            out += item ? "\n" : "";
            for (int column = CleanupColumn::kTitleId; column < columns; ++column)
                out += (column > CleanupColumn::kTitleId ? "|" : "") + CellText(list, item, column);
        }
        return out;
    }
    static int RowOf(CLogdeskDlg& window, int titleId) {
        CListCtrl& list = window.CleanupList();
        for (int item = 0; item < list.GetItemCount(); ++item)
            if (CellText(list, item, CleanupColumn::kTitleId) == std::to_string(titleId))
                return item;
        return -1;
    }
    static std::string Cell(CLogdeskDlg& window, int titleId, int column) {
        return platform::Utf16ToUtf8(static_cast<const char16_t*>(window.CleanupList().GetItemText(RowOf(window, titleId), column)));
    }
    // A mouse click on the row of a title, as the list view turns it into NM_CLICK or NM_RCLICK.
    static void ClickTitle(CLogdeskDlg& window, int titleId, bool right = false) {
        CListCtrl& list = window.CleanupList();
        const int row = RowOf(window, titleId);
        ASSERT_GE(row, 0) << titleId;
        list.EnsureVisible(row, FALSE);
        // The first point down the row's column that the list says is on the row.
        LVHITTESTINFO hit{};
        hit.pt.x = 40;
        for (hit.pt.y = 0; hit.pt.y < 2000; ++hit.pt.y) {
            hit.iItem = -1;
            list.SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            if (hit.iItem == row) break;
        }
        ASSERT_EQ(hit.iItem, row);
        const LPARAM at = MAKELPARAM(hit.pt.x, hit.pt.y + 2);
        list.SendMessage(right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, right ? MK_RBUTTON : MK_LBUTTON, at);
        list.SendMessage(right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, at);
    }
    static void Select(CLogdeskDlg& window, int titleId) {
        const int row = RowOf(window, titleId);
        ASSERT_GE(row, 0) << titleId;
        window.CleanupList().SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    // A key on the list as the list view reports it.
    static void Key(CLogdeskDlg& window, UINT key) {
        window.CleanupList().SetFocus();
        window.CleanupList().SendMessage(WM_KEYDOWN, key, 0);
    }
    static std::string Marked(CLogdeskDlg& window) {
        std::string out;
        for (const MergeChoice& entry : window.CleanupEntries())
            if (entry.flag) out += (out.empty() ? "" : " ") + std::to_string(entry.titleId);
        return out;
    }
    static int Image(CLogdeskDlg& window, int titleId) {
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = RowOf(window, titleId);
        window.CleanupList().GetItem(&item);
        return item.iImage;
    }
    static void SortByTitleId(CLogdeskDlg& window) {
        NMLISTVIEW click{};
        click.hdr.hwndFrom = window.CleanupList().m_hWnd;
        click.hdr.idFrom = IDC_CLEANUP_LIST;
        click.hdr.code = LVN_COLUMNCLICK;
        click.iItem = -1;
        click.iSubItem = 1;
        window.SendMessage(WM_NOTIFY, IDC_CLEANUP_LIST, reinterpret_cast<LPARAM>(&click));
    }
    // Shows every song (artist "*"), sorted by title id.
    void ShowAllSongs(CLogdeskDlg& window) {
        Enter(window, IDC_CLEANUP_PROGRAMMING);
        Type(window, IDC_CLEANUP_ARTIST, u"*");
        Press(window, IDC_CLEANUP_DISPLAY);
        SortByTitleId(window);
    }
    // The spot plug-in's next title creation makes title 70; its calls so far are forgotten.
    void PlanNewSpotTitle() {
        picklistpeer::DialogEnd created;
        created.action = 0;
        created.elementId = kNewSpotTitle;
        created.fields = std::vector<std::u16string>{u"New", u"New Co", u"Retail"};
        spot->QueueDialogEnd(created);
        spot->ClearCalls();
    }
    static constexpr int kNewSpotTitle = 70;
    void ShowAllSpots(CLogdeskDlg& window) {
        Enter(window, IDC_CLEANUP_SPOTS);
        Type(window, IDC_CLEANUP_ACCOUNT, u"*");
        Press(window, IDC_CLEANUP_SPOT_DISPLAY);
        SortByTitleId(window);
    }
    // Runs the merge dialog that opens next: `answer` works its controls, then OK (or Cancel).
    static void WhenMergeOpens(std::function<void(HWND)> answer, int button = IDOK) {
        platform::RunWhenIdle([answer, button] {
            HWND dialog = GetActiveWindow();
            answer(dialog);
            ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
        });
    }
    // In a merge dialog: selects the candidate of `row` and presses `button`.
    static void Keep(HWND dialog, int row, int button) {
        HWND list = GetDlgItem(dialog, IDC_MERGE_CANDIDATES);
        LVITEMW state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = state.stateMask;
        ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
        ::SendMessageW(GetDlgItem(dialog, button), BM_CLICK, 0, 0);
    }
    std::string Merges() {
        return Sent({"ChangeNFArtistTitleForHLArtistTitle", "ChangeTitleForSonitrakID2", "UnverifyAndAddProductivity"});
    }

    std::u16string typeDialogCaption;
    std::pair<bool, bool> typeButtonsEnabled;
    int beeps = 0;
};

}  // namespace windowtest
