/*
 * Decodes XML character data for the parser. A 256-entry class table marks each byte's role, and
 * the decoders scan with it, stopping only at bytes that carry their stop bit. DecodeText and
 * DecodeCharacters return a view of the input when the run needs no change, and otherwise copy
 * into the caller's scratch string. DecodeAttributeValue always appends to `out`. References are
 * expanded through AppendReference, and CR and CRLF become LF, or a space in values. Errors fill
 * `problem` and leave a pointer at the offending byte, and PositionOf turns such a pointer into a
 * line, column and character count for messages.
 */
#include "markup_text.h"

#include <cstdio>

namespace platform::xml {

namespace chars {

namespace {

// Tab, line feed and carriage return are the only bytes below 0x20 that XML allows; every other
// one is forbidden and stops both text and value scans.
constexpr bool IsControl(unsigned c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

// Builds the flags for every byte value, and a byte may carry several: '\r' is kBlank, kTextStop
// and kValueStop, while '-' is kName but not kNameStart, so a name may contain it but not start
// with it.
constexpr Table MakeTable() {
    Table table{};
    for (unsigned c = 0; c < 256; ++c) {
        std::uint8_t bits = 0;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') bits |= kBlank;
        // Bytes of multi-byte UTF-8 characters count as name characters, as letters would.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80)
            bits |= kNameStart | kName;
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') bits |= kName;
        if (IsControl(c)) bits |= kForbidden | kTextStop | kValueStop;
        // ']' stops text so the slow path can look for ']]>', and '\r' stops it so line ends can
        // be normalized.
        if (c == '<' || c == '&' || c == ']' || c == '\r') bits |= kTextStop;
        // Space is not a stop, so runs of spaces stay in the fast scan; tab, LF and CR stop it so
        // they can be turned into spaces.
        if (c == '"' || c == '\'' || c == '<' || c == '&' || c == '\t' || c == '\n' || c == '\r') bits |= kValueStop;
        table.classes[c] = bits;
    }
    return table;
}

}  // namespace

const Table kTable = MakeTable();

}  // namespace chars

namespace {

// The largest code point; references beyond it are refused.
constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;

// Whether XML allows the character (its Char production).
bool IsXmlChar(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= kMaxCodePoint);
}

// Encodes a code point as 1 to 4 UTF-8 bytes; callers pass only values IsXmlChar accepted. For
// U+00E9: 0xC0|0xE9>>6 = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
void AppendUtf8(std::uint32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string ForbiddenCharacter(char c) {
    char code[8];
    // Prints the byte as four hex digits, so 0x01 reads U+0001; the widest value, 00FF, fits the
    // 8-byte buffer with its terminator.
    std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(static_cast<unsigned char>(c)));
    return std::string("the control character U+") + code + " is not allowed in XML";
}

// -1 ends the digit loop in AppendReference. Hex digits take both letter cases, but the 'x' marker
// itself must be lowercase.
int DigitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A reference at p ('&'): appends what it stands for and moves p past its ';'.
bool AppendReference(const char*& p, const char* end, std::string& out, std::string& problem) {
    const char* q = p + 1;
    if (q < end && *q == '#') {
        ++q;
        const bool hex = q < end && *q == 'x';
        if (hex) ++q;
        const char* digits = q;
        std::uint32_t value = 0;
        // Once the value passes 0x10FFFF it stops growing, so a long run of digits cannot wrap the
        // 32-bit value into an allowed one; the largest step, 0x10FFFF*16+15, still fits.
        for (int digit; q < end && (digit = DigitValue(*q, hex)) >= 0; ++q)
            value = value > kMaxCodePoint ? value : value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        // Refuses '&#;', '&#x;', a non-digit before ';', and a reference cut off by the end.
        if (q == digits || q == end || *q != ';') {
            problem = "a character reference must be &#digits; or &#xhex digits;";
            return false;
        }
        // Rejects surrogates, U+FFFE, U+FFFF, disallowed controls and values above the maximum,
        // e.g. &#0; or &#x110000;.
        if (!IsXmlChar(value)) {
            problem = "the character reference " + std::string(p, q + 1) + " names a character XML does not allow";
            return false;
        }
        AppendUtf8(value, out);
        p = q + 1;
        return true;
    }
    while (q < end && IsNameChar(*q)) ++q;
    // The name must be non-empty, end in ';' and start with a name-start byte, so '&1;' and '& '
    // fail here.
    if (q == p + 1 || q == end || *q != ';' || !IsNameStart(p[1])) {
        problem = "a '&' that starts no reference (write &amp; for the character)";
        return false;
    }
    const std::string_view name(p + 1, static_cast<std::size_t>(q - p - 1));
    static constexpr std::pair<std::string_view, char> kPredefined[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
    // Only the five predefined entities are known; any other name, even a well-formed one, is
    // refused below.
    for (const auto& [entity, character] : kPredefined) {
        if (name == entity) {
            out += character;
            p = q + 1;
            return true;
        }
    }
    problem = "the entity &" + std::string(name) +
              "; is not defined (only &lt; &gt; &amp; &apos; &quot; and character references are)";
    return false;
}

bool AllBlank(std::string_view text) {
    for (const char c : text)
        if (!IsBlank(c)) return false;
    return true;
}

}  // namespace

const char* Find(const char* begin, const char* end, std::string_view what) {
    const std::string_view text(begin, static_cast<std::size_t>(end - begin));
    const std::size_t at = text.find(what);
    return at == std::string_view::npos ? nullptr : begin + at;
}

// First scans up to a text stop while AND-ing class bits: `blanks` stays nonzero only if every
// byte was blank, or if the text is empty. If the run ends at '<' or at the end, the input itself
// is returned; e.g. "  \n<" gives blank true with no copy.
std::string_view DecodeText(const char* begin, const char* end, std::string& scratch, bool& blank, const char*& stop,
                            std::string& problem) {
    const char* p = begin;
    std::uint8_t blanks = chars::kBlank;
    for (; p < end; ++p) {
        const std::uint8_t bits = chars::Of(*p);
        if (bits & chars::kTextStop) break;
        blanks &= bits;
    }
    if (p == end || *p == '<') {
        stop = p;
        blank = blanks != 0;
        return {begin, static_cast<std::size_t>(p - begin)};
    }
    // Something to expand, normalize or refuse: continue in the scratch copy.
    scratch.assign(begin, p);
    // Each turn copies a plain run, then handles the one stop byte it hit: a reference, a CR (CRLF
    // becomes one LF), a lone ']' copied as is, or a forbidden control.
    while (p < end && *p != '<') {
        const char* run = p;
        while (p < end && !(chars::Of(*p) & chars::kTextStop)) ++p;
        scratch.append(run, p);
        if (p == end || *p == '<') break;
        if (*p == '&') {
            if (!AppendReference(p, end, scratch, problem)) {
                stop = p;
                return {};
            }
        } else if (*p == '\r') {
            scratch += '\n';
            ++p;
            if (p < end && *p == '\n') ++p;
        } else if (*p == ']') {
            // Only the full ']]>' is refused; ']]' followed by anything else is kept.
            if (end - p >= 3 && p[1] == ']' && p[2] == '>') {
                problem = "']]>' is not allowed in text (write ]]&gt;)";
                stop = p;
                return {};
            }
            scratch += *p++;
        } else {
            problem = ForbiddenCharacter(*p);
            stop = p;
            return {};
        }
    }
    stop = p;
    // Blank is judged on the decoded text, so a reference such as &#32; counts as white space.
    blank = AllBlank(scratch);
    return scratch;
}

// Unlike the text decoders this always appends to `out`. A quote of the other kind is kept
// literally, and reaching `end` returns nullptr with `problem` left as it was.
const char* DecodeAttributeValue(const char* begin, const char* end, char quote, std::string& out,
                                 std::string& problem) {
    const char* p = begin;
    for (;;) {
        const char* run = p;
        while (p < end && !(chars::Of(*p) & chars::kValueStop)) ++p;
        out.append(run, p);
        if (p == end) return nullptr;
        const char c = *p;
        if (c == quote) return p;
        if (c == '"' || c == '\'') {
            out += c;
            ++p;
        } else if (c == '&') {
            if (!AppendReference(p, end, out, problem)) return nullptr;
        } else if (c == '<') {
            problem = "'<' is not allowed in an attribute value (write &lt;)";
            return nullptr;
        } else if (c == '\t' || c == '\n' || c == '\r') {
            // Literal white space in a value reads as spaces; references keep their character.
            out += ' ';
            ++p;
            // CRLF becomes a single space, as one line end.
            if (c == '\r' && p < end && *p == '\n') ++p;
        } else {
            problem = ForbiddenCharacter(c);
            return nullptr;
        }
    }
}

// Fast path: returns the input when it has neither a CR nor a forbidden byte; otherwise copies the
// clean prefix and continues byte by byte.
std::string_view DecodeCharacters(const char* begin, const char* end, std::string& scratch, std::string& problem) {
    const char* p = begin;
    while (p < end && *p != '\r' && !(chars::Of(*p) & chars::kForbidden)) ++p;
    if (p == end) return {begin, static_cast<std::size_t>(end - begin)};
    scratch.assign(begin, p);
    for (; p < end; ++p) {
        if (chars::Of(*p) & chars::kForbidden) {
            problem = ForbiddenCharacter(*p);
            return {};
        }
        if (*p == '\r') {
            scratch += '\n';
            // Skips the LF of a CRLF so the pair yields one LF.
            if (p + 1 < end && p[1] == '\n') ++p;
        } else {
            scratch += *p;
        }
    }
    return scratch;
}

// Columns and characters skip UTF-8 continuation bytes, so a multi-byte character counts once.
TextPosition PositionOf(const char* begin, const char* where) {
    TextPosition position{1, 1, 1};
    for (const char* p = begin; p < where; ++p) {
        if ((static_cast<unsigned char>(*p) & 0xC0) == 0x80) continue;  // inside a multi-byte character
        ++position.character;
        if (*p == '\n' || (*p == '\r' && !(p + 1 < where && p[1] == '\n'))) {
            ++position.line;
            position.column = 1;
        } else if (*p != '\r') {
            ++position.column;
        }
    }
    return position;
}

}  // namespace platform::xml
