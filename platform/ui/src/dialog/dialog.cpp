// Dialogs: creation from templates, the modal loop, the default dialog procedure and the dialog
// manager's keyboard handling.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "../core/internal.h"
#include "../core/queue.h"
#include "../core/window.h"
#include "../gdi/gdi.h"
#include "../non_client/non_client.h"
#include "dialog_template.h"
#include "ui_platform.h"
#include "wingdi.h"
#include "wintext.h"

namespace platform::ui {
namespace {

struct DialogData : ControlData {
    DLGPROC proc = nullptr;
    INT_PTR result = 0;
    bool ended = false;
    HFONT font = nullptr;
    bool ownFont = false;
    int baseX = 6;
    int baseY = 13;
    int defaultId = IDOK;
    HWND savedFocus = nullptr;
    ~DialogData() override {
        if (ownFont) DeleteObject(font);
    }
};

thread_local DialogData* t_creating = nullptr;

DialogData* DataOf(HWND dialog) { return ControlOf<DialogData>(dialog); }

UINT DialogCode(HWND control, MSG* msg) {
    return static_cast<UINT>(SendMessageW(control, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

bool IsTabStop(HWND h) {
    DWORD style = static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE));
    return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// Moves the focus to a control as the dialog manager does: an edit gets all its text selected.
void FocusControl(HWND dialog, HWND control) {
    if (!control) return;
    SetFocus(control);
    if (DialogCode(control, nullptr) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
    if (auto* d = DataOf(dialog)) d->savedFocus = control;
}

// The control whose id Enter sends: a focused push button, else the default id.
void PressDefault(HWND dialog, HWND focus) {
    int id;
    HWND button = nullptr;
    UINT code = focus ? DialogCode(focus, nullptr) : 0;
    if (focus && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        id = GetDlgCtrlID(focus);
        button = focus;
    } else {
        LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
        id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
        button = GetDlgItem(dialog, id);
    }
    // Only a disabled control with that id stops Enter.
    if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

void PressCancel(HWND dialog) {
    HWND button = GetDlgItem(dialog, IDCANCEL);
    if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

bool IsStaticControl(HWND control) {
    char16_t name[16] = {};
    GetClassNameW(control, name, 16);
    return _wcsicmp(name, WC_STATICW) == 0;
}

// The mnemonic of a control's text, lower-cased; 0 when it has none (a label that shows its '&'
// has none).
char16_t ControlMnemonic(HWND control) {
    if (IsStaticControl(control) && (GetWindowLongW(control, GWL_STYLE) & SS_NOPREFIX)) return 0;
    const int length = GetWindowTextLengthW(control);
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), length + 1)));
    return platform::ToLowerW(MnemonicOf(text));
}

bool IsUsable(HWND control) { return IsWindowVisible(control) && IsWindowEnabled(control); }

// The control a label's (or group box's) mnemonic leads to: the next usable control after it
// that is not a label itself.
HWND ControlAfterLabel(HWND label) {
    for (HWND c = GetWindow(label, GW_HWNDNEXT); c; c = GetWindow(c, GW_HWNDNEXT))
        if (IsUsable(c) && !(DialogCode(c, nullptr) & DLGC_STATIC)) return c;
    return nullptr;
}

// A typed character that is a control's mnemonic acts on it: with Alt always, without it while
// the focus takes no characters itself. The search starts after the focus, so a letter two
// controls share reaches each in turn. A push button is pressed; a check box or radio button
// takes the focus and is clicked; a label or group box sends the focus to the control after it.
bool PressMnemonic(HWND dialog, const MSG& msg) {
    HWND focus = GetFocus();
    if (msg.message == WM_CHAR && focus && (DialogCode(focus, nullptr) & (DLGC_WANTCHARS | DLGC_WANTALLKEYS))) return false;
    const char16_t typed = platform::ToLowerW(static_cast<char16_t>(msg.wParam));
    std::vector<HWND> children;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
    while (focus && GetParent(focus) != dialog && (GetWindowLongW(focus, GWL_STYLE) & WS_CHILD)) focus = GetParent(focus);
    const auto at = std::find(children.begin(), children.end(), focus);
    if (at != children.end()) std::rotate(children.begin(), at + 1, children.end());
    for (HWND c : children) {
        if (!IsUsable(c) || ControlMnemonic(c) != typed) continue;
        const UINT code = DialogCode(c, nullptr);
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(c), BN_CLICKED), reinterpret_cast<LPARAM>(c));
        } else if (code & DLGC_STATIC) {
            HWND next = ControlAfterLabel(c);
            if (!next) continue;
            FocusControl(dialog, next);
        } else if (code & DLGC_BUTTON) {
            FocusControl(dialog, c);
            SendMessageW(c, BM_CLICK, 0, 0);
        } else {
            FocusControl(dialog, c);
        }
        return true;
    }
    return false;
}

