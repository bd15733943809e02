// Every text label of the workstation's dialogs shows its whole text in the box its template
// gives it, in the font the dialog is drawn with: a label that wraps past its height or a word
// wider than its box hides part of what the reviewer must read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "logdesk/dialogs/AirPlayListDialog.h"
#include "logdesk/dialogs/ImportPlayback.h"
#include "logdesk/dialogs/MergeDialogs.h"
#include "logdesk/dialogs/MetaTitleDlg.h"
#include "logdesk/dialogs/ReviewWhatDlg.h"
#include "logdesk/dialogs/SmallPrompts.h"
#include "logdesk/dialogs/UserPreferencesDlg.h"
#include "logdesk/dialogs/WaitDlg.h"
#include "ui_platform.h"
#include "utf.h"

namespace {

INT_PTR CALLBACK PlainDialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

struct Label {
    std::u16string text;
    RECT box{};   // the label's client area
    RECT need{};  // what its text takes there
};

// The text labels of a dialog made from its template, with what each text needs.
std::vector<Label> LabelsOf(int dialogId) {
    std::vector<Label> labels;
    HWND dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(dialogId), nullptr, PlainDialog, 0);
    EXPECT_NE(dialog, nullptr) << "dialog " << dialogId;
    if (!dialog) return labels;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char16_t className[32]{};
        GetClassNameW(child, className, 32);
        const DWORD style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
        const DWORD type = style & SS_TYPEMASK;
        if (std::u16string_view(className) != u"Static" ||
            (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT) || (style & SS_ELLIPSISMASK))
            continue;
        Label label;
        label.text.resize(static_cast<size_t>(GetWindowTextLengthW(child)));
        GetWindowTextW(child, label.text.data(), static_cast<int>(label.text.size() + 1));
        if (label.text.empty()) continue;
        GetClientRect(child, &label.box);
        label.need = label.box;
        HDC dc = GetDC(child);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(child, WM_GETFONT, 0, 0)));
        DrawTextW(dc, label.text.c_str(), -1, &label.need,
                  DT_CALCRECT | DT_WORDBREAK | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0));
        SelectObject(dc, old);
        ReleaseDC(child, dc);
        labels.push_back(label);
    }
    DestroyWindow(dialog);
    return labels;
}

TEST(DialogLabels, EachShowsItsWholeTextInItsBox) {
    Bounded([] {
        const int dialogs[] = {IDD_AIRPLAY_LIST,        IDD_IMPORT_PLAYBACK,    IDD_MERGE_SPOT_TITLES, IDD_MERGE_MUSIC_TITLES,
                               IDD_META_TITLE,          IDD_REVIEW_WHAT,        IDD_CLEANUP_TYPE_SELECT, IDD_LISTEN_SPLIT,
                               IDD_RETITLE_TYPE,        IDD_VERIFIER_SELECT,    IDD_META_TITLE_ID_SELECT, IDD_USER_PREFERENCES,
                               IDD_WAIT_DIALOG};
        for (const int id : dialogs) {
            for (const Label& label : LabelsOf(id)) {
                SCOPED_TRACE(testing::Message() << "dialog " << id << ", label \"" << platform::Utf16ToUtf8(label.text) << "\"");
                EXPECT_LE(label.need.bottom - label.need.top, label.box.bottom - label.box.top) << "the text wraps past the box";
                EXPECT_LE(label.need.right - label.need.left, label.box.right - label.box.left) << "a word is wider than the box";
            }
        }
    });
}

}  // namespace
