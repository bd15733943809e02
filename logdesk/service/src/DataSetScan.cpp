/*
 * Walks a data-set result's text once with a cursor and stops at the first malformed piece. Run
 * sends each position either to Text or to Markup. A stack of OpenElement records nesting, and
 * Open gives each new element a role from its parent's role. A row is appended when its start tag
 * is met and a column when its tag is met inside a row. A column takes its value from the first
 * text or CDATA that comes before any other node, and Run succeeds only if every element was
 * closed.
 */
#include "DataSetScan.h"

#include <cstdint>
#include <string>

namespace logdesk::service {
namespace {

// What an element is to the reading: the document element, the data set (its first child
// element), a row (any child element of the data set), a column (any child element of a row).
enum class Role { Document, Root, DataSet, Row, Column, Other };

// One entry of the open-element stack. The name is a view into the scanned text, so it stays valid
// only while that text lives.
struct OpenElement {
    std::string_view name;
    Role role;
    // This flag is used only on the root, so that just its first child element becomes the data
    // set.
    bool childElementSeen = false;
    bool valueDecided = false;  // a column: its first node other than a comment was met
};

// Only the four XML whitespace characters count here, a narrower set than DecimalLong skips.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Empty text counts as blank.
bool IsBlank(std::string_view text) {
    for (char c : text)
        if (!IsBlank(c)) return false;
    return true;
}

bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Bytes from 0x80 up are accepted whole, so UTF-8 names pass without being decoded.
bool IsNameStart(unsigned char c) { return IsLetter(c) || c == '_' || c == ':' || c >= 0x80; }
bool IsNameChar(unsigned char c) { return IsNameStart(c) || IsDigit(c) || c == '.' || c == '-'; }

// Encodes one code point as UTF-8. For example, 0xE9 becomes 0xC3 0xA9, and 0x20AC becomes 0xE2
// 0x82 0xAC. The only caller passes code points up to 0x10FFFF that are not surrogates.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// "&#65;" or "&#x41;" at the start of text: the code point and the reference's length; 0 for
// a malformed reference or one that names no character.
std::size_t CharacterReference(std::string_view text, std::uint32_t& cp) {
    constexpr std::uint32_t kLargest = 0x10FFFF;
    // The caller has already seen "&#". Only a lowercase 'x' marks hex, so "&#X41;" meets 'X' as a
    // non-digit and returns 0.
    const bool hex = text.size() > 2 && text[2] == 'x';
    std::size_t i = hex ? 3 : 2;
    cp = 0;
    const std::size_t digitsStart = i;
    for (; i < text.size() && text[i] != ';'; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::uint32_t digit;
        // Setting bit 0x20 folds 'A'..'F' onto 'a'..'f'. It is used only in the hex branch, after
        // the decimal digits have been tested.
        const unsigned char lower = c | 0x20;
        if (IsDigit(c)) digit = c - '0';
        else if (hex && lower >= 'a' && lower <= 'f') digit = lower - 'a' + 10;
        else return 0;
        cp = cp * (hex ? 16 : 10) + digit;
        // The check after each digit keeps cp at most 0x10FFFF, so the next cp*16+15 cannot
        // overflow 32 bits.
        if (cp > kLargest) return 0;
    }
    // Returns 0 for no digits, no ';', zero or a surrogate. For example, "&#x41;" reads digits at
    // positions 3 and 4, stops at the ';' at 5, and returns 6; "&#65;" returns 5.
    if (i == digitsStart || i == text.size() || cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return i + 1;
}

// Element text as the reader gives it: the five named entities and character references
// replaced (any other '&' kept as written), line ends made "\n".
std::string DecodeText(std::string_view raw) {
    struct Named {
        std::string_view reference;
        char character;
    };
    static constexpr Named kNamed[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size();) {
        const char c = raw[i];
        // "\r\n" and a lone "\r" each become a single '\n'.
        if (c == '\r') {
            out += '\n';
            i += i + 1 < raw.size() && raw[i + 1] == '\n' ? 2 : 1;
            continue;
        }
        if (c != '&') {
            out += c;
            ++i;
            continue;
        }
        const std::string_view rest = raw.substr(i);
        std::uint32_t cp = 0;
        // Only "&#" tries a character reference. A failed one falls to the named list, which
        // cannot match "&#", so the '&' is kept and the rest is copied as plain text.
        std::size_t used = rest.size() > 1 && rest[1] == '#' ? CharacterReference(rest, cp) : 0;
        if (used) {
            AppendUtf8(out, cp);
        } else {
            for (const Named& named : kNamed)
                if (rest.substr(0, named.reference.size()) == named.reference) {
                    out += named.character;
                    used = named.reference.size();
                    break;
                }
            // Any other '&' is copied as one character and the scan moves on by one.
            if (!used) {
                out += c;
                used = 1;
            }
        }
        i += used;
    }
    return out;
}

// Used for CDATA, whose content is not entity-decoded. A '\r' is dropped before '\n' and turned
// into '\n' otherwise.
std::string NormalizeLineEnds(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\r') out += raw[i];
        else if (i + 1 == raw.size() || raw[i + 1] != '\n') out += '\n';
    }
    return out;
}

class Scan {
public:
    // Keeps views and a reference only, so both the text and rows must outlive the Scan.
    Scan(std::string_view text, std::vector<DataSetRow>& rows) : text_(text), rows_(rows) {}

