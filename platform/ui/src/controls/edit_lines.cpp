/*
 * Lays out multi-line edit text as EditLine pieces. LayoutEditLines cuts at each LF, leaves a CR
 * just before it out of the shown length, and passes each hard line to WrapLine, which splits it
 * further by measured pixel width.
 */
#include "edit_lines.h"

namespace platform::ui {
namespace {

// Splits one hard line (no breaks inside) into wrapped pieces.
void WrapLine(std::u16string_view text, std::size_t start, std::size_t end, int wrapWidth,
              const std::function<int(std::u16string_view)>& width, std::vector<EditLine>& out) {
    while (true) {
        std::u16string_view rest = text.substr(start, end - start);
        if (wrapWidth <= 0 || rest.empty() || width(rest) <= wrapWidth) {
            out.push_back({start, end - start});
            return;
        }
        // The longest prefix that fits, then back to the last space inside it.
        std::size_t fit = 1;
        while (fit < rest.size() && width(rest.substr(0, fit + 1)) <= wrapWidth) ++fit;
        // fit starts at 1, so a piece always holds at least one character, even one wider than
        // wrapWidth. Example at 1 px per character, wrapWidth 3, rest "ab cd": fit reaches 3, the
        // last space in "ab c" is at 2, and cut becomes 3, giving "ab " then "cd".
        std::size_t cut = fit;
        std::size_t space = rest.substr(0, fit + 1).find_last_of(u' ');
        if (space != std::u16string_view::npos && space > 0) cut = space + 1;
        while (cut < rest.size() && rest[cut] == u' ') ++cut;  // spaces stay on the line they end
        out.push_back({start, cut});
        start += cut;
        if (start >= end) return;
    }
}

}  // namespace

std::vector<EditLine> LayoutEditLines(std::u16string_view text, int wrapWidth,
                                      const std::function<int(std::u16string_view)>& width) {
    std::vector<EditLine> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t lf = text.find(u'\n', start);
        std::size_t end = lf == std::u16string_view::npos ? text.size() : lf;
        std::size_t shownEnd = (end > start && text[end - 1] == u'\r') ? end - 1 : end;
        WrapLine(text, start, shownEnd, wrapWidth, width, lines);
        // A text ending in LF gets a final empty line, and empty text gets one line of length 0.
        if (lf == std::u16string_view::npos) break;
        start = lf + 1;
    }
    return lines;
}

std::size_t LineOfChar(const std::vector<EditLine>& lines, std::size_t index) {
    for (std::size_t i = lines.size(); i-- > 1;)
        if (index >= lines[i].start) return i;
    return 0;
}

}  // namespace platform::ui
