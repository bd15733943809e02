/*
 * Declares the window-manager surface: handle types, message, style and notification constants,
 * the structs that travel with messages, and the extern "C" entry points for windows, text,
 * geometry, focus, the message queue, timers, hooks, dialogs, icons, accelerators, the clipboard
 * and string resources. The macro block near the end picks W or A names by UNICODE, and several
 * names map to W forms in both builds. Handles are pointers to distinct incomplete structs, except
 * that every GDI object kind aliases HGDIOBJ. Many style and flag groups are values rather than
 * single bits, so a mask such as BS_TYPEMASK, SS_TYPEMASK or MB_TYPEMASK has to be applied and the
 * result compared.
 */
#pragma once
// USER-shaped windows, messages, dialogs and input for this platform's in-process window
// manager. Every window belongs to the thread that created it; each thread has one message
// queue. Window text is kept as UTF-16; the A forms convert UTF-8 at the boundary.
//
// Rules this layer fixes once:
// - Retrieval order in GetMessage/PeekMessage: sent messages from other threads (handled
//   inside the call), posted messages (keyboard hooks run on key messages as they are removed;
//   a non-zero hook result discards the key), WM_QUIT once the posted queue is empty, WM_PAINT
//   for windows with an invalid area, then WM_TIMER (at most one per due timer).
// - A thread waiting in SendMessage to another thread's window keeps handling messages that
//   other threads send to its own windows; posted messages wait.
// - A C++ exception leaving a window procedure during DispatchMessage is caught there and
//   shown in the application error box (MB_ICONERROR, captioned with the program name); one
//   leaving a procedure called by SendMessage on the same thread (WM_INITDIALOG included)
//   propagates to the sender, so a failing dialog initialisation ends the modal run.
// - GetKeyState reflects key messages as they are retrieved on this thread.
// - A message box is a modal dialog of this layer (headless too), answered by its keys and
//   clicks; an answer hook (platform::SetMessageBoxHook) answers it instead, without a window.

#include <string>

#include "windows.h"

#ifndef ERROR_INVALID_HOOK_HANDLE
// Each error code is defined only when no earlier header defined it, so an earlier definition wins
// and no redefinition is reported.
#define ERROR_INVALID_HOOK_HANDLE 1404L
#endif
#ifndef ERROR_CANNOT_FIND_WND_CLASS
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#endif
#ifndef ERROR_CLASS_ALREADY_EXISTS
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#endif
#ifndef ERROR_CONTROL_ID_NOT_FOUND
#define ERROR_CONTROL_ID_NOT_FOUND 1421L
#endif
#ifndef ERROR_INVALID_THREAD_ID
#define ERROR_INVALID_THREAD_ID 1444L
#endif
#ifndef ERROR_RESOURCE_NAME_NOT_FOUND
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#endif

// Each handle kind is a pointer to its own incomplete struct, so passing an HMENU where an HICON
// is expected fails to compile, and no code can look through the pointer.
struct HMENU__;
using HMENU = HMENU__*;
// HCURSOR is the same type as HICON, so cursor and icon handles convert into each other without a
// cast.
struct HICON__;
using HICON = HICON__*;
using HCURSOR = HICON;
// Brushes, fonts, pens, bitmaps and regions all alias HGDIOBJ, so unlike the other handles they
// convert freely into one another; SelectObject, GetObjectW and DeleteObject take any of them, and
// the compiler won't catch a pen passed as a brush.
struct HGDIOBJ__;
using HGDIOBJ = HGDIOBJ__*;
using HBRUSH = HGDIOBJ;
using HFONT = HGDIOBJ;
using HPEN = HGDIOBJ;
using HBITMAP = HGDIOBJ;
using HRGN = HGDIOBJ;
struct HDC__;
using HDC = HDC__*;
struct HACCEL__;
using HACCEL = HACCEL__*;
struct HHOOK__;
using HHOOK = HHOOK__*;
struct HMONITOR__;
using HMONITOR = HMONITOR__*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using HOOKPROC = LRESULT (*)(int, WPARAM, LPARAM);

// One queued message, as GetMessageW and PeekMessageW fill it and as TranslateMessage and
// DispatchMessageW take it back.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;
using PMSG = MSG*;

// cbSize is the struct's own size, which the caller sets before RegisterClassExW or
// GetClassInfoExW.
struct WNDCLASSEXW {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
    // The small icon; WNDCLASSW below has neither this field nor cbSize, and its other fields run
    // in the same order.
    HICON hIconSm;
};
struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};

// Reaches WM_NCCREATE and WM_CREATE through lParam. Its cy, cx, y, x fields run opposite to
// CreateWindowExW's x, y, width, height parameters, so fill it and read it by field name, never by
// position.
struct CREATESTRUCTW {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};

// BeginPaint fills it and EndPaint takes it back. rcPaint bounds the area to redraw, and hdc is
// the DC that BeginPaint also returns.
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    // Reserved bytes that keep the struct at its full size.
    BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// Comes by pointer with WM_GETMINMAXINFO; a handler narrows ptMinTrackSize and ptMaxTrackSize to