    bool Run() {
        constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        // A leading UTF-8 byte order mark is stepped over before the first markup.
        if (text_.substr(0, kByteOrderMark.size()) == kByteOrderMark) at_ = kByteOrderMark.size();
        while (at_ < text_.size()) {
            // Every branch either advances at_ or returns false, so the loop always ends.
            const bool ok = text_[at_] == '<' ? Markup() : Text();
            if (!ok) return false;
        }
        // Unclosed elements at the end make the text malformed even though the rows were already
        // appended.
        return open_.empty();
    }

private:
    // A run of text up to the next markup. Blank text before markup is no node; text with no
    // markup after it is an error.
    bool Text() {
        const std::size_t end = text_.find('<', at_);
        const std::string_view run = text_.substr(at_, end == std::string_view::npos ? std::string_view::npos : end - at_);
        at_ = end == std::string_view::npos ? text_.size() : end;
        // Blank text leaves a column undecided, so a later CDATA or text in the same column can
        // still give its value.
        if (IsBlank(run)) return true;
        // Non-blank text with no '<' after it fails.
        if (end == std::string_view::npos) return false;
        // Only the first text piece decides. Comments before it do not decide, matching the
        // reader, which skips comments.
        if (OpenElement* column = UndecidedColumn()) {
            column->valueDecided = true;
            rows_.back().columns.back().value = DecodeText(run);
        }
        return true;
    }

    bool Markup() {
        const std::string_view rest = text_.substr(at_);
        // The comment and CDATA openers are tested before the general "<!" case, and "</" is
        // tested before start tags; the order matters because each of these openers also begins
        // with "<!" or "<".
        if (rest.substr(0, 4) == "<!--") return Skip(4, "-->", false);
        if (rest.substr(0, 9) == "<![CDATA[") {
            // The search starts after the opener, so "<![CDATA[]]>" gives an empty value.
            const std::size_t end = text_.find("]]>", at_ + 9);
            if (end == std::string_view::npos) return false;
            if (OpenElement* column = UndecidedColumn()) {
                column->valueDecided = true;
                rows_.back().columns.back().value = NormalizeLineEnds(text_.substr(at_ + 9, end - at_ - 9));
            }
            at_ = end + 3;
            return true;
        }
        // Processing instructions and other "<!" markup count as nodes, so they settle a column
        // without a value.
        if (rest.substr(0, 2) == "<?") return Skip(2, "?>", true);
        if (rest.substr(0, 2) == "<!") return Skip(2, ">", true);
        if (rest.substr(0, 2) == "</") return EndTag();
        return StartTag();
    }

    // Skips markup up to its terminator; anything but a comment is a node of its own.
    bool Skip(std::size_t opening, std::string_view terminator, bool isNode) {
        const std::size_t end = text_.find(terminator, at_ + opening);
        if (end == std::string_view::npos) return false;
        if (isNode) DecideColumnWithoutValue();
        at_ = end + terminator.size();
        return true;
    }

