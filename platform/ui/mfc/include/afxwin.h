#pragma once
// MFC-shaped application, window and dialog classes over the platform's window layer.
//
// Choices this layer fixes once:
// - Text parameters come in both widths (char16_t and UTF-8 char overloads), so the one library
//   serves wide and narrow builds; LPCTSTR picks the build's overload.
// - Dialogs route their messages to the C++ object through the dialog procedure; message maps
//   are static tables of small adapters made by the ON_* macros. Control wrappers bound by
//   DDX_Control are attached to their windows (not subclassed): their messages stay with the
//   control classes.
// - A program's entry point is in platform-ui-mfc-main (links in main(), which runs the one
//   CWinApp object: InitInstance, then the message loop only when it returns TRUE).

#include <functional>
#include <string>

#include "afxexcept.h"
#include "afxocc.h"
#include "afxstr.h"
#include "commctrl.h"
#include "dialog_template.h"
#include "wingdi.h"
#include "winuser.h"

class CWnd;
class CDataExchange;
class CFont;

#define afx_msg

// ---- Message maps ---------------------------------------------------------------------------------
using AfxHandler = bool (*)(CWnd* target, WPARAM wParam, LPARAM lParam, LRESULT* result);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    UINT nLastID;
    AfxHandler pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                        \
protected:                                           \
    static const AFX_MSGMAP* GetThisMessageMap();    \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                   \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                            \
        using ThisClass = theClass;                                              \
        using TheBaseClass = baseClass;                                          \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                             \
    {0, 0, 0, 0, nullptr}};                                                           \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                               \
    }

#define AFX_CALL_(body) [](CWnd* w_, WPARAM wParam_, LPARAM lParam_, LRESULT* result_) -> bool { \
    (void)wParam_; (void)lParam_; auto* self_ = static_cast<ThisClass*>(w_); body; return true; }

#define ON_COMMAND(id, memberFxn) {WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(id), AFX_CALL_((self_->*(memberFxn))(); *result_ = 0)},
#define ON_CONTROL(code, id, memberFxn) {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), AFX_CALL_((self_->*(memberFxn))(); *result_ = 0)},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_MESSAGE(message, memberFxn) {static_cast<UINT>(message), 0, 0, 0, AFX_CALL_(*result_ = (self_->*(memberFxn))(wParam_, lParam_))},
#define ON_NOTIFY(code, id, memberFxn) {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), \
    AFX_CALL_(*result_ = 0; (self_->*(memberFxn))(reinterpret_cast<NMHDR*>(lParam_), result_))},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, AFX_CALL_(self_->OnPaint(); *result_ = 0)},
#define ON_WM_QUERYDRAGICON() {WM_QUERYDRAGICON, 0, 0, 0, AFX_CALL_(*result_ = reinterpret_cast<LRESULT>(self_->OnQueryDragIcon()))},
#define ON_WM_SYSCOMMAND() {WM_SYSCOMMAND, 0, 0, 0, AFX_CALL_(self_->OnSysCommand(static_cast<UINT>(wParam_), lParam_); *result_ = 0)},
#define ON_WM_TIMER() {WM_TIMER, 0, 0, 0, AFX_CALL_(self_->OnTimer(static_cast<UINT_PTR>(wParam_)); *result_ = 0)},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, AFX_CALL_(self_->OnDestroy(); *result_ = 0)},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, AFX_CALL_(self_->OnClose(); *result_ = 0)},
#define ON_WM_SIZE() {WM_SIZE, 0, 0, 0, AFX_CALL_(self_->OnSize(static_cast<UINT>(wParam_), LOWORD(lParam_), HIWORD(lParam_)); *result_ = 0)},

// ---- Geometry helpers -----------------------------------------------------------------------------
class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
};

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x0, int y0) : POINT{x0, y0} {}
};

// ---- Windows --------------------------------------------------------------------------------------
class PLATFORM_API CObject {
public:
    virtual ~CObject() = default;
};

class PLATFORM_API CCmdTarget : public CObject {};