// bound how far the window can be resized.
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// length is set to the struct's size before the call; rcNormalPosition holds the restored
// rectangle even while the window is minimised or maximised.
struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};

// The header at the start of each WM_NOTIFY payload: a handler reads code first, then treats
// lParam as the larger struct that code implies.
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
using LPNMHDR = NMHDR*;

// The lParam of WM_DRAWITEM for an owner-drawn control (a BS_OWNERDRAW button gives CtlType
// ODT_BUTTON). itemAction holds ODA_ bits for what changed, and itemState holds ODS_ bits for how
// to draw.
struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// Declared but incomplete, so code that includes only this header can hold a pointer to it but not
// read its fields.
struct KBDLLHOOKSTRUCT;

// The id is cast through WORD, so only its low 16 bits survive: MAKEINTRESOURCEW(70000) names id
// 4464 (70000 minus 65536). The result is a pointer value below 0x10000, which is how
// IS_INTRESOURCE tells it from a string.
#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
// True when no bit above the low 16 is set, so any pointer value under 0x10000, null included,
// counts as an integer id.
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)
#ifdef UNICODE
#define MAKEINTRESOURCE MAKEINTRESOURCEW
#else
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#endif

// Goes through short so that coordinates left of or above the origin keep their sign: a low word
// of 0xFFFB gives -5, where LOWORD alone would give 65531.
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))
// l fills the low 16 bits and h the high, so MAKEWPARAM(101, 1) is 0x00010065. The DWORD cast
// makes the value zero-extend when it widens to WPARAM.
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
// Packs the same way as MAKEWPARAM, for a window procedure's return value.
#define MAKELRESULT(l, h) (static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(l, h))))

// ---- Messages ---------------------------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_CANCELMODE 0x001F
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_ICONERASEBKGND 0x0027
#define WM_NEXTDLGCTL 0x0028
#define WM_DRAWITEM 0x002B
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_QUERYDRAGICON 0x0037
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NOTIFY 0x004E
#define WM_GETICON 0x007F
#define WM_SETICON 0x0080
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCHITTEST 0x0084
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
// WM_KEYFIRST and WM_KEYLAST span 0x0100 to 0x0109 and can serve as GetMessageW's filterMin and
// filterMax to take only keyboard messages; WM_UNICHAR is the last one in the range.
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_UNICHAR 0x0109
#define WM_KEYLAST 0x0109
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
// The WM_CTLCOLOR messages run without gaps from 0x0132 to 0x0138, one per control kind, so a
// single range test catches all seven.
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
// WM_MOUSEFIRST and WM_MOUSELAST cover 0x0200 to 0x020E, the client-area mouse messages; the
// non-client WM_NC mouse messages at 0x00A0 to 0x00A5 fall outside that range.
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MOUSEWHEEL 0x020A
// One wheel notch. WM_MOUSEWHEEL carries a signed amount in these units, so divide by 120 rather
// than count messages: 240 means two notches, and -120 means one notch the other way.
#define WHEEL_DELTA 120
#define WM_MOUSELAST 0x020E
#define WM_SIZING 0x0214
#define WM_CAPTURECHANGED 0x0215
#define WM_MOVING 0x0216
#define WM_ENTERSIZEMOVE 0x0231
#define WM_EXITSIZEMOVE 0x0232
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
// Numbers from WM_USER up are for a class's own messages. DM_GETDEFID and DM_SETDEFID take
// WM_USER+0 and +1, so a dialog's own messages start higher. Numbers from WM_APP up are for
// messages an application sends between its own windows.
#define WM_USER 0x0400
#define WM_APP 0x8000

#define UNICODE_NOCHAR 0xFFFF

// PM_NOREMOVE is zero, so removeFlags without PM_REMOVE leave the message queued; PM_NOYIELD can
// be ORed with either.
#define PM_NOREMOVE 0x0000u
#define PM_REMOVE 0x0001u
#define PM_NOYIELD 0x0002u

// Each QS_ bit is one kind of waiting input, for GetQueueStatus's flags and
// MsgWaitForMultipleObjects' wakeMask.
#define QS_KEY 0x0001u
#define QS_MOUSEMOVE 0x0002u
#define QS_MOUSEBUTTON 0x0004u
#define QS_POSTMESSAGE 0x0008u
#define QS_TIMER 0x0010u
#define QS_PAINT 0x0020u
#define QS_SENDMESSAGE 0x0040u
#define QS_HOTKEY 0x0080u
#define QS_ALLPOSTMESSAGE 0x0100u
// The combinations nest: QS_INPUT is 0x07, QS_ALLEVENTS is 0xBF (input, posted, timer, paint and
// hotkey), and QS_ALLINPUT adds sent messages for 0xFF. QS_ALLPOSTMESSAGE (0x100) is in none of
// them and must be ORed in by name.
#define QS_MOUSE (QS_MOUSEMOVE | QS_MOUSEBUTTON)
#define QS_INPUT (QS_MOUSE | QS_KEY)
#define QS_ALLEVENTS (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY)
#define QS_ALLINPUT (QS_ALLEVENTS | QS_SENDMESSAGE)

