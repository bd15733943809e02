/*
 * Reads the whole text of a window into a UTF-16 string.
 */
#include "NoteText.h"

#include "winuser.h"

namespace spotchooser {

std::u16string WindowText(HWND hwnd) {
    int length = GetWindowTextLengthW(hwnd);
    if (length <= 0) return {};
    // One extra slot holds the terminator; the result is cut to the count actually copied, which
    // may be less if the text shrank.
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    int got = GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(got < 0 ? 0 : got));
    return text;
}

}  // namespace spotchooser