class PLATFORM_API CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return this ? m_hWnd : nullptr; }

    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd);
    BOOL Attach(HWND hwnd);
    HWND Detach();

    // Handles a message through the message maps; false when no entry took it.
    virtual bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual void DoDataExchange(CDataExchange* dx);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    // The platform's default handling of the message being handled.
    LRESULT Default();

    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    CWnd* GetParent() const;
    // The platform's headers make these names A/W macros: both spellings forward to one body.
    void SetText(const char16_t* text);
    void SetText(const char* text);
    void GetText(CStringW& text) const;
    void GetText(CStringA& text) const;
    void SetWindowTextW(const char16_t* text) { SetText(text); }
    void SetWindowTextW(const char* text) { SetText(text); }
    void SetWindowTextA(const char16_t* text) { SetText(text); }
    void SetWindowTextA(const char* text) { SetText(text); }
    void GetWindowTextW(CStringW& text) const { GetText(text); }
    void GetWindowTextW(CStringA& text) const { GetText(text); }
    void GetWindowTextA(CStringW& text) const { GetText(text); }
    void GetWindowTextA(CStringA& text) const { GetText(text); }
    int GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
    void SetDlgItemTextW(int id, const char16_t* text) { ::SetDlgItemTextW(m_hWnd, id, text); }
    void SetDlgItemTextW(int id, const char* text) { ::SetDlgItemTextA(m_hWnd, id, text); }
    void SetDlgItemTextA(int id, const char16_t* text) { ::SetDlgItemTextW(m_hWnd, id, text); }
    void SetDlgItemTextA(int id, const char* text) { ::SetDlgItemTextA(m_hWnd, id, text); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    CWnd* SetFocus();
    void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
    void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) { ::MoveWindow(m_hWnd, x, y, width, height, repaint); }
    void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const { return ::SendMessageW(m_hWnd, message, wParam, lParam); }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const { return ::PostMessageW(m_hWnd, message, wParam, lParam); }
    HICON SetIcon(HICON icon, BOOL big);
    // ---- System menu, icons and placement (menu.cpp; CMenu in afxwin_window.h) ---------------
    class CMenu* GetSystemMenu(BOOL revert) const;
    HICON GetIcon(BOOL big) const { return reinterpret_cast<HICON>(SendMessage(WM_GETICON, big ? ICON_BIG : ICON_SMALL)); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const { return ::GetWindowPlacement(m_hWnd, placement); }
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* placement) { return ::SetWindowPlacement(m_hWnd, placement); }
    // ---- end of system menu, icons and placement -----------------------------------------------
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapse, proc); }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
    void CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
    UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
    int ShowMessageBox(const char16_t* text, const char16_t* caption, UINT type);
    int ShowMessageBox(const char* text, const char* caption, UINT type);
    int MessageBoxW(const char16_t* text, const char16_t* caption = nullptr, UINT type = MB_OK) { return ShowMessageBox(text, caption, type); }
    int MessageBoxW(const char* text, const char* caption = nullptr, UINT type = MB_OK) { return ShowMessageBox(text, caption, type); }
    int MessageBoxA(const char16_t* text, const char16_t* caption = nullptr, UINT type = MB_OK) { return ShowMessageBox(text, caption, type); }
    int MessageBoxA(const char* text, const char* caption = nullptr, UINT type = MB_OK) { return ShowMessageBox(text, caption, type); }
    virtual BOOL DestroyWindow();

    // ---- ActiveX controls (occ_*.cpp; VTS_* strings and event-sink maps in afxocc.h) -----------
    // Creates the control (by class id, or by ProgID or "{class id}" text), gives it a site in
    // `parent` and activates it in place, so that it makes its child window with `id` there;
    // this object then wraps that window. FALSE, with nothing left behind, when the class is not
    // registered or the object is no control with a window. Events of the control go to the
    // parent's event-sink map. The parent's destruction closes and releases the control.
    BOOL CreateControl(REFCLSID clsid, platform::mfc::TextArg windowName, DWORD style, const RECT& rect, CWnd* parent,
                       UINT id);
    BOOL CreateControl(platform::mfc::TextArg classText, platform::mfc::TextArg windowName, DWORD style,
                       const RECT& rect, CWnd* parent, UINT id);
    // The hosted control behind this window (no reference added); null for other windows.
    IUnknown* GetControlUnknown() const;
    // Calls the hosted control by dispatch id. Failures throw: COleDispatchException with the
    // control's description when it raised one (DISP_E_EXCEPTION), else COleException.
    template <class... Args>
    void InvokeHelper(DISPID dispid, WORD flags, VARTYPE vtRet, platform::mfc::ResultSlot result,
                      platform::mfc::ParamInfo params, Args&&... args) const {
        platform::mfc::Invoke(this, dispid, flags, vtRet, result, params, std::forward<Args>(args)...);
    }
    void GetProperty(DISPID dispid, VARTYPE vtProp, platform::mfc::ResultSlot value) const {
        platform::mfc::Invoke(this, dispid, DISPATCH_PROPERTYGET, vtProp, value, nullptr);
    }
    template <class T>
    void SetProperty(DISPID dispid, VARTYPE vtProp, T&& value) {
        const BYTE params[2] = {platform::mfc::VtsOfVarType(vtProp), 0};
        platform::mfc::Invoke(this, dispid, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, params, std::forward<T>(value));
    }
    // Runs the event-sink map entry for event `dispid` of hosted control `id`; DISP_E_MEMBERNOTFOUND
    // when the maps have none.
    HRESULT OnControlEvent(UINT id, DISPID dispid, DISPPARAMS* params, UINT* argErr);

