#pragma once
// How a multi-line edit splits its text into lines.
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace platform::ui {

struct EditLine {
    std::size_t start = 0;   // first character
    std::size_t length = 0;  // characters shown, without the line break
};

// Breaks at CR LF (or a lone LF); with `wrapWidth` > 0 also wraps words that would pass that many
// pixels, keeping the spaces at the end of the line they follow and splitting a word only when it
// is wider than a whole line. `width` measures a run of text in pixels. Always at least one line.
std::vector<EditLine> LayoutEditLines(std::u16string_view text, int wrapWidth,
                                      const std::function<int(std::u16string_view)>& width);

// The line holding character `index` (a caret at a line's end belongs to that line).
std::size_t LineOfChar(const std::vector<EditLine>& lines, std::size_t index);

}  // namespace platform::ui
