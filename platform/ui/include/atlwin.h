/*
 * CWindow holds a window handle it does not own, and each of its methods passes m_hWnd to the
 * global function of the same name. BEGIN_MSG_MAP through END_MSG_MAP expand into a
 * ProcessWindowMessage member of the class T, and CDialogImpl and CWindowImpl route every message
 * to it. Each of these two templates passes `this` as the creation parameter. Its static procedure
 * stores that pointer in the window's extra slot on the first message it sees, reads it back on
 * later messages and casts it to T. T must supply the map, and either IDD for a dialog or
 * DECLARE_WND_CLASS for a window.
 */
#pragma once
// ATL-shaped windows and dialogs: CWindow, CDialogImpl/CAxDialogImpl (no ActiveX hosting is
// needed by their users) and CWindowImpl, with BEGIN_MSG_MAP message maps. Dialog templates
// come from the resource tables (dialog_template.h) by the class's IDD.
#include "commctrl.h"
#include "dialog_template.h"
#include "wingdi.h"
#include "winprocess.h"
#include "winuser.h"

// The including module's instance, as ATL's module object gives it. Modules are built with hidden
// visibility, so each keeps its own copy of this object and its dialogs load the templates that
// module registered, though two plug-ins in one process use the same dialog ids.
class CAtlBaseModule {
public:
    // The address of a function-local static lies inside the module that compiled this inline
    // function, so ModuleFromAddress names that module. The lookup runs again on every call.
    HINSTANCE GetResourceInstance() const {
        static const char anchor = 0;
        return reinterpret_cast<HINSTANCE>(platform::ModuleFromAddress(&anchor));
    }
};
// Being inline, this object may be defined in every translation unit that includes the header
// without a duplicate-symbol error.
inline CAtlBaseModule _AtlBaseModule;

// Nothing here destroys the window: the object can be copied or dropped freely, and the window
// lives until DestroyWindow is called.
class CWindow {
public:
    HWND m_hWnd = nullptr;
    // The converting constructor lets an HWND be passed wherever a CWindow is expected.
    CWindow(HWND hwnd = nullptr) : m_hWnd(hwnd) {}
    operator HWND() const { return m_hWnd; }
    void Attach(HWND hwnd) { m_hWnd = hwnd; }
    // Returns the handle and forgets it; the window itself is left untouched.
    HWND Detach() {
        HWND h = m_hWnd;
        m_hWnd = nullptr;
        return h;
    }
    BOOL IsWindow() const { return ::IsWindow(m_hWnd); }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const { return ::SendMessageW(m_hWnd, message, wParam, lParam); }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const { return ::PostMessageW(m_hWnd, message, wParam, lParam); }
    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
    BOOL SetDlgItemTextW(int id, LPCWSTR text) { return ::SetDlgItemTextW(m_hWnd, id, text); }
    UINT GetDlgItemTextW(int id, LPWSTR buffer, int size) const { return ::GetDlgItemTextW(m_hWnd, id, buffer, size); }
    BOOL SetDlgItemTextA(int id, LPCSTR text) { return ::SetDlgItemTextA(m_hWnd, id, text); }
    UINT GetDlgItemTextA(int id, LPSTR buffer, int size) const { return ::GetDlgItemTextA(m_hWnd, id, buffer, size); }
    BOOL SetWindowTextW(LPCWSTR text) { return ::SetWindowTextW(m_hWnd, text); }
    BOOL SetWindowTextA(LPCSTR text) { return ::SetWindowTextA(m_hWnd, text); }
    int GetWindowTextW(LPWSTR buffer, int size) const { return ::GetWindowTextW(m_hWnd, buffer, size); }
    int GetWindowTextA(LPSTR buffer, int size) const { return ::GetWindowTextA(m_hWnd, buffer, size); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
    HWND SetFocus() { return ::SetFocus(m_hWnd); }
    HWND GetParent() const { return ::GetParent(m_hWnd); }
    BOOL GetClientRect(LPRECT rect) const { return ::GetClientRect(m_hWnd, rect); }
    BOOL GetWindowRect(LPRECT rect) const { return ::GetWindowRect(m_hWnd, rect); }
    BOOL MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) { return ::MoveWindow(m_hWnd, x, y, width, height, repaint); }
    BOOL Invalidate(BOOL erase = TRUE) { return ::InvalidateRect(m_hWnd, nullptr, erase); }
    BOOL DestroyWindow() { return ::DestroyWindow(m_hWnd); }
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr) { return ::SetTimer(m_hWnd, id, elapse, proc); }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
    BOOL CheckDlgButton(int id, UINT check) { return ::CheckDlgButton(m_hWnd, id, check); }
    UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
    // Ignores its argument, leaves the window where it is and reports success.
    BOOL CenterWindow(HWND = nullptr) { return TRUE; }
};