// ---- Virtual keys -------------------------------------------------------------------------------
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
// VK_SHIFT, VK_CONTROL and VK_MENU (Alt) stand for either side of a modifier; the left and right
// forms at 0xA0 to 0xA5 stand for one side each.
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
// The keypad digits run without gaps, so VK_NUMPAD0 + n is keypad digit n for n from 0 to 9.
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
// The function keys run without gaps from VK_F1 (0x70) to VK_F24 (0x87), so VK_F1 + n - 1 is key
// Fn: F13 is 0x7C and F24 is 0x70 + 23.
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_F13 0x7C
#define VK_F24 0x87
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
// The VK_OEM_ codes are punctuation keys, whose character depends on the keyboard layout.
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE
#define VK_OEM_102 0xE2

// ---- Window styles ------------------------------------------------------------------------------
#define WS_OVERLAPPED 0x00000000L
// WS_OVERLAPPED above is zero, so no mask can test for it; a window is overlapped when neither
// WS_POPUP nor WS_CHILD is set.
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// WS_CAPTION is WS_BORDER | WS_DLGFRAME (0x00800000 | 0x00400000), so test it with (style &
// WS_CAPTION) == WS_CAPTION; a non-zero test also matches a plain border or a dialog frame alone.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
// Shares its bit with WS_GROUP, as WS_MAXIMIZEBOX shares WS_TABSTOP's; the style value alone can't
// say which was meant, so that depends on the code reading it.
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
// Adds up to 0x00CF0000: caption (border plus dialog frame), system menu, sizing frame and both
// caption boxes.
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
// Comes to 0x80880000: a popup with a single border and a system menu, but without the
// dialog-frame half of WS_CAPTION.
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_APPWINDOW 0x00040000L

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_GLOBALCLASS 0x4000

// The most negative int, 0x80000000 read as signed. Passed as x or width to CreateWindowExW it is
// a marker that no real coordinate or size takes.
#define CW_USEDEFAULT (static_cast<int>(0x80000000))

// The indices for the window-long functions are negative so they never collide with the
// zero-or-positive byte offsets into a window's cbWndExtra bytes; the GWL_ and GWLP_ spellings
// share values.
#define GWL_WNDPROC (-4)
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWL_ID (-12)
#define GWLP_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
#define GWLP_USERDATA (-21)
// The dialog slots sit at byte offsets 0, 8 and 16, eight bytes apart, so each holds a 64-bit
// LONG_PTR. A dialog procedure sets DWLP_MSGRESULT to give a message's result.
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC 8
#define DWLP_USER 16
#define DWL_MSGRESULT 0

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

// SW_NORMAL and SW_MAXIMIZE alias SW_SHOWNORMAL and SW_SHOWMAXIMIZED. The commands are plain
// values, not bits, so never OR them together.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

// Bits to OR into SetWindowPos's flags; with SWP_NOMOVE | SWP_NOSIZE the x, y, cx and cy arguments
// are not used.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
// Small integers cast to HWND as markers for SetWindowPos's insertAfter. HWND_TOP is null, so a
// null insertAfter means the top. HWND_TOPMOST and HWND_NOTOPMOST are the all-ones pointer and the
// value one below it.
#define HWND_TOP (reinterpret_cast<HWND>(0))
#define HWND_BOTTOM (reinterpret_cast<HWND>(1))
#define HWND_TOPMOST (reinterpret_cast<HWND>(-1))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(-2))
#define HWND_MESSAGE (reinterpret_cast<HWND>(-3))

#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400

// Command ids for WM_SYSCOMMAND's wParam; each has its low four bits clear.
#define SC_SIZE 0xF000
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_RESTORE 0xF120

// wParam values of WM_SIZE; the new client width and height come in lParam's low and high words.
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

// WA_ values come in WM_ACTIVATE's wParam. MA_ values are what a WM_MOUSEACTIVATE handler returns,
// and the EAT forms also drop the click that caused the activation.
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4
// Results of WM_NCHITTEST. HTERROR and HTTRANSPARENT are negative, so read the LRESULT as signed.
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
#define HTBORDER 18
#define HTCLOSE 20
// Which edge or corner a WM_SIZING drag moves, given in its wParam.
#define WMSZ_LEFT 1
#define WMSZ_RIGHT 2
#define WMSZ_TOP 3
#define WMSZ_TOPLEFT 4
#define WMSZ_TOPRIGHT 5
#define WMSZ_BOTTOM 6
#define WMSZ_BOTTOMLEFT 7
#define WMSZ_BOTTOMRIGHT 8
// The flags for GetAncestor: the parent, the root top-level window, or the root owner.
#define GA_PARENT 1
#define GA_ROOT 2
#define GA_ROOTOWNER 3

