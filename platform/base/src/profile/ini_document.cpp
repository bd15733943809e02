/*
 * Holds an INI file as a list of lines, each classified as a section header, a key=value entry or
 * other text, so an edit rewrites only the lines it touches. Parse builds the lines. Serialize
 * writes each line's text back, followed by the line ending found on the first line. Every lookup
 * and edit recomputes Owners, the header each line falls under, and matches section and key names
 * ignoring case. A section may appear more than once: Value and Set's replacement take the first
 * matching entry in any occurrence, Set's insertion uses the first occurrence, and Keys and the
 * deletes cover all occurrences.
 */
#include "ini_document.h"

#include <set>

#include "../registry/case_fold.h"

namespace platform::profile {
namespace {

// Also serves in Owners as the mark for a line that comes before any header.
constexpr std::size_t npos = std::string::npos;

bool SameName(std::string_view a, std::string_view b) { return names::EqualsIgnoringCase(a, b); }

// CR and LF become spaces, so a section, key or value that is written cannot split into extra
// lines when serialized.
std::string OneLine(std::string_view text) {
    std::string out(text);
    for (auto& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

}  // namespace

// Only ASCII whitespace at the two ends is removed; an all-blank input gives an empty view. The
// result points into the argument, so the argument must outlive it.
std::string_view Trim(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// A line whose first non-blank character is '[' is a header; a line holding '=' that does not
// start with ';' is an entry; anything else keeps Line's default kind.
IniDocument::Line IniDocument::Classify(std::string text) {
    Line line;
    auto trimmed = Trim(text);
    if (!trimmed.empty() && trimmed.front() == '[') {
        // A header cut short ("[name" with no "]") still names its section.
        auto body = trimmed.substr(1);
        // Text after ']' is ignored, so "[a] x" names section "a".
        auto close = body.find(']');
        line.kind = Kind::Section;
        line.name = std::string(Trim(body.substr(0, close)));
    } else if (!trimmed.empty() && trimmed.front() != ';') {
        // Only the first '=' splits the line, so "a=b=c" has key "a". A line that is just "=" is
        // an entry with an empty name.
        auto equals = trimmed.find('=');
        if (equals != npos) {
            line.kind = Kind::Entry;
            line.name = std::string(Trim(trimmed.substr(0, equals)));
        }
    }
    // The whole text, leading blanks included, is kept for Serialize to write back unchanged.
    line.text = std::move(text);
    return line;
}

IniDocument IniDocument::Parse(std::string_view text) {
    IniDocument doc;
    // The BOM is remembered and stripped; left in place, it would make the first header fail the
    // '[' test.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        doc.bom_ = true;
        text.remove_prefix(3);
    }
    std::size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        auto line = text.substr(start, end == npos ? npos : end - start);
        bool crlf = !line.empty() && line.back() == '\r';
        if (crlf) line.remove_suffix(1);
        // The ending is taken from the first line only, and only when that line ends in '\n'. A
        // one-line text with no line ending keeps newline_'s initial value.
        if (first && end != npos) doc.newline_ = crlf ? "\r\n" : "\n";
        first = false;
        doc.lines_.push_back(Classify(std::string(line)));
        // A last line without '\n' still becomes a line. A text ending in '\n' gains no empty
        // line, since the loop stops once start reaches the end.
        if (end == npos) break;
        start = end + 1;
    }
    return doc;
}

// Every line, the last included, is followed by newline_, so "a\nb" comes back as "a\nb\n".
std::string IniDocument::Serialize() const {
    std::string out = bom_ ? "\xEF\xBB\xBF" : "";
    for (const auto& line : lines_) {
        out += line.text;
        out += newline_;
    }
    return out;
}

std::vector<std::size_t> IniDocument::Owners() const {
    // Each line gets the index of the nearest header at or above it, or npos before the first
    // header; a header owns itself.
    std::vector<std::size_t> owners(lines_.size(), npos);
    std::size_t current = npos;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Section) current = i;
        owners[i] = current;
    }
    return owners;
}