// Handler macros placed between this and END_MSG_MAP become a chain of tests under case 0, run in
// order. The first one that matches and leaves bHandled TRUE returns TRUE with lResult set. The
// void casts keep maps that use no parameter free of unused-variable warnings. The access
// specifier is public because the static procedures call the function through T*.
#define BEGIN_MSG_MAP(theClass)                                                                            \
public:                                                                                                    \
    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,        \
                              DWORD dwMsgMapID = 0) {                                                      \
        BOOL bHandled = TRUE;                                                                              \
        (void)hWnd; (void)uMsg; (void)wParam; (void)lParam; (void)lResult; (void)bHandled;                 \
        switch (dwMsgMapID) {                                                                              \
        case 0:

// A handler may set bHandled to FALSE to let later entries, and in the end the default processing,
// see the message. Its return value is still written to lResult, though a later handler or the
// default path replaces it.
#define MESSAGE_HANDLER(msg, func)                          \
    if (uMsg == (msg)) {                                    \
        bHandled = TRUE;                                    \
        lResult = func(uMsg, wParam, lParam, bHandled);     \
        if (bHandled) return TRUE;                          \
    }
// Both ends are inclusive: with first = WM_USER and last = WM_USER + 2, all three messages reach
// the handler.
#define MESSAGE_RANGE_HANDLER(first, last, func)             \
    if (uMsg >= (first) && uMsg <= (last)) {                 \
        bHandled = TRUE;                                     \
        lResult = func(uMsg, wParam, lParam, bHandled);      \
        if (bHandled) return TRUE;                           \
    }
// WM_COMMAND carries the control id in the low word of wParam, the notification code in the high
// word and the control's handle in lParam. For wParam 0x00050001 this matches id 1 with code 5,
// and the handler receives (5, 1, hwnd, bHandled).
#define COMMAND_HANDLER(id, code, func)                                                                        \
    if (uMsg == WM_COMMAND && LOWORD(wParam) == (id) && HIWORD(wParam) == (code)) {                            \
        bHandled = TRUE;                                                                                       \
        lResult = func(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled);              \
        if (bHandled) return TRUE;                                                                             \
    }
// Matches the id whatever the notification code is.
#define COMMAND_ID_HANDLER(id, func)                                                                           \
    if (uMsg == WM_COMMAND && LOWORD(wParam) == (id)) {                                                        \
        bHandled = TRUE;                                                                                       \
        lResult = func(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled);              \
        if (bHandled) return TRUE;                                                                             \
    }
// Matches the code from any control id.
#define COMMAND_CODE_HANDLER(code, func)                                                                       \
    if (uMsg == WM_COMMAND && HIWORD(wParam) == (code)) {                                                      \
        bHandled = TRUE;                                                                                       \
        lResult = func(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled);              \
        if (bHandled) return TRUE;                                                                             \
    }
// The && short-circuits, so lParam is read as an NMHDR only once the message is known to be
// WM_NOTIFY. The handler gets wParam as the id.
#define NOTIFY_HANDLER(id, cd, func)                                                                           \
    if (uMsg == WM_NOTIFY && reinterpret_cast<LPNMHDR>(lParam)->idFrom == static_cast<UINT_PTR>(id) &&         \
        reinterpret_cast<LPNMHDR>(lParam)->code == static_cast<UINT>(cd)) {                                    \
        bHandled = TRUE;                                                                                       \
        lResult = func(static_cast<int>(wParam), reinterpret_cast<LPNMHDR>(lParam), bHandled);                 \
        if (bHandled) return TRUE;                                                                             \
    }
#define NOTIFY_CODE_HANDLER(cd, func)                                                                          \
    if (uMsg == WM_NOTIFY && reinterpret_cast<LPNMHDR>(lParam)->code == static_cast<UINT>(cd)) {               \
        bHandled = TRUE;                                                                                       \
        lResult = func(static_cast<int>(wParam), reinterpret_cast<LPNMHDR>(lParam), bHandled);                 \
        if (bHandled) return TRUE;                                                                             \
    }
// The first break closes case 0, and any other map id falls to default. Anything no entry claimed
// returns FALSE. The two closing braces end the switch and the function opened by BEGIN_MSG_MAP.
#define END_MSG_MAP() \
    break;            \
    default:          \
        break;        \
        }             \
        return FALSE; \
        }