#define ICON_SMALL 0
#define ICON_BIG 1

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CXSMICON 49
#define SM_CYSMICON 50

// With this action, SystemParametersInfoW writes a RECT through its value pointer.
#define SPI_GETWORKAREA 0x0030

// ---- Dialogs ------------------------------------------------------------------------------------
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
// A shared id for static controls that no code needs to reach; since many controls can carry it,
// it doesn't pick out any one of them.
#define IDC_STATIC (-1)

#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_3DLOOK 0x04L
#define DS_FIXEDSYS 0x08L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_SETFOREGROUND 0x200L
#define DS_CENTER 0x0800L
// Comes to DS_SETFONT | DS_FIXEDSYS, which is 0x48.
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
// Same bit as DLGC_WANTALLKEYS, so the two names test the same thing.
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// ---- Buttons --------------------------------------------------------------------------------------
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_RADIOBUTTON 0x00000004L
#define BS_3STATE 0x00000005L
#define BS_AUTO3STATE 0x00000006L
#define BS_GROUPBOX 0x00000007L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_OWNERDRAW 0x0000000BL
// Button kinds are values in the low four bits, not single bits. BS_AUTOCHECKBOX (3) holds the
// bits of both BS_DEFPUSHBUTTON and BS_CHECKBOX, so test (style & BS_TYPEMASK) == BS_AUTOCHECKBOX,
// never style & BS_CHECKBOX.
#define BS_TYPEMASK 0x0000000FL
#define BS_LEFTTEXT 0x00000020L
// Sets two bits, 0x100 and 0x200; test (style & BS_CENTER) == BS_CENTER so that one bit alone
// doesn't count as centred.
#define BS_CENTER 0x00000300L

// BM_GETCHECK returns a BST_ check value, and BM_GETSTATE adds the BST_PUSHED and BST_FOCUS bits
// on top of it.
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

// Notification codes come in the high word of a WM_COMMAND wParam, with the control id in the low
// word and the control's HWND in lParam.
#define BN_CLICKED 0
#define BN_DOUBLECLICKED 5
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7

#define ODT_BUTTON 4
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_DISABLED 0x0004
#define ODS_FOCUS 0x0010

// ---- Static ---------------------------------------------------------------------------------------
#define SS_LEFT 0x00000000L
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L
#define SS_ICON 0x00000003L
#define SS_SIMPLE 0x0000000BL
#define SS_LEFTNOWORDWRAP 0x0000000CL
#define SS_BITMAP 0x0000000EL
// Static kinds are values in the low five bits: SS_ICON (3) holds both the SS_CENTER and SS_RIGHT
// bits, and SS_BITMAP (0x0E) holds SS_RIGHT's, so compare (style & SS_TYPEMASK) with the kind.
#define SS_TYPEMASK 0x0000001FL
#define SS_NOPREFIX 0x00000080L
#define SS_NOTIFY 0x00000100L
#define SS_CENTERIMAGE 0x00000200L
#define SS_SUNKEN 0x00001000L
#define SS_ENDELLIPSIS 0x00004000L
#define SS_PATHELLIPSIS 0x00008000L
#define SS_WORDELLIPSIS 0x0000C000L
// SS_WORDELLIPSIS equals the mask and holds both the SS_ENDELLIPSIS and SS_PATHELLIPSIS bits, so
// (style & SS_ELLIPSISMASK) == SS_ENDELLIPSIS is the test that tells end ellipsis from word
// ellipsis.
#define SS_ELLIPSISMASK 0x0000C000L
#define STM_SETICON 0x0170
#define STM_GETICON 0x0171
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
// The type argument of STM_SETIMAGE and STM_GETIMAGE (in wParam) and of LoadImageW; IMAGE_CURSOR
// is defined next to LoadImageW in wingdi.h.
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1

// ---- Edit -----------------------------------------------------------------------------------------
#define ES_LEFT 0x0000L
// ES_LEFT is zero, so alignment is the value of the low two bits: 0 is left, 1 centre and 2 right.
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
#define ES_NUMBER 0x2000L

#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_SCROLLCARET 0x00B7
#define EM_GETMODIFY 0x00B8
#define EM_SETMODIFY 0x00B9
#define EM_GETLINECOUNT 0x00BA
#define EM_LINEINDEX 0x00BB
#define EM_LINELENGTH 0x00C1
#define EM_REPLACESEL 0x00C2
#define EM_GETLINE 0x00C4
#define EM_GETFIRSTVISIBLELINE 0x00CE
#define EM_LIMITTEXT 0x00C5
// The same message number as EM_LIMITTEXT.
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_SETPASSWORDCHAR 0x00CC
#define EM_SETREADONLY 0x00CF
#define EM_GETPASSWORDCHAR 0x00D2
#define EM_GETLIMITTEXT 0x00D5

