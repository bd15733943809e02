/*
 * Exports both common-control initialisers; each registers the built-in window classes, and the Ex
 * form first checks its structure's size.
 */
#include "../core/window.h"
#include "commctrl.h"

extern "C" {

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
    platform::ui::RegisterBuiltInClasses();
    return TRUE;
}

void InitCommonControls() { platform::ui::RegisterBuiltInClasses(); }

}  // extern "C"