// The procedure a dialog class runs through; T supplies IDD and ProcessWindowMessage.
template <class T>
class CDialogImpl : public CWindow {
public:
    // The default parent is evaluated at each call. The result is whatever EndDialog was given.
    INT_PTR DoModal(HWND parent = ::GetActiveWindow(), LPARAM init = 0) {
        m_initParam = init;
        return ::DialogBoxParamW(_AtlBaseModule.GetResourceInstance(), MAKEINTRESOURCEW(T::IDD), parent, DialogProc,
                                 reinterpret_cast<LPARAM>(this));
    }
    // Returns the modeless dialog's handle; the object must outlive that window, since DialogProc
    // keeps using the stored pointer.
    HWND Create(HWND parent, LPARAM init = 0) {
        m_initParam = init;
        return ::CreateDialogParamW(_AtlBaseModule.GetResourceInstance(), MAKEINTRESOURCEW(T::IDD), parent, DialogProc,
                                    reinterpret_cast<LPARAM>(this));
    }
    BOOL EndDialog(int result) { return ::EndDialog(m_hWnd, result); }

protected:
    // Held here because the creation lParam is taken up by `this`; DialogProc hands this value to
    // the WM_INITDIALOG handler.
    LPARAM m_initParam = 0;

private:
    // m_hWnd and DWLP_USER are set before the handler runs, so a WM_INITDIALOG handler can already
    // call CWindow methods. A message arriving before WM_INITDIALOG finds no stored pointer and
    // returns FALSE.
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        CDialogImpl* self;
        if (message == WM_INITDIALOG) {
            self = reinterpret_cast<CDialogImpl*>(lParam);
            self->m_hWnd = hwnd;
            ::SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
            lParam = self->m_initParam;  // the handler sees the caller's parameter
        } else {
            self = reinterpret_cast<CDialogImpl*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
        }
        if (!self) return FALSE;
        LRESULT result = 0;
        // The stored pointer is the CDialogImpl base of a T, so the static_cast gets back to the
        // object that owns the map.
        BOOL handled = static_cast<T*>(self)->ProcessWindowMessage(hwnd, message, wParam, lParam, result, 0);
        // Cleared only after the handler has run, so a WM_NCDESTROY handler still sees its handle.
        if (message == WM_NCDESTROY) self->m_hWnd = nullptr;
        // An unhandled WM_INITDIALOG returns TRUE, which in Win32 lets the dialog give focus to
        // its first control.
        if (!handled) return message == WM_INITDIALOG ? TRUE : FALSE;
        // These messages return their answer, such as a brush, directly from the procedure. Every
        // other handled message stores lResult in DWLP_MSGRESULT and returns TRUE to say it was
        // processed.
        switch (message) {
        case WM_INITDIALOG: case WM_CTLCOLOREDIT: case WM_CTLCOLORSTATIC: case WM_CTLCOLORBTN: case WM_CTLCOLORDLG:
        case WM_QUERYDRAGICON:
            return static_cast<INT_PTR>(result);
        default:
            ::SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
            return TRUE;
        }
    }
};

// Adds nothing to CDialogImpl and behaves exactly like it.
template <class T>
class CAxDialogImpl : public CDialogImpl<T> {};

// The same name serves both RegisterClassExW and CreateWindowExW in CWindowImpl::Create.
#define DECLARE_WND_CLASS(name) \
    static LPCWSTR GetWndClassName() { return name; }

// A window class of its own whose messages go to T's message map.
template <class T>
class CWindowImpl : public CWindow {
public:
    // The system-colour index plus one is the Win32 form for using a system colour as the class
    // background brush.
    HWND Create(HWND parent, const RECT& rect, LPCWSTR name = nullptr, DWORD style = WS_OVERLAPPEDWINDOW, DWORD exStyle = 0) {
        WNDCLASSEXW c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = WindowProc;
        c.lpszClassName = T::GetWndClassName();
        c.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
        ::RegisterClassExW(&c);  // already there after the first window
        // The rectangle becomes position and size: {10, 20, 110, 70} gives a 100 by 50 window at
        // (10, 20). `this` travels in lpCreateParams to WindowProc.
        return ::CreateWindowExW(exStyle, T::GetWndClassName(), name, style, rect.left, rect.top, rect.right - rect.left,
                                 rect.bottom - rect.top, parent, nullptr, nullptr, this);
    }
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) { return ::DefWindowProcW(m_hWnd, message, wParam, lParam); }

private:
    // Messages that arrive before WM_NCCREATE have no stored pointer and go straight to
    // DefWindowProcW. A message the map handled returns its lResult, and any other gets
    // DefWindowProcW's result. On WM_NCDESTROY, m_hWnd is cleared only after DefWindowProcW has
    // run.
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        CWindowImpl* self;
        if (message == WM_NCCREATE) {
            self = static_cast<CWindowImpl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            self->m_hWnd = hwnd;
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        } else {
            self = reinterpret_cast<CWindowImpl*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        }
        LRESULT result = 0;
        if (self && static_cast<T*>(self)->ProcessWindowMessage(hwnd, message, wParam, lParam, result, 0)) return result;
        result = ::DefWindowProcW(hwnd, message, wParam, lParam);
        if (message == WM_NCDESTROY && self) self->m_hWnd = nullptr;
        return result;
    }
};