// Edit notifications, which come in a WM_COMMAND wParam's high word just as the button ones do.
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_MAXTEXT 0x0501

// ---- Combo box ------------------------------------------------------------------------------------
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
// The value 3 sets both the CBS_SIMPLE and CBS_DROPDOWN bits, so read the kind as (style & 3), not
// bit by bit.
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L

#define CB_GETEDITSEL 0x0140
#define CB_LIMITTEXT 0x0141
#define CB_SETEDITSEL 0x0142
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_GETDROPPEDSTATE 0x0157
#define CB_FINDSTRINGEXACT 0x0158
// CB_ERR and CB_ERRSPACE are negative results. Compare the LRESULT against them as a signed value,
// because a cast to an unsigned index turns -1 into the largest index.
#define CB_OKAY 0
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)

// CBN_ERRSPACE is -1 here while LBN_ERRSPACE is -2. HIWORD(wParam) shows them as 0xFFFF and
// 0xFFFE, so compare against static_cast<WORD> of the constant, not the int.
#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// ---- List box -------------------------------------------------------------------------------------
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOREDRAW 0x0004L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_HASSTRINGS 0x0040L
#define LBS_USETABSTOPS 0x0080L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_WANTKEYBOARDINPUT 0x0400L
#define LBS_DISABLENOSCROLL 0x1000L
#define LBS_NOSEL 0x4000L
// Combines notify, sort, vertical scroll bar and border into 0x00A00003.
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_SETCURSEL 0x0186
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_SELECTSTRING 0x018C
#define LB_GETTOPINDEX 0x018E
#define LB_FINDSTRING 0x018F
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_GETITEMHEIGHT 0x01A1
#define LB_FINDSTRINGEXACT 0x01A2
#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// ---- Message boxes ----------------------------------------------------------------------------------
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
// MB_ bits form three fields, each read by its mask: buttons (MB_TYPEMASK), icon (MB_ICONMASK) and
// default button (MB_DEFMASK). MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x124, which masks to
// 0x4, 0x20 and 0x100.
#define MB_TYPEMASK 0x0000000Fu
// MB_ICONHAND, MB_ICONERROR and MB_ICONSTOP are one value, as are the warning pair and the
// information pair, so the flags can't show which name was used.
#define MB_ICONHAND 0x00000010u
#define MB_ICONERROR 0x00000010u
#define MB_ICONSTOP 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING 0x00000030u
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONINFORMATION 0x00000040u
#define MB_ICONMASK 0x000000F0u
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_DEFMASK 0x00000F00u
// Zero, so it is the mode in force when neither MB_SYSTEMMODAL nor MB_TASKMODAL is set.
#define MB_APPLMODAL 0x00000000u
#define MB_SYSTEMMODAL 0x00001000u
#define MB_TASKMODAL 0x00002000u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u

// ---- Hooks --------------------------------------------------------------------------------------------
#define WH_KEYBOARD 2
#define WH_GETMESSAGE 3
// HC_ACTION and HC_NOREMOVE are values of the code argument that a hook procedure receives.
#define HC_ACTION 0
#define HC_NOREMOVE 3

// ---- Resources ------------------------------------------------------------------------------------------
#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_APPSTARTING MAKEINTRESOURCEW(32650)
// Cursor and icon ids reuse the same numbers (IDI_APPLICATION and IDC_ARROW are both 32512), so
// the id alone doesn't say which is meant; the function it is passed to does.
#define IDI_APPLICATION MAKEINTRESOURCEW(32512)
#define IDI_HAND MAKEINTRESOURCEW(32513)
#define IDI_QUESTION MAKEINTRESOURCEW(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEW(32515)
#define IDI_ASTERISK MAKEINTRESOURCEW(32516)
#define IDI_ERROR IDI_HAND
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_INFORMATION IDI_ASTERISK

extern "C" {

// Classes and windows.
PLATFORM_API ATOM RegisterClassExW(const WNDCLASSEXW* cls);
// Takes the same fields as RegisterClassExW, minus cbSize and the small icon.
PLATFORM_API ATOM RegisterClassW(const WNDCLASSW* cls);
PLATFORM_API BOOL UnregisterClassW(LPCWSTR name, HINSTANCE instance);
PLATFORM_API BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR name, WNDCLASSEXW* cls);
PLATFORM_API int GetClassNameW(HWND hwnd, LPWSTR buffer, int size);
// x, y, width and height may be CW_USEDEFAULT; param arrives as CREATESTRUCTW::lpCreateParams with
// WM_NCCREATE and WM_CREATE.
PLATFORM_API HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                                  int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
PLATFORM_API HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                                  int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
PLATFORM_API BOOL DestroyWindow(HWND hwnd);
PLATFORM_API BOOL IsWindow(HWND hwnd);
PLATFORM_API LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
PLATFORM_API LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
PLATFORM_API LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// index is a GWLP_ or DWLP_ constant or a byte offset into the window's extra bytes.
PLATFORM_API LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
PLATFORM_API LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
// Returns LONG. Where LONG is narrower than a pointer, only the Ptr form keeps every bit of
// pointer-valued slots such as GWLP_WNDPROC or GWLP_USERDATA.
PLATFORM_API LONG GetWindowLongW(HWND hwnd, int index);
PLATFORM_API LONG SetWindowLongW(HWND hwnd, int index, LONG value);
PLATFORM_API DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId);
PLATFORM_API HWND GetParent(HWND hwnd);
PLATFORM_API HWND SetParent(HWND child, HWND parent);
PLATFORM_API HWND GetWindow(HWND hwnd, UINT relation);
PLATFORM_API HWND GetAncestor(HWND hwnd, UINT flags);
PLATFORM_API BOOL IsChild(HWND parent, HWND hwnd);
PLATFORM_API HWND GetDlgItem(HWND dialog, int id);
PLATFORM_API int GetDlgCtrlID(HWND hwnd);

