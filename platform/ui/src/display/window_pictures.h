#pragma once
// The pictures of the top-level windows on their way to the display: the mailbox of each window
// (made by whichever side needs it first: a window's thread may paint its window before the
// display thread has a real window for it), and the painting of a picture on a window's thread.
#include <functional>
#include <memory>

#include "picture_mailbox.h"
#include "windows.h"

namespace platform::ui {

// Window's thread: paints what is invalid in the top-level window `top`, and its frame, and copies
// the picture out.
WindowPicture PaintPicture(HWND top);

// The mailbox of the top-level window `top`, made when it has none; none while no display takes
// pictures.
std::shared_ptr<PictureMailbox> MailboxOf(HWND top);
// Display thread: whether pictures are taken from now on. Closed, every mailbox is dropped.
void TakePictures(bool take);
// Display thread: drops the mailboxes of the windows `keep` does not keep (asked under the
// mailboxes' lock, so no picture is handed to one meanwhile).
void DropMailboxes(const std::function<bool(HWND)>& keep);

// Wakes the display thread to show what was handed to it.
void WakeDisplay();

}  // namespace platform::ui