protected:
    virtual const AFX_EVENTSINKMAP* GetEventSinkMap() const;
    static const AFX_EVENTSINKMAP* GetThisEventSinkMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
    static const AFX_MSGMAP* GetThisMessageMap();
    // Default handlers the message-map macros call.
    void OnPaint() { Default(); }
    HCURSOR OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
    void OnSysCommand(UINT, LPARAM) { Default(); }
    void OnTimer(UINT_PTR) { Default(); }
    void OnDestroy() { Default(); }
    void OnClose() { Default(); }
    void OnSize(UINT, int, int) { Default(); }
};

class PLATFORM_API CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND PrepareCtrl(int id);
    void Fail();  // throws CUserException-shaped failure (validation)
};

PLATFORM_API void DDX_Control(CDataExchange* dx, int id, CWnd& control);
PLATFORM_API void DDX_Text(CDataExchange* dx, int id, CStringW& value);
PLATFORM_API void DDX_Text(CDataExchange* dx, int id, CStringA& value);
PLATFORM_API void DDX_Text(CDataExchange* dx, int id, int& value);
PLATFORM_API void DDX_Text(CDataExchange* dx, int id, UINT& value);
PLATFORM_API void DDX_Check(CDataExchange* dx, int id, int& value);
PLATFORM_API void DDX_Radio(CDataExchange* dx, int id, int& value);
PLATFORM_API void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minimum, UINT maximum);

class PLATFORM_API CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    virtual INT_PTR DoModal();
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    void EndDialog(int result);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    UINT m_nIDHelp;

protected:
    UINT m_templateId;
    CWnd* m_pParentWnd;
    void OnPaint() { Default(); }
    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;

private:
    friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
};

// ---- Control wrappers -------------------------------------------------------------------------------
class PLATFORM_API CStatic : public CWnd {};

class PLATFORM_API CButton : public CWnd {
public:
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
};

class PLATFORM_API CEdit : public CWnd {
public:
    void SetSel(int start, int end, BOOL noScroll = FALSE) { SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); }
    void GetSel(int& start, int& end) const;
    void SetLimitText(UINT limit) { SendMessage(EM_LIMITTEXT, limit); }
    void LimitText(int limit = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(limit)); }
    void SetPasswordChar(char16_t c) { SendMessage(EM_SETPASSWORDCHAR, c); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
    void ReplaceSel(const char16_t* text, BOOL canUndo = FALSE) { SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text)); }
};

class PLATFORM_API CComboBox : public CWnd {
public:
    int AddString(const char16_t* text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
    int AddString(const char* text);
    int InsertString(int index, const char16_t* text) { return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text))); }
    int DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
    DWORD_PTR GetItemData(int index) const { return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index))); }
    int SetItemData(int index, DWORD_PTR data) { return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data))); }
    void GetLBText(int index, CStringW& text) const;
    void GetLBText(int index, CStringA& text) const;
    int FindString(int after, const char16_t* text) const { return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(text))); }
    BOOL SetEditSel(int start, int end) { return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(start, end))); }
};