// Text.
PLATFORM_API BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
PLATFORM_API BOOL SetWindowTextA(HWND hwnd, LPCSTR text);
// size counts WCHARs including the terminating zero; the return is the count copied, without it.
PLATFORM_API int GetWindowTextW(HWND hwnd, LPWSTR buffer, int size);
// size counts bytes of UTF-8, so text of n characters can need more than n + 1: "Größe" has 5
// characters but takes 7 bytes.
PLATFORM_API int GetWindowTextA(HWND hwnd, LPSTR buffer, int size);
PLATFORM_API int GetWindowTextLengthW(HWND hwnd);
// Counts UTF-8 bytes, so it can exceed GetWindowTextLengthW's count for the same text: 7 against 5
// for "Größe".
PLATFORM_API int GetWindowTextLengthA(HWND hwnd);
PLATFORM_API BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
PLATFORM_API BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
PLATFORM_API UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size);
PLATFORM_API UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
PLATFORM_API BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// translated receives whether the text read as a number, since a zero return alone can't tell a
// failure from the text "0".
PLATFORM_API UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);

// Geometry, visibility and state.
PLATFORM_API BOOL GetWindowRect(HWND hwnd, LPRECT rect);
PLATFORM_API BOOL GetClientRect(HWND hwnd, LPRECT rect);
PLATFORM_API BOOL ScreenToClient(HWND hwnd, LPPOINT point);
PLATFORM_API BOOL ClientToScreen(HWND hwnd, LPPOINT point);
PLATFORM_API BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
PLATFORM_API BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
PLATFORM_API BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
PLATFORM_API BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);
PLATFORM_API BOOL ShowWindow(HWND hwnd, int command);
PLATFORM_API BOOL ShowWindowAsync(HWND hwnd, int command);
PLATFORM_API BOOL IsWindowVisible(HWND hwnd);
PLATFORM_API BOOL IsIconic(HWND hwnd);
PLATFORM_API BOOL IsZoomed(HWND hwnd);
PLATFORM_API BOOL EnableWindow(HWND hwnd, BOOL enable);
PLATFORM_API BOOL IsWindowEnabled(HWND hwnd);
PLATFORM_API BOOL BringWindowToTop(HWND hwnd);
PLATFORM_API BOOL SetForegroundWindow(HWND hwnd);
PLATFORM_API HWND GetForegroundWindow();
PLATFORM_API BOOL FlashWindow(HWND hwnd, BOOL invert);
// Paints at once instead of waiting for WM_PAINT to come up in the queue's retrieval order.
PLATFORM_API BOOL UpdateWindow(HWND hwnd);
// A null rect invalidates the whole client area. The window then gets WM_PAINT when retrieval
// reaches it, after posted messages and WM_QUIT.
PLATFORM_API BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
PLATFORM_API BOOL ValidateRect(HWND hwnd, const RECT* rect);
PLATFORM_API BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
PLATFORM_API int GetSystemMetrics(int index);
PLATFORM_API BOOL SystemParametersInfoW(UINT action, UINT param, PVOID value, UINT winIni);

// Focus, activation, capture, keys.
PLATFORM_API HWND SetFocus(HWND hwnd);
PLATFORM_API HWND GetFocus();
PLATFORM_API HWND GetActiveWindow();
PLATFORM_API HWND SetActiveWindow(HWND hwnd);
PLATFORM_API HWND GetLastActivePopup(HWND owner);
PLATFORM_API HWND SetCapture(HWND hwnd);
PLATFORM_API BOOL ReleaseCapture();
PLATFORM_API HWND GetCapture();
PLATFORM_API SHORT GetKeyState(int virtualKey);
PLATFORM_API SHORT GetAsyncKeyState(int virtualKey);

