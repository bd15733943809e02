// Message boxes as this layer's own modal dialogs: the caption, the type's icon, the text
// word-wrapped with the box sized to it, the type's buttons with their default, centred on the
// owner, which stays disabled while the box runs (a task-modal box without one holds the
// thread's windows).
#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "../core/internal.h"
#include "../core/window.h"
#include "../gdi/gdi.h"
#include "dialog_template.h"

namespace platform::ui {
namespace {

struct BoxButton {
    int id;
    const char16_t* label;
};

// The buttons of an MB_ type, left to right, and the answer Escape (or the close box) gives:
// the Cancel button's, else the one button of MB_OK, else No; 0 where Escape does nothing.
struct BoxKind {
    std::array<BoxButton, 3> buttons;
    int count;
    int escape;
};

constexpr BoxKind kKinds[] = {
    {{{{IDOK, u"OK"}}}, 1, IDOK},                                                       // MB_OK
    {{{{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}}}, 2, IDCANCEL},                           // MB_OKCANCEL
    {{{{IDABORT, u"&Abort"}, {IDRETRY, u"&Retry"}, {IDIGNORE, u"&Ignore"}}}, 3, 0},    // MB_ABORTRETRYIGNORE
    {{{{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"Cancel"}}}, 3, IDCANCEL},        // MB_YESNOCANCEL
    {{{{IDYES, u"&Yes"}, {IDNO, u"&No"}}}, 2, IDNO},                                    // MB_YESNO
    {{{{IDRETRY, u"&Retry"}, {IDCANCEL, u"Cancel"}}}, 2, IDCANCEL},                    // MB_RETRYCANCEL
};

const BoxKind& KindOf(UINT type) {
    const UINT kind = type & MB_TYPEMASK;
    return kKinds[kind < std::size(kKinds) ? kind : 0];
}

LPCWSTR IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONWARNING: return IDI_EXCLAMATION;
    case MB_ICONINFORMATION: return IDI_ASTERISK;
    default: return nullptr;
    }
}

// The layout, in dialog units of the box's font.
constexpr int kMarginDlu = 7;          // around the contents and above the buttons
constexpr int kIconGapDlu = 7;         // between the icon and the text
constexpr int kMaxTextWidthDlu = 278;  // longer lines wrap
constexpr int kButtonWidthDlu = 50;
constexpr int kButtonHeightDlu = 14;
constexpr int kButtonGapDlu = 4;
constexpr int kIconId = 20;
// The box's style: a captioned popup with a close box and a dialog frame.
constexpr DWORD kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr UINT kTextFormat = DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;

struct Box {
    std::u16string text;
    std::u16string caption;
    UINT type;
    RECT textRect{};  // where the text is drawn, in client coordinates
};

Box* BoxOf(HWND dialog) { return reinterpret_cast<Box*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

int Dx(HWND dialog, int dlu) {
    RECT r{dlu, 0, 0, 0};
    MapDialogRect(dialog, &r);
    return r.left;
}
int Dy(HWND dialog, int dlu) {
    RECT r{0, dlu, 0, 0};
    MapDialogRect(dialog, &r);
    return r.top;
}

// The text's size when lines are broken at the widest the box allows.
SIZE TextSize(HWND dialog, const std::u16string& text) {
    HDC dc = GetDC(dialog);
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
    RECT r{0, 0, Dx(dialog, kMaxTextWidthDlu), 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, kTextFormat | DT_CALCRECT);
    ReleaseDC(dialog, dc);
    return SIZE{r.right, r.bottom};
}

// The width the caption bar needs for the caption in its bold font and the close box.
int CaptionWidth(const std::u16string& caption) {
    LOGFONTW lf{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    lf.lfWeight = FW_BOLD;
    const Font bold(lf);
    const SIZE s = MeasureText(bold, caption);
    return s.cx + 3 * GetSystemMetrics(SM_CYCAPTION);
}

HWND AddChild(HWND dialog, LPCWSTR cls, LPCWSTR text, DWORD style, RECT r, int id) {
    HWND child = CreateWindowExW(WS_EX_NOPARENTNOTIFY, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top, dialog, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), nullptr, nullptr);
    if (child) SendMessageW(child, WM_SETFONT, SendMessageW(dialog, WM_GETFONT, 0, 0), FALSE);
    return child;
}

// Sizes the box around its client area and centres it on its owner (else the work area),
// kept on the work area.
void PlaceBox(HWND dialog, int clientWidth, int clientHeight) {
    RECT window, client;
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    const int width = clientWidth + (window.right - window.left) - client.right;
    const int height = clientHeight + (window.bottom - window.top) - client.bottom;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT around = work;
    if (HWND owner = GetWindow(dialog, GW_OWNER)) GetWindowRect(GetAncestor(owner, GA_ROOT), &around);
    int x = around.left + ((around.right - around.left) - width) / 2;
    int y = around.top + ((around.bottom - around.top) - height) / 2;
    x = std::max<int>(work.left, std::min<int>(x, work.right - width));
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - height));
    SetWindowPos(dialog, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Lays the box out: the icon at the top left, the text beside it (centred on the icon when
// shorter), the buttons centred below both.
void Build(HWND dialog, Box& box) {
    const BoxKind& kind = KindOf(box.type);
    const int marginX = Dx(dialog, kMarginDlu), marginY = Dy(dialog, kMarginDlu);
    const int iconSize = GetSystemMetrics(SM_CXICON);
    int textLeft = marginX, iconHeight = 0;
    if (LPCWSTR icon = IconOf(box.type)) {
        HWND picture = AddChild(dialog, WC_STATICW, nullptr, SS_ICON, RECT{marginX, marginY, marginX + iconSize, marginY + iconSize}, kIconId);
        SendMessageW(picture, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, icon)), 0);
        textLeft += iconSize + Dx(dialog, kIconGapDlu);
        iconHeight = iconSize;
    }
    const SIZE text = TextSize(dialog, box.text);
    const int textTop = marginY + std::max(0, (iconHeight - static_cast<int>(text.cy)) / 2);
    box.textRect = RECT{textLeft, textTop, textLeft + text.cx, textTop + text.cy};

    const int buttonWidth = Dx(dialog, kButtonWidthDlu), buttonHeight = Dy(dialog, kButtonHeightDlu);
    const int gap = Dx(dialog, kButtonGapDlu);
    const int buttonsWidth = kind.count * buttonWidth + (kind.count - 1) * gap;
    const int clientWidth = std::max({textLeft + static_cast<int>(text.cx) + marginX, buttonsWidth + 2 * marginX,
                                      std::min(CaptionWidth(box.caption), textLeft + Dx(dialog, kMaxTextWidthDlu) + marginX)});
    const int buttonTop = marginY + std::max(iconHeight, static_cast<int>(text.cy)) + marginY;

    const int defaultIndex = static_cast<int>((box.type & MB_DEFMASK) >> 8);
    const BoxButton& chosen = kind.buttons[defaultIndex < kind.count ? defaultIndex : 0];
    int x = (clientWidth - buttonsWidth) / 2;
    for (int i = 0; i < kind.count; ++i) {
        const BoxButton& b = kind.buttons[i];
        AddChild(dialog, WC_BUTTONW, b.label, WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | BS_PUSHBUTTON,
                 RECT{x, buttonTop, x + buttonWidth, buttonTop + buttonHeight}, b.id);
        x += buttonWidth + gap;
    }
    PlaceBox(dialog, clientWidth, buttonTop + buttonHeight + marginY);
    // The default button is the dialog's default and starts with the focus.
    SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(chosen.id), 0);
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, chosen.id)), TRUE);
}

