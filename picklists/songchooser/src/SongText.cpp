/*
 * Implements the song dialogs' text helpers: escaping for LIKE patterns, padding captions,
 * normalising typed names, and counting and comparing in the UTF-16 units the edits use. A private
 * ReplaceAll does the substitutions for both the escaping and the blank collapsing.
 */
#include "SongText.h"

#include "picklists/common/DialogText.h"
#include "utf.h"

namespace songchooser {
namespace {

// Builds a new string from left to right. The search resumes just past each match, so inserted
// replacement text is never searched again.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0;;) {
        std::size_t found = text.find(what, at);
        if (found == std::string::npos) {
            out.append(text, at, std::string::npos);
            break;
        }
        out.append(text, at, found - at);
        out += with;
        at = found + what.size();
    }
    text = std::move(out);
}

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

std::string MakeLikePattern(const std::string& text, bool leading, bool trailing) {
    std::string pattern = text;
    // "[" is escaped first; otherwise the brackets added by "[%]", "[-]" and "[_]" would be
    // escaped a second time. For example, "50%" becomes "50[%]", and with leading set it becomes
    // "%50[%]%".
    ReplaceAll(pattern, "[", "[[]");
    ReplaceAll(pattern, "%", "[%]");
    ReplaceAll(pattern, "-", "[-]");
    ReplaceAll(pattern, "_", "[_]");
    if (leading) pattern = "%" + pattern;
    // With trailing alone, "abc" becomes "abc%".
    if (leading || trailing) pattern += "%";
    return pattern;
}

std::string PadCaption(const std::string& caption) {
    std::string padded = caption;
    const int count = CharacterCount(caption);
    // The count is in UTF-16 units, as the list shows them. A caption of 70 units gets 5 blanks.
    if (count < 75) padded.append(static_cast<std::size_t>(75 - count), ' ');
    return padded;
}

std::string NormalizeName(const std::string& name) {
    std::size_t end = name.size();
    while (end > 0 && IsWhite(name[end - 1])) --end;
    std::size_t begin = 0;
    while (begin < end && IsWhite(name[begin])) ++begin;
    std::string text = name.substr(begin, end - begin);
    // One pass only halves a run of blanks, so the passes repeat until nothing changes: "a    b"
    // becomes "a  b", then "a b".
    for (std::string before; before != text;) {
        before = text;
        ReplaceAll(text, "  ", " ");
    }
    return text;
}

bool HasNonTypicalFirstChar(const std::string& name) {
    // Only the first byte is tested, so a multi-byte first character never matches.
    return !name.empty() && std::string_view("./\\?*0").find(name[0]) != std::string_view::npos;
}

std::string VersionText(const std::string& exactArtist, const std::string& exactTitle, const std::string& edition) {
    // An empty edition still gives "artist - title - ".
    if (exactArtist.empty() || exactTitle.empty()) return {};
    return exactArtist + " - " + exactTitle + " - " + edition;
}

// A character outside the BMP counts as two units.
int CharacterCount(const std::string& text) { return static_cast<int>(platform::Utf8ToUtf16(text).size()); }

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    return picklists::StartsWithIgnoringCase(platform::Utf8ToUtf16(text), platform::Utf8ToUtf16(prefix));
}

}  // namespace songchooser
