#pragma once
// The pick-list dialogs' thread keyboard hook: while a dialog is open the playback keys go to the
// host window as WM_APP messages instead of to the dialog, every key is reported to the host (its
// inactivity timer), Ctrl+C copies only from a watched edit with a selection, and a Backspace or
// Delete is remembered so that the dialog's change handler can skip completion.
//
// The state is process-wide: the dialogs that install it are modal, so one hook acts at a time. A
// dialog opened over another one acts with its own state until it closes; the older dialog's then
// acts again. A dialog deletes the object it holds before it makes a new one.
#include <initializer_list>

#include "windows.h"
#include "winuser.h"

namespace picklists {

// Messages posted to the host window.
inline constexpr UINT kHookPlayPause = WM_APP + 6;
inline constexpr UINT kHookStop = WM_APP + 7;
inline constexpr UINT kHookSkipSeconds = WM_APP + 8;  // wParam: signed seconds
inline constexpr UINT kHookToStart = WM_APP + 9;
inline constexpr UINT kHookToEnd = WM_APP + 10;
inline constexpr UINT kHookDeleteKey = WM_APP + 11;
inline constexpr UINT kHookVolumeUp = WM_APP + 12;
inline constexpr UINT kHookCtrlHome = WM_APP + 13;
inline constexpr UINT kHookCtrlEnd = WM_APP + 14;
inline constexpr UINT kHookVolumeDown = WM_APP + 15;
inline constexpr UINT kHookCtrlPlus = WM_APP + 16;
inline constexpr UINT kHookCtrlMinus = WM_APP + 17;
inline constexpr UINT kHookKeystroke = WM_APP + 18;
inline constexpr UINT kHookCopy = WM_APP + 19;

class PickListKeyboardHook {
public:
    // Installs the hook for the current thread. Ctrl+C is the hook's only while the keyboard is
    // in `dialog` (null: wherever it is); up to four watched edits, a missing one null.
    PickListKeyboardHook(HWND target, HWND dialog, std::initializer_list<HWND> watchedEdits);
    ~PickListKeyboardHook();
    PickListKeyboardHook(const PickListKeyboardHook&) = delete;
    PickListKeyboardHook& operator=(const PickListKeyboardHook&) = delete;

    bool Installed() const { return m_handle != nullptr; }

    // Whether a Backspace or Delete went down since the last read; clears the mark.
    static bool ReadAndClearEdited();
    // True while any hook object is installed (tests check that none is left behind).
    static bool AnyInstalled();

private:
    HHOOK m_handle = nullptr;
};

}  // namespace picklists