bool HasButton(const BoxKind& kind, int id) {
    return std::any_of(kind.buttons.begin(), kind.buttons.begin() + kind.count, [id](const BoxButton& b) { return b.id == id; });
}

void PaintText(HWND dialog, const Box& box) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT r = box.textRect;
    DrawTextW(dc, box.text.c_str(), static_cast<int>(box.text.size()), &r, kTextFormat | DT_NOCLIP);
    EndPaint(dialog, &ps);
}

INT_PTR CALLBACK BoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto* box = reinterpret_cast<Box*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        Build(dialog, *box);
        return FALSE;  // the default button has the focus
    }
    case WM_PAINT:
        if (Box* box = BoxOf(dialog)) {
            PaintText(dialog, *box);
            return TRUE;
        }
        return FALSE;
    case WM_COMMAND: {
        Box* box = BoxOf(dialog);
        if (!box) return FALSE;
        const BoxKind& kind = KindOf(box->type);
        const int id = LOWORD(wParam);
        // Escape and the close box come as IDCANCEL whether or not the box has a Cancel button.
        if (id == IDCANCEL && !HasButton(kind, IDCANCEL)) {
            if (kind.escape) EndDialog(dialog, kind.escape);
        } else if (HasButton(kind, id)) {
            EndDialog(dialog, id);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// A task-modal box without an owner holds every enabled top-level window of its thread while
// it runs, as an owned box holds its owner.
class ThreadWindowsHeld {
public:
    explicit ThreadWindowsHeld(bool hold) {
        if (!hold) return;
        const DWORD thread = GetCurrentThreadId();
        for (HWND h : TopLevelWindows())
            if (GetWindowThreadProcessId(h, nullptr) == thread && IsWindowEnabled(h)) held_.push_back(h);
        for (HWND h : held_) EnableWindow(h, FALSE);
    }
    ~ThreadWindowsHeld() {
        for (HWND h : held_)
            if (IsWindow(h)) EnableWindow(h, TRUE);
    }
    ThreadWindowsHeld(const ThreadWindowsHeld&) = delete;
    ThreadWindowsHeld& operator=(const ThreadWindowsHeld&) = delete;

private:
    std::vector<HWND> held_;
};

}  // namespace

int RunMessageBoxDialog(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type) {
    Box box{std::u16string(text), std::u16string(caption), type};
    const DialogTemplate form{box.caption, kBoxStyle, 0, 0, 0, 0, 0, {}, 0, {}};
    const ThreadWindowsHeld held(!owner && (type & MB_TASKMODAL));
    const INT_PTR answer = DialogBoxIndirectParamW(nullptr, &form, owner, BoxProc, reinterpret_cast<LPARAM>(&box));
    // A box ended by WM_QUIT, or one that could not be made, answers nothing.
    return answer > 0 ? static_cast<int>(answer) : 0;
}

}  // namespace platform::ui