// Messages.
PLATFORM_API BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
PLATFORM_API BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The message has no window, so DispatchMessageW has nowhere to send it; the loop that retrieves
// it must handle it directly.
PLATFORM_API BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
PLATFORM_API BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// exitCode travels as the wParam of WM_QUIT.
PLATFORM_API void PostQuitMessage(int exitCode);
PLATFORM_API LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
PLATFORM_API LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
PLATFORM_API LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
// Blocks until a matching message arrives. Zero for both filterMin and filterMax takes every
// message, and a non-null hwnd narrows it to one window. Returns zero for WM_QUIT, so a loop of
// while (GetMessageW(...) > 0) ends on it.
PLATFORM_API BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
PLATFORM_API BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
PLATFORM_API BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
PLATFORM_API BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
PLATFORM_API BOOL WaitMessage();
// Waits until this thread's queue holds input of a kind in `wakeMask` (returns WAIT_OBJECT_0 +
// count) or `milliseconds` pass (WAIT_TIMEOUT). Input already waiting counts, looked at or not,
// so a loop that empties the queue and then waits never sleeps over a message. Waiting on
// handles as well is not supported: a non-zero count fails with ERROR_NOT_SUPPORTED.
PLATFORM_API DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                             DWORD wakeMask);
PLATFORM_API BOOL TranslateMessage(const MSG* msg);
PLATFORM_API LRESULT DispatchMessageW(const MSG* msg);
PLATFORM_API LRESULT DispatchMessageA(const MSG* msg);
// TRUE while the current procedure runs for a message sent from another thread, whose sender waits
// in SendMessage.
PLATFORM_API BOOL InSendMessage();
// High word: the kinds of message waiting now; low word: those that arrived since the last call.
PLATFORM_API DWORD GetQueueStatus(UINT flags);
PLATFORM_API DWORD GetMessageTime();

// Timers.
PLATFORM_API UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
// hwnd and id together name a timer, so the same id on two windows means two timers.
PLATFORM_API BOOL KillTimer(HWND hwnd, UINT_PTR id);

// Thread keyboard hooks.
PLATFORM_API HHOOK SetWindowsHookExW(int type, HOOKPROC proc, HINSTANCE module, DWORD threadId);
PLATFORM_API HHOOK SetWindowsHookExA(int type, HOOKPROC proc, HINSTANCE module, DWORD threadId);
PLATFORM_API BOOL UnhookWindowsHookEx(HHOOK hook);
// Passes code, wParam and lParam to the next hook in the chain; a procedure that returns this
// result unchanged leaves the decision to the later hooks.
PLATFORM_API LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

// Boxes and beeps.
PLATFORM_API int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
// Returns the IDOK to IDNO value of the button chosen.
PLATFORM_API int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
PLATFORM_API BOOL MessageBeep(UINT type);

// Dialogs (templates in dialog_template.h).
PLATFORM_API BOOL EndDialog(HWND dialog, INT_PTR result);
// Returns TRUE when it handled msg for the dialog; the loop then skips TranslateMessage and
// DispatchMessageW for that message.
PLATFORM_API BOOL IsDialogMessageW(HWND dialog, LPMSG msg);
PLATFORM_API LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Turns a rectangle in dialog units into pixels, using the dialog's font.
PLATFORM_API BOOL MapDialogRect(HWND dialog, LPRECT rect);
// The low word is the horizontal base unit and the high word the vertical one.
PLATFORM_API LONG GetDialogBaseUnits();
PLATFORM_API HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
PLATFORM_API HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// check takes BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
PLATFORM_API BOOL CheckDlgButton(HWND dialog, int id, UINT check);
PLATFORM_API UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks the check id and clears every other id from first to last, both ends included.
PLATFORM_API BOOL CheckRadioButton(HWND dialog, int first, int last, int check);

// Icons and cursors.
PLATFORM_API HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
PLATFORM_API HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
PLATFORM_API HCURSOR LoadCursorFromFileW(LPCWSTR file);
// Returns the previous cursor so that it can be put back.
PLATFORM_API HCURSOR SetCursor(HCURSOR cursor);
PLATFORM_API HCURSOR GetCursor();
PLATFORM_API BOOL DestroyIcon(HICON icon);

// Accelerators: tables from the resource tables (platform::RegisterAccelerators) or made here.
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10
// fVirt holds the F flags. With FVIRTKEY set, key is a virtual key; otherwise it is a character.
// {FVIRTKEY, VK_F5, 101} turns F5 pressed with no modifier into WM_COMMAND with wParam
// MAKEWPARAM(101, 1), which is 0x00010065; Ctrl+F5 doesn't match that entry.
struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};
using LPACCEL = ACCEL*;
// entries and count give the table's contents; DestroyAcceleratorTable releases it.
PLATFORM_API HACCEL CreateAcceleratorTableW(LPACCEL entries, int count);
PLATFORM_API BOOL DestroyAcceleratorTable(HACCEL table);
PLATFORM_API HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name);
// A key (or character) of the table, with exactly its Shift, Ctrl and Alt state, becomes
// WM_COMMAND (HIWORD 1) sent to the window; TRUE when it did.
PLATFORM_API int TranslateAcceleratorW(HWND hwnd, HACCEL table, LPMSG msg);

