#pragma once
// Dialog templates and string tables declared in C++ from a program's resource tables, and the
// dialog calls that use them. A module registers its resources once (at load, through a static
// ResourceRegistration); lookups by instance fall back to every registered module, so
// LoadString and dialog ids reach all resource modules of a deliverable.
//
// Layout: dialog units become pixels through the template font's base units, as on the
// platform: x * averageCharWidth / 4 and y * characterHeight / 8 (the average width of the 52
// Latin letters, halved and rounded as the platform rounds it). A template's size is its client
// area; the frame is added around it. A template without DS_SETFONT uses the 8-point dialog font.

#include <initializer_list>
#include <string>
#include <vector>

#include "winuser.h"

namespace platform {

struct DialogItemTemplate {
    int id;
    std::u16string className;  // "Button", "Edit", "Static", "ComboBox" or a registered class
    std::u16string text;
    DWORD style;  // WS_CHILD is implied; WS_VISIBLE as given
    DWORD exStyle;
    short x, y, cx, cy;
};

// An item whose class is a class id in braces ("{050B79ED-...}"), as resource scripts name an
// ActiveX control, is left out by the dialog manager: the MFC-shaped CDialog creates and hosts it
// at WM_INITDIALOG, before OnInitDialog.
inline bool IsActiveXControlItem(const DialogItemTemplate& item) {
    return item.className.size() == 38 && item.className.front() == u'{' && item.className.back() == u'}';
}

struct DialogTemplate {
    std::u16string caption;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
    std::u16string fontFace;
    WORD pointSize;
    std::vector<DialogItemTemplate> items;
};

PLATFORM_API void RegisterDialogTemplate(HINSTANCE module, int id, DialogTemplate dialog);
PLATFORM_API const DialogTemplate* FindDialogTemplate(HINSTANCE module, LPCWSTR name);
PLATFORM_API void RegisterString(HINSTANCE module, UINT id, std::u16string text);
PLATFORM_API void RegisterIcon(HINSTANCE module, int id);
PLATFORM_API void RegisterAccelerators(HINSTANCE module, int id, std::vector<ACCEL> table);

// Registers resources when the module loads: `static platform::ResourceRegistration r([] {...});`
struct ResourceRegistration {
    template <class F>
    explicit ResourceRegistration(F&& registerAll) {
        registerAll();
    }
};

}  // namespace platform

extern "C" {
PLATFORM_API INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM param);
PLATFORM_API HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM param);
}

// Templates given directly (C++ only).
PLATFORM_API INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const platform::DialogTemplate* dialog, HWND owner,
                                             DLGPROC proc, LPARAM param);
PLATFORM_API HWND CreateDialogIndirectParamW(HINSTANCE instance, const platform::DialogTemplate* dialog, HWND owner,
                                             DLGPROC proc, LPARAM param);

#define DialogBoxParam DialogBoxParamW
#define CreateDialogParam CreateDialogParamW
#define DialogBox(i, n, o, p) DialogBoxParamW(i, n, o, p, 0)
#define CreateDialog(i, n, o, p) CreateDialogParamW(i, n, o, p, 0)
