#pragma once
// An INI file held as its lines, so a rewrite changes only the lines an edit touches: comments,
// blank lines, lines without "=", a "[section" without "]" and anything else stay as they were.
// Names compare case-insensitively after trimming blanks; values read trimmed, without one pair
// of enclosing quotes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::profile {

class IniDocument {
public:
    static IniDocument Parse(std::string_view text);
    std::string Serialize() const;

    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    // Distinct section names in file order.
    std::vector<std::string> Sections() const;
    // Distinct key names of a section in file order; nullopt when the section is absent.
    std::optional<std::vector<std::string>> Keys(std::string_view section) const;

    // Each returns whether the document changed. Set replaces CR and LF in its arguments by
    // blanks, so a value can never add lines.
    bool Set(std::string_view section, std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view section, std::string_view key);
    bool DeleteSection(std::string_view section);

private:
    enum class Kind { Section, Entry, Other };
    struct Line {
        std::string text;
        Kind kind = Kind::Other;
        std::string name;  // trimmed section or key name
    };
    static Line Classify(std::string text);
    // Index of the section header a line belongs to, or npos before the first header.
    std::vector<std::size_t> Owners() const;
    bool InSection(std::size_t line, std::string_view section, const std::vector<std::size_t>& owners) const;
    bool Remove(const std::vector<bool>& drop);

    std::vector<Line> lines_;
    std::string newline_ = "\n";
    bool bom_ = false;
};

// Blanks trimmed at both ends (space, tab, and the other ASCII white space).
std::string_view Trim(std::string_view text);

}  // namespace platform::profile
