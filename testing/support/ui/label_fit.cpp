/*
 * Builds each dialog from its template without showing it, optionally puts run-time texts in its
 * labels, and measures each plain static text label with DrawTextW in the label's own font against
 * its client box. Each label whose wrapped text is taller or wider than its box becomes one report
 * line.
 */
#include "uitest/label_fit.h"

#include <sstream>

#include "dialog_template.h"
#include "utf.h"
#include "wingdi.h"

namespace uitest {
namespace {

// TRUE only for WM_INITDIALOG; everything else is left to the dialog manager.
INT_PTR CALLBACK PlainDialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// A static control that draws its text as words in a box (not an icon, a picture or an
// ellipsis that is meant to cut it).
bool IsTextLabel(HWND child, DWORD style) {
    // A class name longer than the buffer is cut and can never equal "Static".
    char16_t className[32]{};
    GetClassNameW(child, className, 32);
    const DWORD type = style & SS_TYPEMASK;
    // Only the left, centre and right text types qualify; ellipsis styles are skipped because they
    // cut text by design.
    return std::u16string_view(className) == u"Static" && (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) &&
           !(style & SS_ELLIPSISMASK);
}

// Adds a line for each label of the dialog whose text, after `shown` is put in, does not fit its
// box.
void AddLabelsCutShort(HINSTANCE module, int dialogId, const std::vector<ShownText>& shown, std::vector<std::string>& cut) {
    // Made with no owner and never shown; it is destroyed after measuring.
    HWND dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(dialogId), nullptr, PlainDialog, 0);
    if (!dialog) {
        cut.push_back("dialog " + std::to_string(dialogId) + " could not be made from its template");
        return;
    }
    // The run-time texts go in before measuring, so they are what gets measured.
    for (const ShownText& text : shown) SetDlgItemTextW(dialog, text.controlId, text.text.c_str());
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const DWORD style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
        if (!IsTextLabel(child, style)) continue;
        // The string's own terminator slot gives GetWindowTextW room for the NUL, hence size() +
        // 1.
        std::u16string text(static_cast<size_t>(GetWindowTextLengthW(child)), u'\0');
        GetWindowTextW(child, text.data(), static_cast<int>(text.size() + 1));
        if (text.empty()) continue;
        RECT box{};
        GetClientRect(child, &box);
        // Starting from the box keeps its width, so DT_CALCRECT with DT_WORDBREAK wraps at that
        // width and grows the height; a single word wider than the box widens the result.
        RECT need = box;
        HDC dc = GetDC(child);
        // The label's font is selected for measuring and the old one restored before the DC is
        // released.
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(child, WM_GETFONT, 0, 0)));
        // Without SS_NOPREFIX an & is a mnemonic, not drawn, so it is measured the way the label
        // shows it.
        DrawTextW(dc, text.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0));
        SelectObject(dc, old);
        ReleaseDC(child, dc);
        // Being too tall or too wide is enough for a report.
        if (need.bottom - need.top > box.bottom - box.top || need.right - need.left > box.right - box.left) {
            std::ostringstream line;
            line << "dialog " << dialogId << ": \"" << platform::Utf16ToUtf8(text) << "\" needs " << need.right - need.left << "x"
                 << need.bottom - need.top << " px, its box is " << box.right - box.left << "x" << box.bottom - box.top;
            cut.push_back(line.str());
        }
    }
    DestroyWindow(dialog);
}

}  // namespace

// Each dialog is checked with its template texts only.
std::vector<std::string> LabelsCutShort(HINSTANCE module, std::initializer_list<int> dialogIds) {
    std::vector<std::string> cut;
    for (const int id : dialogIds) AddLabelsCutShort(module, id, {}, cut);
    return cut;
}

std::vector<std::string> LabelsCutShortShowing(HINSTANCE module, int dialogId, const std::vector<ShownText>& shown) {
    std::vector<std::string> cut;
    AddLabelsCutShort(module, dialogId, shown, cut);
    return cut;
}

}  // namespace uitest