    // When the first character cannot start a name, it returns an empty view and leaves at_ in
    // place.
    std::string_view Name() {
        const std::size_t start = at_;
        if (at_ >= text_.size() || !IsNameStart(static_cast<unsigned char>(text_[at_]))) return {};
        while (at_ < text_.size() && IsNameChar(static_cast<unsigned char>(text_[at_]))) ++at_;
        return text_.substr(start, at_ - start);
    }

    void SkipBlanks() {
        while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
    }

    bool Expect(char c) {
        if (at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }

    bool EndTag() {
        at_ += 2;
        const std::string_view name = Name();
        SkipBlanks();
        // Blanks are allowed before '>'. A missing name, a missing '>', no open element or a name
        // that differs from the innermost open one all fail.
        if (name.empty() || !Expect('>') || open_.empty() || open_.back().name != name) return false;
        open_.pop_back();
        return true;
    }

    bool StartTag() {
        ++at_;
        const std::string_view name = Name();
        if (name.empty()) return false;
        for (;;) {
            SkipBlanks();
            if (at_ >= text_.size()) return false;
            if (text_[at_] == '>' || text_[at_] == '/') break;
            // An attribute: name = "value" or 'value'.
            if (Name().empty()) return false;
            SkipBlanks();
            if (!Expect('=')) return false;
            SkipBlanks();
            if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) return false;
            // The value runs to the next matching quote character.
            const std::size_t close = text_.find(text_[at_], at_ + 1);
            if (close == std::string_view::npos) return false;
            at_ = close + 1;
        }
        const bool empty = text_[at_] == '/';
        if (empty) ++at_;  // "/>" closes the element at once
        // After '/' the very next character must be '>', so "/ >" fails.
        if (!Expect('>')) return false;
        Open(name);
        // A self-closing element still goes through Open, so an empty row adds a row and an empty
        // column adds a column with no value.
        if (empty) open_.pop_back();
        return true;
    }

    // A new element inside the innermost open one (or at the top): its role follows from
    // its parent's, and a row or column starts its copy.
    void Open(std::string_view name) {
        // An element met inside an undecided column settles it without a value, as the reader
        // treats a column whose first node is an element.
        DecideColumnWithoutValue();
        Role role = Role::Other;
        if (open_.empty()) {
            // Only the first top-level element is the root; any later one is Other.
            role = rootSeen_ ? Role::Other : Role::Root;
            rootSeen_ = true;
        } else {
            OpenElement& parent = open_.back();
            switch (parent.role) {
            // Only the root's first child element is the data set; later ones are Other and their
            // contents give no rows.
            case Role::Root: role = parent.childElementSeen ? Role::Other : Role::DataSet; break;
            case Role::DataSet: role = Role::Row; break;
            case Role::Row: role = Role::Column; break;
            default: break;
            }
            parent.childElementSeen = true;
        }
        if (role == Role::Row) rows_.emplace_back();
        // rows_.back() exists here because a Column's parent is a Row, whose Open pushed a row.
        // The name is copied because the column outlives the scanned text.
        if (role == Role::Column) rows_.back().columns.emplace_back().name = std::string(name);
        open_.push_back({name, role});
    }

    OpenElement* UndecidedColumn() {
        // Only the innermost open element is checked, so text deeper inside a column is ignored;
        // the column was already settled when that inner element opened.
        if (open_.empty() || open_.back().role != Role::Column || open_.back().valueDecided) return nullptr;
        return &open_.back();
    }

    void DecideColumnWithoutValue() {
        if (OpenElement* column = UndecidedColumn()) column->valueDecided = true;
    }

    std::string_view text_;
    std::vector<DataSetRow>& rows_;
    // The cursor into text_; each step reads from it and moves it forward.
    std::size_t at_ = 0;
    std::vector<OpenElement> open_;
    // Set once the first top-level element opens.
    bool rootSeen_ = false;
};

}  // namespace

// A fresh Scan per call, so no state carries over between texts.
bool ScanDataSet(std::string_view text, std::vector<DataSetRow>& rows) { return Scan(text, rows).Run(); }

}  // namespace logdesk::service
