#pragma once
// Texts the pick-list dialogs of both plug-ins show alike: the playback labels, notes in a
// multi-line edit, the case-blind prefix test of their type-ahead and a control's whole text.
#include <string>

#include "oleauto.h"
#include "winuser.h"

namespace picklists {

// "%M:%S" of the span (whole hours dropped), "-" before the element (region -1, the span
// negated), "+" after it (1), the plain span inside it (0); other regions empty.
std::u16string ElementTimeLabel(LONG region, DATE elementTime);
// The time of day of a date in the user's locale; "Invalid DateTime" for an invalid date.
std::u16string BroadcastTimeLabel(DATE broadcastTime);

// Every bare line feed becomes CR LF, as multi-line edits want; one already preceded by CR
// stays, so a note that went through an edit once gains no carriage return when shown again.
std::u16string NoteForEdit(const std::u16string& note);

// The whole text of a window.
std::u16string WindowText(HWND window);

// Whether upper(prefix) is the start of upper(text).
bool StartsWithIgnoringCase(const std::u16string& text, const std::u16string& prefix);

}  // namespace picklists