// An arrow key moves the focus to the next or previous control of the focus's group; a radio
// button reached this way is clicked, which checks an automatic one.
void MoveInGroup(HWND dialog, HWND focus, bool previous) {
    HWND next = GetNextDlgGroupItem(dialog, focus, previous ? TRUE : FALSE);
    if (!next || next == focus) return;
    FocusControl(dialog, next);
    if (DialogCode(next, nullptr) & DLGC_RADIOBUTTON) SendMessageW(next, BM_CLICK, 0, 0);
}

bool IsPushButton(HWND control) {
    return control && (DialogCode(control, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
}

// The push button Enter would press shows the default look, and only it: the focus when it is a
// push button, else the dialog's default. Owner-drawn buttons draw their own look and keep their
// type.
void ShowDefaultLook(HWND dialog, HWND focus) {
    HWND chosen = focus && GetParent(focus) == dialog && IsPushButton(focus) ? focus : nullptr;
    if (!chosen) {
        const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
        if (HIWORD(def) == DC_HASDEFID) chosen = GetDlgItem(dialog, LOWORD(def));
    }
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        const UINT code = DialogCode(c, nullptr);
        if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) continue;
        if ((GetWindowLongW(c, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW) continue;
        const bool shown = (code & DLGC_DEFPUSHBUTTON) != 0;
        if (shown != (c == chosen)) SendMessageW(c, BM_SETSTYLE, c == chosen ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

void SetDefaultId(HWND dialog, int id) {
    auto* d = DataOf(dialog);
    if (!d) return;
    d->defaultId = id;
    HWND focus = CurrentQueue()->focus.load();
    ShowDefaultLook(dialog, focus && IsChild(dialog, focus) ? focus : nullptr);
}

// The platform's classic dialog face at 96 DPI has base units of 6 x 13 pixels at 8 points, and
// in proportion at other sizes (7 x 16 at 10 points).
constexpr double kDialogFaceBaseYPerPixel = 13.0 / (8 * 96 / 72.0);
constexpr double kDialogFaceBaseXPerBaseY = 6.0 / 13;
constexpr int kDefaultDialogPoints = 8;

struct BaseUnits {
    int x;
    int y;
};

// Dialog units to pixels, rounded half away from zero as the platform's mapping does.
int ScaleUnits(int value, int base, int per) {
    const long long product = static_cast<long long>(value) * base;
    return static_cast<int>((product + (product < 0 ? -per / 2 : per / 2)) / per);
}

BaseUnits DialogFaceBaseUnits(int points) {
    const double baseY = std::round(points * 96 / 72.0 * kDialogFaceBaseYPerPixel);
    return {static_cast<int>(std::lround(baseY * kDialogFaceBaseXPerBaseY)), static_cast<int>(baseY)};
}

// The base units of a template's font: the platform's for the classic dialog faces (and for a
// template naming none, which gets that face), measured for any other.
BaseUnits TemplateBaseUnits(const DialogTemplate& t, HFONT font) {
    const bool ownFace = (t.style & DS_SETFONT) && !t.fontFace.empty();
    if (!ownFace) return DialogFaceBaseUnits(kDefaultDialogPoints);
    if (IsDialogFace(t.fontFace)) return DialogFaceBaseUnits(t.pointSize);
    auto measured = GdiAs<Font>(font);
    TextMetrics m = MetricsOf(measured ? *measured : *DefaultGuiFont());
    return {m.averageWidth, m.height};
}

HFONT TemplateFont(const DialogTemplate& t, bool& own) {
    own = false;
    if (!(t.style & DS_SETFONT) || t.fontFace.empty()) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    LOGFONTW lf{};
    lf.lfHeight = -static_cast<LONG>((t.pointSize * 96 + 36) / 72);
    lf.lfWeight = FW_NORMAL;
    std::size_t n = std::min<std::size_t>(t.fontFace.size(), LF_FACESIZE - 1);
    std::memcpy(lf.lfFaceName, t.fontFace.data(), n * sizeof(char16_t));
    own = true;
    return CreateFontIndirectW(&lf);
}

}  // namespace

bool IsDialogWindow(HWND hwnd) { return DataOf(hwnd) != nullptr; }

void ShowDefaultButtonFor(HWND focus) {
    // The nearest dialog holding the focus (a dialog inside another keeps its own default).
    for (HWND w = focus; GetWindowLongW(w, GWL_STYLE) & WS_CHILD;) {
        w = GetParent(w);
        if (!w) return;
        if (IsDialogWindow(w)) {
            ShowDefaultLook(w, focus);
            return;
        }
    }
}

LRESULT CALLBACK DialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE && t_creating) {
        auto w = FindWindowRecord(hwnd);
        std::lock_guard lock(WindowLock());
        w->control.reset(t_creating);
        t_creating = nullptr;
    }
    DialogData* d = DataOf(hwnd);
    if (d && d->proc) {
        INT_PTR handled = d->proc(hwnd, message, wParam, lParam);
        if (message == WM_INITDIALOG) return handled;  // FALSE: the procedure placed the focus
        if (handled) {
            switch (message) {
            // These return the procedure's own value; the rest return DWLP_MSGRESULT.
            case WM_INITDIALOG: case WM_QUERYDRAGICON: case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT:
            case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN: case WM_CTLCOLORDLG: case WM_CTLCOLORSTATIC:
            case WM_CTLCOLORSCROLLBAR:
                return handled;
            default:
                return GetWindowLongPtrW(hwnd, DWLP_MSGRESULT);
            }
        }
    }
    return DefDlgProcW(hwnd, message, wParam, lParam);
}

}  // namespace platform::ui

using namespace platform::ui;
using platform::DialogTemplate;

namespace platform {
namespace {
std::function<bool(MSG&)>& PreTranslateSlot() {
    static auto* hook = new std::function<bool(MSG&)>;
    return *hook;
}
}  // namespace
// Set once by the MFC layer at start-up, before any loop runs.
void SetPreTranslateHook(std::function<bool(MSG&)> hook) { PreTranslateSlot() = std::move(hook); }
bool RunPreTranslateHook(MSG& msg) { return PreTranslateSlot() && PreTranslateSlot()(msg); }
}  // namespace platform

HWND CreateDialogIndirectParamW(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC proc, LPARAM param) {
    if (!t) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    auto data = std::make_unique<DialogData>();
    data->proc = proc;
    data->font = TemplateFont(*t, data->ownFont);
    const BaseUnits units = TemplateBaseUnits(*t, data->font);
    data->baseX = units.x;
    data->baseY = units.y;
    int baseX = data->baseX, baseY = data->baseY;
    auto px = [&](int v) { return ScaleUnits(v, baseX, 4); };
    auto py = [&](int v) { return ScaleUnits(v, baseY, 8); };

    DWORD style = t->style & ~static_cast<DWORD>(WS_VISIBLE);
    if (!(style & WS_CHILD)) style |= WS_POPUP;
    FrameMetrics f = FrameOf(style, t->exStyle | ((style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0), (style & WS_CHILD) != 0);
    int width = px(t->cx) + 2 * f.border, height = py(t->cy) + 2 * f.border + f.caption;
    int x = px(t->x), y = py(t->y);
    if (!(style & WS_CHILD)) {
        // Centred on the owner, or on the work area.
        RECT area{};
        if (owner && IsWindow(owner)) {
            const HWND ownerTop = GetAncestor(owner, GA_ROOT);
            TakeDisplayMoves(ownerTop);
            GetWindowRect(ownerTop, &area);
        } else {
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        }
        x = area.left + ((area.right - area.left) - width) / 2;
        y = area.top + ((area.bottom - area.top) - height) / 2;
        // As on the platform, a dialog stays within its monitor's work area, and one larger than
        // it keeps its top-left corner there, so its caption can be seen and taken.
        RECT placed{x, y, x + width, y + height};
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (GetMonitorInfoW(MonitorFromRect(&placed, MONITOR_DEFAULTTONEAREST), &monitor)) {
            const RECT& work = monitor.rcWork;
            x = std::max(std::min(x, static_cast<int>(work.right) - width), static_cast<int>(work.left));
            y = std::max(std::min(y, static_cast<int>(work.bottom) - height), static_cast<int>(work.top));
        }
    }
    DWORD exStyle = t->exStyle | ((style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0) | WS_EX_CONTROLPARENT;
    t_creating = data.release();
    HWND dialog = CreateWindowExW(exStyle, WC_DIALOGW, t->caption.c_str(), style, x, y, width, height, owner,
                                  nullptr, instance, nullptr);
    if (t_creating) {  // the window never took it
        delete t_creating;
        t_creating = nullptr;
    }
    if (!dialog) return nullptr;
    try {
        HFONT dialogFont = DataOf(dialog)->font;
        SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(dialogFont), FALSE);
        for (const auto& item : t->items) {
            if (IsActiveXControlItem(item)) continue;
            DWORD itemStyle = item.style | WS_CHILD;
            HWND control = CreateWindowExW(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(), item.text.c_str(),
                                           itemStyle, px(item.x), py(item.y), px(item.cx), py(item.cy), dialog,
                                           reinterpret_cast<HMENU>(static_cast<LONG_PTR>(item.id)), instance, nullptr);
            if (!control) {
                DestroyWindow(dialog);
                return nullptr;
            }
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(dialogFont), FALSE);
            if (item.className == WC_BUTTONW && (itemStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                DataOf(dialog)->defaultId = item.id;
        }
        HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && IsWindow(dialog)) {
            first = GetNextDlgTabItem(dialog, nullptr, FALSE);
            if (first) FocusControl(dialog, first);
        }
    } catch (...) {
        if (IsWindow(dialog)) DestroyWindow(dialog);
        throw;
    }
    if (!IsWindow(dialog)) return nullptr;
    if (t->style & WS_VISIBLE) ShowWindow(dialog, SW_SHOW);
    return dialog;
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC proc, LPARAM param) {
    if (owner && !IsWindow(owner)) owner = nullptr;
    HWND ownerTop = owner ? GetAncestor(owner, 2) : nullptr;
    bool ownerWasEnabled = ownerTop && IsWindowEnabled(ownerTop);
    if (ownerWasEnabled) EnableWindow(ownerTop, FALSE);
    struct Restore {
        HWND owner;
        bool enable;
        ~Restore() {
            if (enable && IsWindow(owner)) EnableWindow(owner, TRUE);
        }
    } restore{ownerTop, ownerWasEnabled};

    HWND dialog = CreateDialogIndirectParamW(instance, t, owner, proc, param);
    if (!dialog) return -1;
    DialogData* d = DataOf(dialog);
    if (!d->ended) {
        ShowWindow(dialog, SW_SHOW);
        UpdateWindow(dialog);
    }
    MSG msg;
    bool quit = false;
    while (IsWindow(dialog) && !DataOf(dialog)->ended) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            quit = true;
            break;
        }
        if (platform::RunPreTranslateHook(msg)) continue;
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    INT_PTR result = IsWindow(dialog) ? DataOf(dialog)->result : -1;
    if (quit) PostQuitMessage(static_cast<int>(msg.wParam));  // the outer loop sees the quit too
    // The owner is enabled again before the dialog goes, so the activation returns to it.
    if (ownerWasEnabled && IsWindow(ownerTop)) EnableWindow(ownerTop, TRUE);
    restore.enable = false;
    if (IsWindow(dialog)) DestroyWindow(dialog);
    if (HWND next = WindowToActivateAfter(ownerTop)) SetActiveWindow(next);
    // A dialog under this one that was ended while this one ran (Escape on it while a dialog it
    // opened was up) had its wake-up taken by this loop: its own loop is woken again to see it.
    for (HWND h : WindowsOfThread(GetCurrentThreadId()))
        if (DialogData* under = DataOf(h); under && under->ended) PostMessageW(h, WM_NULL, 0, 0);
    return result;
}

extern "C" {

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM param) {
    const DialogTemplate* t = platform::FindDialogTemplate(instance, name);
    if (!t) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    return DialogBoxIndirectParamW(instance, t, owner, proc, param);
}

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM param) {
    const DialogTemplate* t = platform::FindDialogTemplate(instance, name);
    if (!t) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return CreateDialogIndirectParamW(instance, t, owner, proc, param);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogData* d = DataOf(dialog);
    if (!d) return FALSE;
    d->result = result;
    d->ended = true;
    ShowWindow(dialog, SW_HIDE);
    // Wake the modal loop, which checks after every message.
    PostMessageW(dialog, WM_NULL, 0, 0);
    return TRUE;
}

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogData* d = DataOf(dialog);
    switch (message) {
    case WM_CLOSE: {
        // The close box is Cancel unless the dialog handles WM_CLOSE itself; a disabled Cancel
        // button holds the dialog open.
        if (HWND cancel = GetDlgItem(dialog, IDCANCEL); cancel && !IsWindowEnabled(cancel)) {
            MessageBeep(0);
            return 0;
        }
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return 0;
    }
    case DM_GETDEFID:
        return d ? MAKELRESULT(d->defaultId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        SetDefaultId(dialog, static_cast<int>(wParam));
        return TRUE;
    case WM_NEXTDLGCTL: {
        HWND target = lParam ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
        FocusControl(dialog, target);
        return 0;
    }
    case WM_ACTIVATE:
        if (d && LOWORD(wParam) != WA_INACTIVE && d->savedFocus && IsWindow(d->savedFocus)) SetFocus(d->savedFocus);
        else if (d && LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(dialog, focus)) d->savedFocus = focus;
        }
        return 0;
    case WM_SETFOCUS: {
        HWND target = d && d->savedFocus && IsWindow(d->savedFocus) ? d->savedFocus : GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (target) FocusControl(dialog, target);
        return 0;
    }
    case WM_ERASEBKGND: {
        RECT c;
        GetClientRect(dialog, &c);
        FillRect(reinterpret_cast<HDC>(wParam), &c, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(d ? d->font : nullptr);
    case WM_SETFONT:
        if (d) d->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
        return 0;
    case WM_INITDIALOG:
        return TRUE;
    default:
        return DefWindowProcW(dialog, message, wParam, lParam);
    }
}

BOOL IsDialogMessageW(HWND dialog, LPMSG msg) {
    if (!msg || !dialog || !IsWindow(dialog)) return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    if (msg->message == WM_KEYDOWN) {
        HWND focus = GetFocus();
        HWND target = msg->hwnd;
        UINT code = DialogCode(target, msg);
        switch (msg->wParam) {
        case VK_TAB:
            if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) break;
            FocusControl(dialog, GetNextDlgTabItem(dialog, focus, GetKeyState(VK_SHIFT) < 0));
            return TRUE;
        case VK_RETURN:
            if (code & DLGC_WANTALLKEYS) break;
            PressDefault(dialog, focus && IsChild(dialog, focus) ? focus : nullptr);
            return TRUE;
        case VK_ESCAPE:
            if (code & DLGC_WANTALLKEYS) break;
            PressCancel(dialog);
            return TRUE;
        case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
            if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) break;
            MoveInGroup(dialog, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
            return TRUE;
        default:
            break;
        }
    }
    if ((msg->message == WM_CHAR || msg->message == WM_SYSCHAR) && PressMnemonic(dialog, *msg)) return TRUE;
    if (msg->message == WM_CHAR && (msg->wParam == u'\t' || msg->wParam == u'\r' || msg->wParam == 27)) {
        // Characters of keys the dialog manager took are never typed.
        UINT code = DialogCode(msg->hwnd, msg);
        if (!(code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE | (msg->wParam == u'\t' ? DLGC_WANTTAB : 0)))) return TRUE;
    }
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    DialogData* d = DataOf(dialog);
    if (!d || !rect) return FALSE;
    rect->left = ScaleUnits(rect->left, d->baseX, 4);
    rect->right = ScaleUnits(rect->right, d->baseX, 4);
    rect->top = ScaleUnits(rect->top, d->baseY, 8);
    rect->bottom = ScaleUnits(rect->bottom, d->baseY, 8);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    TextMetrics m = MetricsOf(*DefaultGuiFont());
    return MAKELONG(m.averageWidth, m.height);
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> stops;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (IsTabStop(c)) stops.push_back(c);
    if (stops.empty()) return control;
    // A control inside a child of the dialog (a combo box's edit) counts as that child.
    while (control && GetParent(control) != dialog && (GetWindowLongW(control, GWL_STYLE) & WS_CHILD)) control = GetParent(control);
    auto it = std::find(stops.begin(), stops.end(), control);
    if (it == stops.end()) {
        if (!control) return previous ? stops.back() : stops.front();
        // Start from the control's place in the child order.
        std::vector<HWND> all;
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) all.push_back(c);
        auto pos = std::find(all.begin(), all.end(), control);
        if (pos == all.end()) return previous ? stops.back() : stops.front();
        if (!previous) {
            for (auto p = pos + 1; p != all.end(); ++p)
                if (IsTabStop(*p)) return *p;
            return stops.front();
        }
        for (auto p = pos; p != all.begin();)
            if (IsTabStop(*--p)) return *p;
        return stops.back();
    }
    std::size_t i = static_cast<std::size_t>(it - stops.begin());
    std::size_t n = stops.size();
    return stops[previous ? (i + n - 1) % n : (i + 1) % n];
}

// The group runs from a control with WS_GROUP up to the next one; its hidden and disabled
// controls are passed over, and the search wraps round within it.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    while (control && GetParent(control) != dialog && (GetWindowLongW(control, GWL_STYLE) & WS_CHILD)) control = GetParent(control);
    std::vector<HWND> group;
    bool found = false;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if ((GetWindowLongW(c, GWL_STYLE) & WS_GROUP) && !group.empty()) {
            if (found) break;
            group.clear();
        }
        group.push_back(c);
        found = found || c == control;
    }
    if (!found) return control;
    if (previous) std::reverse(group.begin(), group.end());
    std::rotate(group.begin(), std::find(group.begin(), group.end(), control) + 1, group.end());
    for (HWND c : group)
        if (IsUsable(c)) return c;
    return control;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND b = GetDlgItem(dialog, id);
    if (!b) return FALSE;
    SendMessageW(b, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND b = GetDlgItem(dialog, id);
    return b ? static_cast<UINT>(SendMessageW(b, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    for (int id = first; id <= last; ++id)
        if (HWND b = GetDlgItem(dialog, id)) SendMessageW(b, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

}  // extern "C"
