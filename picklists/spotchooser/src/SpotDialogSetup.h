#pragma once
// Setup steps both spot dialogs take alike when they open: the title edits and their captions,
// the Music caption from the service, the bold titling-state label, the playback hook, and the
// place where the previous dialog closed.
#include <memory>
#include <string>

#include "WebServiceProxy.h"
#include "picklists/common/PickListKeyboardHook.h"
#include "winuser.h"

namespace spotchooser {

// Limits the account, parent and class edits and puts the captions on their labels.
void SetUpTitleEdits(HWND dialog, const LONG limits[3], const std::u16string captions[3]);

// "spot_picklist_music_button_name", when set, captions the Music button; a failed read keeps
// "&Music".
void ApplyMusicCaption(HWND dialog, WebServiceProxy& service);

// Gives the control a bold copy of the dialog's font; the caller deletes the font it returns.
HFONT SetBoldFont(HWND dialog, int control);

// The playback keys go to the dialog's owner while the dialog is open; the hook watches the
// look-for, account, parent and class edits.
std::unique_ptr<picklists::PickListKeyboardHook> InstallPlaybackHook(HWND dialog);

// Moves the dialog to the handed rectangle's top-left corner, keeping its size; an empty
// rectangle (equal left and right or equal top and bottom) leaves it where it is.
void MoveToPreviousPlace(HWND dialog, const LONG rect[4]);

}  // namespace spotchooser