// The clipboard: one per process; CF_UNICODETEXT (and CF_TEXT as UTF-8) from GlobalAlloc blocks,
// which the clipboard owns once set.
#define CF_TEXT 1
#define CF_UNICODETEXT 13
PLATFORM_API BOOL OpenClipboard(HWND owner);
PLATFORM_API BOOL CloseClipboard();
PLATFORM_API BOOL EmptyClipboard();
// Called between OpenClipboard and CloseClipboard, usually after EmptyClipboard.
PLATFORM_API HANDLE SetClipboardData(UINT format, HANDLE data);
// The handle belongs to the clipboard, so copy what is needed before CloseClipboard.
PLATFORM_API HANDLE GetClipboardData(UINT format);
PLATFORM_API BOOL IsClipboardFormatAvailable(UINT format);

// Strings from the resource tables of resource.h.
PLATFORM_API int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size);
// size counts UTF-8 bytes here and WCHARs for LoadStringW; both return the count copied, without
// the terminator.
PLATFORM_API int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size);

}  // extern "C"

#ifdef UNICODE
// With UNICODE defined, each plain name maps to its W form and each struct name to its W struct.
#define CreateWindowEx CreateWindowExW
#define DefWindowProc DefWindowProcW
#define CallWindowProc CallWindowProcW
#define RegisterClassEx RegisterClassExW
#define RegisterClass RegisterClassW
#define SetWindowText SetWindowTextW
#define GetWindowText GetWindowTextW
#define GetWindowTextLength GetWindowTextLengthW
#define SetDlgItemText SetDlgItemTextW
#define GetDlgItemText GetDlgItemTextW
#define PostMessage PostMessageW
#define PostThreadMessage PostThreadMessageW
#define SendMessage SendMessageW
#define SendDlgItemMessage SendDlgItemMessageW
#define GetMessage GetMessageW
#define PeekMessage PeekMessageW
#define DispatchMessage DispatchMessageW
#define SetWindowsHookEx SetWindowsHookExW
#define MessageBox MessageBoxW
#define IsDialogMessage IsDialogMessageW
#define DefDlgProc DefDlgProcW
#define LoadIcon LoadIconW
#define LoadCursor LoadCursorW
#define LoadCursorFromFile LoadCursorFromFileW
#define LoadString LoadStringW
#define LoadAccelerators LoadAcceleratorsW
#define TranslateAccelerator TranslateAcceleratorW
#define CreateAcceleratorTable CreateAcceleratorTableW
#define GetWindowLongPtr GetWindowLongPtrW
#define SetWindowLongPtr SetWindowLongPtrW
#define GetWindowLong GetWindowLongW
#define SetWindowLong SetWindowLongW
#define SystemParametersInfo SystemParametersInfoW
#define WNDCLASSEX WNDCLASSEXW
#define WNDCLASS WNDCLASSW
#define CREATESTRUCT CREATESTRUCTW
#else
// Without UNICODE, names that have both forms map to A. CallWindowProc, SendDlgItemMessage,
// IsDialogMessage, DefDlgProc, the accelerator and window-long names, and SystemParametersInfo map
// to W in both builds, so their string parameters, where they have any, stay UTF-16.
#define CreateWindowEx CreateWindowExA
#define DefWindowProc DefWindowProcA
#define CallWindowProc CallWindowProcW
#define SetWindowText SetWindowTextA
#define GetWindowText GetWindowTextA
#define GetWindowTextLength GetWindowTextLengthA
#define SetDlgItemText SetDlgItemTextA
#define GetDlgItemText GetDlgItemTextA
#define PostMessage PostMessageA
#define PostThreadMessage PostThreadMessageA
#define SendMessage SendMessageA
#define SendDlgItemMessage SendDlgItemMessageW
#define GetMessage GetMessageA
#define PeekMessage PeekMessageA
#define DispatchMessage DispatchMessageA
#define SetWindowsHookEx SetWindowsHookExA
#define MessageBox MessageBoxA
#define IsDialogMessage IsDialogMessageW
#define DefDlgProc DefDlgProcW
#define LoadString LoadStringA
#define LoadAccelerators LoadAcceleratorsW
#define TranslateAccelerator TranslateAcceleratorW
#define CreateAcceleratorTable CreateAcceleratorTableW
#define GetWindowLongPtr GetWindowLongPtrW
#define SetWindowLongPtr SetWindowLongPtrW
#define GetWindowLong GetWindowLongW
#define SetWindowLong SetWindowLongW
#define SystemParametersInfo SystemParametersInfoW
#endif

// Predefined control classes (the same names as the platform's).
#define WC_BUTTONW u"Button"
#define WC_EDITW u"Edit"
#define WC_STATICW u"Static"
#define WC_COMBOBOXW u"ComboBox"
#define WC_LISTBOXW u"ListBox"
#define WC_DIALOGW u"#32770"

#include "winuser_scroll.h"
#include "winuser_window.h"