class PLATFORM_API CListBox : public CWnd {
public:
    int AddString(const char16_t* text) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
    int AddString(const char* text);
    int InsertString(int index, const char16_t* text) { return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text))); }
    int DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
    int SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
    int GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
    int SetTopIndex(int index) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index))); }
    DWORD_PTR GetItemData(int index) const { return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index))); }
    int SetItemData(int index, DWORD_PTR data) { return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data))); }
    int GetTextLen(int index) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index))); }
    void GetText(int index, CStringW& text) const;
    void GetText(int index, CStringA& text) const;
    int FindString(int after, const char16_t* text) const { return static_cast<int>(SendMessage(LB_FINDSTRING, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(text))); }
    int FindStringExact(int after, const char16_t* text) const { return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(text))); }
    int SelectString(int after, const char16_t* text) { return static_cast<int>(SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(text))); }
};

// ---- Painting -----------------------------------------------------------------------------------------
class PLATFORM_API CGdiObject : public CObject {
public:
    CGdiObject() = default;
    ~CGdiObject() override { DeleteObject(); }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    HGDIOBJ m_hObject = nullptr;
    HGDIOBJ GetSafeHandle() const { return this ? m_hObject : nullptr; }
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    BOOL CreateStockObject(int index);
    int GetObjectW(int size, LPVOID buffer) const { return ::GetObjectW(m_hObject, size, buffer); }
};

class PLATFORM_API CFont : public CGdiObject {
public:
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    BOOL CreateFontIndirectW(const LOGFONTW* font);
    int GetLogFont(LOGFONTW* font) const { return GetObjectW(sizeof(LOGFONTW), font); }
    // A wrapper that does not own the font: kept for the calling thread's life, as MFC keeps
    // its temporary objects, and never deletes the handle.
    static CFont* FromHandle(HFONT font);
};

class PLATFORM_API CDC {
public:
    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
    COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
};

class PLATFORM_API CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC();
    PAINTSTRUCT m_ps;

private:
    HWND m_hWnd;
};

// ---- Application -------------------------------------------------------------------------------------
// A thread with its own message queue. CreateThread starts it (suspended on request): the thread
// runs InitInstance, then Run (its message loop, ending with ExitInstance) when that returned
// TRUE, else ExitInstance alone; ExitInstance's result is the thread's exit code. With
// m_bAutoDelete the object deletes itself as the thread ends (it must then have been made with
// new); otherwise its owner waits on m_hThread and destroys it.
class PLATFORM_API CWinThread : public CCmdTarget {
public:
    CWinThread() = default;
    ~CWinThread() override;
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    BOOL CreateThread(DWORD createFlags = 0, UINT stackSize = 0, LPSECURITY_ATTRIBUTES security = nullptr);
    DWORD ResumeThread();
    DWORD SuspendThread();
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);
    operator HANDLE() const { return m_hThread; }

    CWnd* m_pMainWnd = nullptr;
    BOOL m_bAutoDelete = TRUE;
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    virtual BOOL InitInstance() { return FALSE; }
    virtual int ExitInstance() { return 0; }
    virtual int Run();
};

class PLATFORM_API CWinApp : public CWinThread {
public:
    explicit CWinApp(const char16_t* appName = nullptr);
    ~CWinApp() override;
    BOOL InitInstance() override { return TRUE; }
    HICON LoadIconResource(UINT id) const;
    HICON LoadIconW(UINT id) const { return LoadIconResource(id); }
    HICON LoadIconA(UINT id) const { return LoadIconResource(id); }
    std::u16string m_appName;
    HINSTANCE m_hInstance = nullptr;
};

PLATFORM_API CWinApp* AfxGetApp();
PLATFORM_API CWnd* AfxGetMainWnd();
PLATFORM_API HINSTANCE AfxGetInstanceHandle();
PLATFORM_API HINSTANCE AfxGetResourceHandle();
PLATFORM_API BOOL AfxEnableControlContainer();
PLATFORM_API int AfxMessageBox(const char16_t* text, UINT type = MB_OK, UINT helpId = 0);
PLATFORM_API int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
PLATFORM_API int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = UINT(-1));
// Runs the application object: what main() does (platform-ui-mfc-main links it in).
PLATFORM_API int AfxWinMain(int argc, char** argv);
// For a program without an application object (its application name stays the program's base
// name): starts the display driver (real windows when there is a display); AfxWinTerm stops it.
PLATFORM_API BOOL AfxWinInit(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);
PLATFORM_API void AfxWinTerm();

class PLATFORM_API CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    void Restore();

private:
    HCURSOR m_previous;
};

#include "afxwin_window.h"