bool IniDocument::InSection(std::size_t line, std::string_view section, const std::vector<std::size_t>& owners) const {
    auto owner = owners[line];
    // The owner != line test keeps a header from counting as part of its own section.
    return owner != npos && owner != line && SameName(lines_[owner].name, section);
}

std::optional<std::string> IniDocument::Value(std::string_view section, std::string_view key) const {
    section = Trim(section);
    key = Trim(key);
    auto owners = Owners();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto& line = lines_[i];
        if (line.kind != Kind::Entry || !SameName(line.name, key) || !InSection(i, section, owners)) continue;
        // The value is everything after the first '=', trimmed. One matching pair of surrounding
        // quotes is removed, so k = "a b" gives a b, while "a' is kept as it is.
        auto value = Trim(std::string_view(line.text).substr(line.text.find('=') + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return std::nullopt;
}

std::vector<std::string> IniDocument::Sections() const {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const auto& line : lines_)
        if (line.kind == Kind::Section && seen.insert(names::FoldCaseUtf8(line.name)).second) out.push_back(line.name);
    return out;
}

std::optional<std::vector<std::string>> IniDocument::Keys(std::string_view section) const {
    section = Trim(section);
    auto owners = Owners();
    bool found = false;
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto& line = lines_[i];
        if (line.kind == Kind::Section && SameName(line.name, section)) found = true;
        if (line.kind == Kind::Entry && InSection(i, section, owners) && seen.insert(names::FoldCaseUtf8(line.name)).second)
            out.push_back(line.name);
    }
    // The answer is nullopt only when no header matches; a section with no entries gives an empty
    // list.
    if (!found) return std::nullopt;
    return out;
}

bool IniDocument::Set(std::string_view sectionArg, std::string_view keyArg, std::string_view valueArg) {
    auto section = OneLine(Trim(sectionArg));
    auto key = OneLine(Trim(keyArg));
    auto value = OneLine(valueArg);
    auto owners = Owners();
    // Replace the key's first line, keeping its spelling of the name.
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        auto& line = lines_[i];
        if (line.kind != Kind::Entry || !SameName(line.name, key) || !InSection(i, section, owners)) continue;
        // The rewritten line loses the old spacing and quotes: " k = v " set to "w" becomes "k=w".
        // A value that is the same but spaced differently still counts as a change.
        auto text = line.name + "=" + value;
        if (text == line.text) return false;
        line = Classify(std::move(text));
        return true;
    }
    // Add it after the last non-blank line of the section's first occurrence.
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind != Kind::Section || !SameName(lines_[i].name, section)) continue;
        std::size_t after = i;
        for (std::size_t j = i + 1; j < lines_.size() && lines_[j].kind != Kind::Section; ++j)
            if (!Trim(lines_[j].text).empty()) after = j;
        // Blank lines at the section's end stay after the new entry. For example, with "[s]",
        // "a=1", "" and "[t]", the entry goes in right after "a=1".
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(after + 1), Classify(key + "=" + value));
        return true;
    }
    // When no header matches, a new section is added at the end of the file.
    lines_.push_back(Classify("[" + section + "]"));
    lines_.push_back(Classify(key + "=" + value));
    return true;
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
    section = Trim(section);
    key = Trim(key);
    auto owners = Owners();
    std::vector<bool> drop(lines_.size());
    for (std::size_t i = 0; i < lines_.size(); ++i)
        drop[i] = lines_[i].kind == Kind::Entry && SameName(lines_[i].name, key) && InSection(i, section, owners);
    return Remove(drop);
}

bool IniDocument::DeleteSection(std::string_view section) {
    section = Trim(section);
    auto owners = Owners();
    std::vector<bool> drop(lines_.size());
    for (std::size_t i = 0; i < lines_.size(); ++i)
        drop[i] = owners[i] != npos && SameName(lines_[owners[i]].name, section);
    return Remove(drop);
}

// drop holds one flag per line. The answer is true only when at least one line was removed.
bool IniDocument::Remove(const std::vector<bool>& drop) {
    std::vector<Line> kept;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (!drop[i]) kept.push_back(std::move(lines_[i]));
    bool changed = kept.size() != lines_.size();
    lines_ = std::move(kept);
    return changed;
}

}  // namespace platform::profile
