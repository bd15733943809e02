#pragma once
// Menus (the system menu above all), icons, monitors and window placement. Included by
// winuser.h; not meant to be included alone.
//
// Rules this layer fixes once:
// - A window with WS_SYSMENU has a system menu: Restore, Move, Size, Minimize, Maximize, a
//   separator and Close, with the SC_* ids. Size is there only with WS_THICKFRAME; Restore,
//   Minimize and Maximize only with a minimize or maximize box. Their states follow the window
//   (Restore only when minimised or maximised, ...) each time the menu is asked for or opened;
//   items a program adds keep the states it gives them.
// - Choosing an item sends WM_SYSCOMMAND with its id to the window. Alt+Space, or a click of the
//   caption's left edge, draws the system menu in a popup under that edge: Up/Down move through
//   the enabled items, Enter chooses, a mnemonic letter chooses its item, releasing the mouse on
//   an item chooses it, Escape or a press outside closes the menu.
// - Icons come from the resource tables (icon_resource.h) as ARGB pictures in one or more sizes;
//   LoadIcon answers the same shared icon each time (DestroyIcon leaves shared icons alone),
//   LoadImage(IMAGE_ICON) without LR_SHARED a new one the caller destroys.
// - Monitors are the display's when the display driver runs, else one virtual primary monitor
//   of 1920 x 1080 whose bottom 40 pixels are not work area (platform::SetVirtualScreen changes
//   it). Window placement positions are workspace coordinates: screen coordinates less the
//   primary work area's top-left corner.

#include <string>
#include <vector>

#ifndef ERROR_INVALID_MENU_HANDLE
#define ERROR_INVALID_MENU_HANDLE 1401L
#endif
#ifndef ERROR_MENU_ITEM_NOT_FOUND
#define ERROR_MENU_ITEM_NOT_FOUND 1456L
#endif
#ifndef ERROR_INVALID_MONITOR_HANDLE
#define ERROR_INVALID_MONITOR_HANDLE 1461L
#endif

// ---- Menus ----------------------------------------------------------------------------------------
#define MF_INSERT 0x00000000u
#define MF_CHANGE 0x00000080u
#define MF_APPEND 0x00000100u
#define MF_DELETE 0x00000200u
#define MF_REMOVE 0x00001000u
#define MF_BYCOMMAND 0x00000000u
#define MF_BYPOSITION 0x00000400u
#define MF_SEPARATOR 0x00000800u
#define MF_ENABLED 0x00000000u
#define MF_GRAYED 0x00000001u
#define MF_DISABLED 0x00000002u
#define MF_UNCHECKED 0x00000000u
#define MF_CHECKED 0x00000008u
#define MF_STRING 0x00000000u
#define MF_POPUP 0x00000010u
#define MF_HILITE 0x00000080u
#define MF_DEFAULT 0x00001000u

#define SC_MOVE 0xF010
#define SC_MOUSEMENU 0xF090
#define SC_KEYMENU 0xF100

#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117

// ---- Icons ----------------------------------------------------------------------------------------
#define ICON_SMALL2 2
#define DI_MASK 0x0001u
#define DI_IMAGE 0x0002u
#define DI_NORMAL 0x0003u
#define DI_COMPAT 0x0004u
#define DI_DEFAULTSIZE 0x0008u

// ---- Monitors -------------------------------------------------------------------------------------
#define MONITOR_DEFAULTTONULL 0x00000000u
#define MONITOR_DEFAULTTOPRIMARY 0x00000001u
#define MONITOR_DEFAULTTONEAREST 0x00000002u
#define MONITORINFOF_PRIMARY 0x00000001u
#define CCHDEVICENAME 32
#define SM_XVIRTUALSCREEN 76
#define SM_YVIRTUALSCREEN 77
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CMONITORS 80

struct MONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};
using LPMONITORINFO = MONITORINFO*;
struct MONITORINFOEXW : MONITORINFO {
    WCHAR szDevice[CCHDEVICENAME];
};
using MONITORENUMPROC = BOOL (*)(HMONITOR, HDC, LPRECT, LPARAM);

// ---- Placement ------------------------------------------------------------------------------------
#define WPF_SETMINPOSITION 0x0001u
#define WPF_RESTORETOMAXIMIZED 0x0002u
#define WPF_ASYNCWINDOWPLACEMENT 0x0004u

extern "C" {

// Menus.
PLATFORM_API HMENU GetSystemMenu(HWND hwnd, BOOL revert);
PLATFORM_API HMENU CreateMenu();
PLATFORM_API HMENU CreatePopupMenu();
PLATFORM_API BOOL DestroyMenu(HMENU menu);
PLATFORM_API BOOL IsMenu(HMENU menu);
PLATFORM_API BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCWSTR text);
PLATFORM_API BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
PLATFORM_API BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text);
PLATFORM_API BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
PLATFORM_API BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
PLATFORM_API int GetMenuItemCount(HMENU menu);
PLATFORM_API UINT GetMenuItemID(HMENU menu, int position);
PLATFORM_API HMENU GetSubMenu(HMENU menu, int position);
PLATFORM_API int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int size, UINT flags);
PLATFORM_API int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
PLATFORM_API BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
PLATFORM_API DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
PLATFORM_API UINT GetMenuState(HMENU menu, UINT item, UINT flags);

// Icons.
PLATFORM_API HICON LoadIconA(HINSTANCE instance, LPCSTR name);
PLATFORM_API HICON CopyIcon(HICON icon);
PLATFORM_API BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker,
                             UINT flags);

// Monitors.
PLATFORM_API HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
PLATFORM_API HMONITOR MonitorFromPoint(POINT point, DWORD flags);
PLATFORM_API HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags);
PLATFORM_API BOOL GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info);
PLATFORM_API BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info);
PLATFORM_API BOOL EnumDisplayMonitors(HDC dc, LPCRECT clip, MONITORENUMPROC proc, LPARAM data);

}  // extern "C"

#ifdef UNICODE
#define AppendMenu AppendMenuW
#define GetMenuString GetMenuStringW
#define GetMonitorInfo GetMonitorInfoW
#define MONITORINFOEX MONITORINFOEXW
#else
#define AppendMenu AppendMenuA
#define GetMenuString GetMenuStringA
#define GetMonitorInfo GetMonitorInfoA
#define LoadIcon LoadIconA
#endif
#define InsertMenu InsertMenuW

namespace platform {

// One monitor as the layer sees it, in screen coordinates.
struct MonitorArea {
    RECT monitor;
    RECT work;
};

// Replaces the virtual screen used without a display (tests): the first monitor is the primary.
// An empty list restores the default 1920 x 1080 monitor.
PLATFORM_API void SetVirtualScreen(std::vector<MonitorArea> monitors);
// What the display driver found: the real displays, the primary first; empty when it stops.
PLATFORM_API void SetDisplayMonitors(std::vector<MonitorArea> monitors);

// Chooses an item of the window's system menu as a person would: false (and nothing sent) when
// the window has no system menu, the menu has no such item or the item is greyed or disabled;
// otherwise WM_SYSCOMMAND with the id is sent to the window and the result is true.
PLATFORM_API bool ChooseSystemMenuItem(HWND hwnd, UINT id);
// True while the keyboard has the window's system menu open (Alt+Space); the item it would
// choose on Enter is `*highlighted` (0 for none).
PLATFORM_API bool SystemMenuOpen(HWND hwnd, UINT* highlighted = nullptr);

}  // namespace platform
