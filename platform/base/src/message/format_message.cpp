// FormatMessageW/A: picks the message text (system table or the caller's format), expands its
// escapes and inserts, applies the line-width rule and hands the text out.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "system_messages.h"
#include "utf.h"
#include "winlasterror.h"
#include "winmessage.h"

namespace {

// Insert numbers are one or two digits with a nonzero first digit, so %1..%99 are the only ones;
// per-insert vectors are sized kMaxInsert + 1 and slot 0 stays unused.
constexpr int kMaxInsert = 99;
// Caps a parsed width or precision, which also bounds the snprintf buffer FormatInsert sizes from
// width + precision + 32.
constexpr unsigned kMaxFieldWidth = 0xFFFF;

// Char is char for the A entry point and char16_t for the W entry point.
template <class Char>
using Text = std::basic_string<Char>;

// For the narrow call the bytes pass through unchanged, so narrow text here is UTF-8; the wide
// call converts to UTF-16.
template <class Char>
Text<Char> FromUtf8(std::string_view s) {
    if constexpr (sizeof(Char) == 1) return std::string(s);
    else return platform::Utf8ToUtf16(s);
}

// One "!conv!" of an insert, split into printf parts.
struct InsertSpec {
    // Flag characters from "-+ #0", kept in written order and passed to snprintf; Pad only looks
    // at '-'.
    std::string flags;
    unsigned width = 0;
    bool has_width = false;
    // has_precision turns true whenever a '.' appears, even with no digits, so "!.s!" has
    // precision 0 and cuts text to nothing.
    unsigned precision = 0;
    bool has_precision = false;
    // Wide64 comes from "I64" or "ll", Long from "I32", "l" or "w", Short from "h"; it decides how
    // the argument is read and how the value is narrowed.
    enum class Size { Default, Short, Long, Wide64 } size = Size::Default;
    char narrow_or_wide = 0;  // 'h' forces narrow text, 'l'/'w' wide text
    // An insert with no "!conv!" keeps 's' and is printed as text of the call's own width.
    char conversion = 's';
};

// Thrown for an unterminated or malformed conv, a width over kMaxFieldWidth or inserts with no
// arguments; FormatAny turns it into ERROR_INVALID_PARAMETER.
class FormatError {};

// Only keeps a reference to the format, so the text must outlive the Expander; FormatAny builds
// one as a temporary and calls Run at once.
template <class Char>
class Expander {
public:
    Expander(const Text<Char>& format, DWORD flags, va_list* arguments)
        : format_(format), flags_(flags), arguments_(arguments) {}

    // Throws FormatError for a bad insert or missing arguments.
    Text<Char> Run() {
        // With this flag the arguments are never read and each insert is copied verbatim, but
        // ParseInsert still runs on it, so a malformed conv fails even then.
        const bool ignore_inserts = flags_ & FORMAT_MESSAGE_IGNORE_INSERTS;
        // Any nonzero width turns the text's own line breaks into blanks; the full mask value does
        // that but Wrap then adds no breaks.
        const unsigned max_width = flags_ & FORMAT_MESSAGE_MAX_WIDTH_MASK;
        if (!ignore_inserts) CollectArguments();
        Text<Char> out;
        for (std::size_t i = 0; i < format_.size();) {
            Char c = format_[i];
            if (c == '\r' || c == '\n') {
                // Line breaks of the text itself; with a width limit they become blanks.
                std::size_t next = i + 1;
                // "\r\n" counts as one break, so with a width "a\r\nb" becomes "a b" rather than
                // "a  b".
                if (c == '\r' && next < format_.size() && format_[next] == '\n') ++next;
                if (max_width) out.push_back(' ');
                else out.append(format_, i, next - i);
                i = next;
                continue;
            }
            // A '%' that is the last character is kept as a literal.
            if (c != '%' || i + 1 >= format_.size()) {
                out.push_back(c);
                ++i;
                continue;
            }
            Char e = format_[i + 1];
            if (e >= '1' && e <= '9') {
                std::size_t start = i;
                int index = 0;
                InsertSpec conv;
                i = ParseInsert(i + 1, index, conv);
                // With IGNORE_INSERTS, "%1!d!" is copied whole, from the '%' to the closing '!'.
                if (ignore_inserts) out.append(format_, start, i - start);
                else out += FormatInsert(index, conv);
                continue;
            }
            // Both the '%' and the escape character are consumed here.
            i += 2;
            switch (e) {
            // "%0" ends the message: the rest of the format is dropped and what was built so far
            // is still wrapped.
            case '0': return Wrap(out, max_width);
            // This "\r\n" survives a width limit, because Wrap keeps line breaks and restarts its
            // column after them.
            case 'n': out += FromUtf8<Char>("\r\n"); break;
            case 'r': out.push_back('\r'); break;
            case 't': out.push_back('\t'); break;
            default: out.push_back(e); break;  // "%%", "% ", "%.", "%!" and anything else: the character
            }
        }
        return Wrap(out, max_width);
    }

private:
    // Reads "N[N][!conv!]" at format_[pos]; returns the position after it.
    std::size_t ParseInsert(std::size_t pos, int& index, InsertSpec& conv) const {
        // Reads at most two digits, so "%123" is insert 12 followed by a literal '3'.
        index = format_[pos++] - '0';
        if (pos < format_.size() && format_[pos] >= '0' && format_[pos] <= '9') index = index * 10 + (format_[pos++] - '0');
        // Without a '!' the caller's fresh InsertSpec keeps its defaults, meaning text.
        if (pos >= format_.size() || format_[pos] != '!') return pos;
        // The conv ends at the next '!', so "%1!-5d!" gives "-5d".
        std::size_t end = format_.find(Char('!'), pos + 1);
        if (end == Text<Char>::npos) throw FormatError();
        std::string text;
        for (std::size_t k = pos + 1; k < end; ++k) {
            // For the wide call this rejects characters above '~', so a wide character cannot be
            // narrowed into an ASCII one.
            if (format_[k] > 0x7E) throw FormatError();
            text.push_back(static_cast<char>(format_[k]));
        }
        conv = ParseSpec(text);
        return end + 1;
    }

    // Grammar is flags, width, optional '.' precision, optional size prefix, then exactly one
    // conversion character as the last character.
    static InsertSpec ParseSpec(const std::string& text) {
        InsertSpec conv;
        std::size_t k = 0;
        while (k < text.size() && std::strchr("-+ #0", text[k])) conv.flags.push_back(text[k++]);
        // Reads a decimal run and throws once it passes kMaxFieldWidth, so "!70000d!" fails;
        // returns whether any digit was seen.
        auto number = [&](unsigned& value) {
            bool any = false;
            value = 0;
            while (k < text.size() && text[k] >= '0' && text[k] <= '9') {
                value = value * 10 + static_cast<unsigned>(text[k++] - '0');
                if (value > kMaxFieldWidth) throw FormatError();
                any = true;
            }
            return any;
        };
        conv.has_width = number(conv.width);
        if (k < text.size() && text[k] == '.') {
            ++k;
            number(conv.precision);
            conv.has_precision = true;
        }
        // "I64" and "ll" are tested before the single letters so that "ll" is not taken as 'l'
        // followed by a conversion 'l', which would be rejected.
        if (text.compare(k, 3, "I64") == 0) {
            conv.size = InsertSpec::Size::Wide64;
            k += 3;
        } else if (text.compare(k, 2, "ll") == 0) {
            conv.size = InsertSpec::Size::Wide64;
            k += 2;
        } else if (text.compare(k, 3, "I32") == 0) {
            conv.size = InsertSpec::Size::Long;
            k += 3;
        } else if (k < text.size() && (text[k] == 'h' || text[k] == 'l' || text[k] == 'w')) {
            conv.size = text[k] == 'h' ? InsertSpec::Size::Short : InsertSpec::Size::Long;
            conv.narrow_or_wide = text[k];
            ++k;
        }
        // Checking k + 1 first also guards the text[k] read; an empty conv ("%1!!") or a trailing
        // extra character ("!dd!") throws.
        if (k + 1 != text.size() || !std::strchr("sScCdiuxXo", text[k])) throw FormatError();
        conv.conversion = text[k];
        return conv;
    }

    static bool IsText(const InsertSpec& conv) { return conv.conversion == 's' || conv.conversion == 'S'; }
    static bool Is64(const InsertSpec& conv) { return conv.size == InsertSpec::Size::Wide64; }

    // Reads the values for %1..%max. A va_list is read in order, each value by the type its
    // first insert names; inserts without a conv are pointers (text).
    void CollectArguments() {
        // Both vectors are indexed by insert number; slot 0 is never filled.
        std::vector<InsertSpec> specs(kMaxInsert + 1);
        std::vector<bool> seen(kMaxInsert + 1, false);
        int highest = 0;
        for (std::size_t i = 0; i + 1 < format_.size(); ++i) {
            if (format_[i] != '%') continue;
            Char e = format_[i + 1];
            // Skipping the escape's second character means "%%1" is a literal '%' and '1', not
            // insert 1.
            if (e < '1' || e > '9') {
                ++i;  // skips "%%" and the other escapes
                continue;
            }
            int index = 0;
            InsertSpec conv;
            std::size_t next = ParseInsert(i + 1, index, conv);
            // The first occurrence of a number decides how its argument is read; later repeats
            // reuse that same value.
            if (!seen[index]) specs[index] = conv, seen[index] = true;
            if (index > highest) highest = index;
            // next - 1 because the loop's ++i moves to next.
            i = next - 1;
        }
        // A format without inserts never touches arguments, so a null pointer is accepted then.
        if (highest == 0) return;
        if (!arguments_) throw FormatError();
        // Sized highest + 1 so every insert number found above has a slot.
        values_.assign(highest + 1, 0);
        // In array mode arguments points at DWORD_PTR values, element n - 1 being %n, whatever the
        // conv says.
        if (flags_ & FORMAT_MESSAGE_ARGUMENT_ARRAY) {
            const auto* array = reinterpret_cast<const DWORD_PTR*>(arguments_);
            for (int n = 1; n <= highest; ++n) values_[n] = array[n - 1];
            return;
        }
        va_list copy;
        // Reads from a copy, so the caller's va_list is left where it was.
        va_copy(copy, *arguments_);
        for (int n = 1; n <= highest; ++n) {
            const InsertSpec& conv = specs[n];
            // A number the format never uses still consumes one pointer-sized argument, so with %1
            // and %3 the third argument still lands in %3.
            if (!seen[n] || IsText(conv)) values_[n] = reinterpret_cast<std::uintptr_t>(va_arg(copy, const void*));
            else if (Is64(conv)) values_[n] = static_cast<std::uint64_t>(va_arg(copy, long long));
            else values_[n] = static_cast<std::uint32_t>(va_arg(copy, int));
        }
        va_end(copy);
    }

    // Text goes to FormatText, characters are padded directly and numbers go through one snprintf
    // call.
    Text<Char> FormatInsert(int index, const InsertSpec& conv) const {
        if (index >= static_cast<int>(values_.size())) throw FormatError();
        const std::uint64_t value = values_[index];
        if (IsText(conv)) return FormatText(value, conv);
        if (conv.conversion == 'c' || conv.conversion == 'C') {
            // The stored value is truncated to one Char.
            Text<Char> one(1, static_cast<Char>(value));
            return Pad(one, conv);
        }
        // Rebuilds a printf format with an "ll" length so one call covers every size, e.g. conv
        // "-5i" becomes "%-5lld".
        std::string fmt = "%" + conv.flags;
        if (conv.has_width) fmt += std::to_string(conv.width);
        if (conv.has_precision) fmt += "." + std::to_string(conv.precision);
        fmt += "ll";
        fmt.push_back(conv.conversion == 'i' ? 'd' : conv.conversion);
        // The value is narrowed to the insert's size first: 0xFFFFFFFF prints as -1 with "d",
        // 4294967295 with "u", and as -1 from its low 16 bits with "hd".
        const bool is_signed = conv.conversion == 'd' || conv.conversion == 'i';
        long long number;
        if (Is64(conv)) number = static_cast<long long>(value);
        else if (conv.size == InsertSpec::Size::Short)
            number = is_signed ? static_cast<std::int16_t>(value) : static_cast<long long>(static_cast<std::uint16_t>(value));
        else number = is_signed ? static_cast<std::int32_t>(value) : static_cast<long long>(static_cast<std::uint32_t>(value));
        // Padding and precision do not stack, so width + precision plus 32 for sign, prefix and up
        // to 22 octal digits always fits.
        std::vector<char> buffer(conv.width + conv.precision + 32);
        std::snprintf(buffer.data(), buffer.size(), fmt.c_str(), number);
        // snprintf only yields ASCII here, so the conversion never changes the characters.
        return FromUtf8<Char>(buffer.data());
    }

    Text<Char> FormatText(std::uint64_t value, const InsertSpec& conv) const {
        const void* pointer = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(value));
        // "s" is text of the call's own width, "S" of the other; h and l/w name the width.
        bool wide = sizeof(Char) == 2;
        if (conv.conversion == 'S') wide = !wide;
        if (conv.narrow_or_wide == 'h') wide = false;
        if (conv.narrow_or_wide == 'l' || conv.narrow_or_wide == 'w') wide = true;
        Text<Char> text;
        // A null pointer prints "(null)" instead of being read.
        if (!pointer) {
            text = FromUtf8<Char>("(null)");
        } else if (wide) {
            const auto* s = static_cast<const char16_t*>(pointer);
            if constexpr (sizeof(Char) == 2) text = s;
            else text = platform::Utf16ToUtf8(s);
        } else {
            text = FromUtf8<Char>(static_cast<const char*>(pointer));
        }
        // Precision counts units of the call's Char after conversion, bytes for A and UTF-16 units
        // for W.
        if (conv.has_precision && text.size() > conv.precision) text.resize(conv.precision);
        return Pad(text, conv);
    }

    // Width counts Char units; '-' puts the blanks after the text, otherwise before it, and the
    // '0' flag has no effect here.
    static Text<Char> Pad(Text<Char> text, const InsertSpec& conv) {
        if (!conv.has_width || text.size() >= conv.width) return text;
        Text<Char> fill(conv.width - text.size(), Char(' '));
        return conv.flags.find('-') != std::string::npos ? text + fill : fill + text;
    }

    // Breaks lines longer than the width at blanks (or hard, for a longer word).
    static Text<Char> Wrap(const Text<Char>& text, unsigned width) {
        // The full mask value means no width limit, so both it and 0 leave the text unchanged.
        if (width == 0 || width == FORMAT_MESSAGE_MAX_WIDTH_MASK) return text;
        Text<Char> out;
        std::size_t column = 0;
        // last_blank indexes the most recent blank on the current line in out; npos means the line
        // has none yet.
        std::size_t last_blank = Text<Char>::npos;  // position in out
        for (Char c : text) {
            // '\r' does not advance the column and only '\n' starts a new line.
            if (c == '\r' || c == '\n') {
                out.push_back(c);
                if (c == '\n') column = 0, last_blank = Text<Char>::npos;
                continue;
            }
            if (column == width) {
                // A blank arriving on a full line is dropped and replaced by the break.
                if (c == ' ') {
                    // The blank at the edge becomes the line break.
                    out += FromUtf8<Char>("\r\n");
                    column = 0;
                    last_blank = Text<Char>::npos;
                    continue;
                }
                // The tail after the last blank moves to the new line: width 5 and "abc defg" give
                // "abc" then, on 'e', "\r\nd" with column 1, ending as "abc\r\ndefg".
                if (last_blank != Text<Char>::npos) {
                    Text<Char> rest = out.substr(last_blank + 1);
                    out.resize(last_blank);
                    out += FromUtf8<Char>("\r\n");
                    out += rest;
                    column = rest.size();
                } else {
                    // No blank on the line, so the word is cut at the width.
                    out += FromUtf8<Char>("\r\n");
                    column = 0;
                }
                last_blank = Text<Char>::npos;
            }
            // Recorded before the push, so it is the blank's own index in out.
            if (c == ' ') last_blank = out.size();
            ++column;
            out.push_back(c);
        }
        return out;
    }

    const Text<Char>& format_;
    DWORD flags_;
    va_list* arguments_;
    // One slot per insert number, holding either the integer or the pointer bits.
    std::vector<std::uint64_t> values_;
};

// Only neutral, default and English identifiers pass, since the built-in table holds English texts
// only.
bool KnownLanguage(DWORD language) {
    return language == 0 || language == LANG_USER_DEFAULT || language == LOCALE_SYSTEM_DEFAULT ||
           language == MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US) || language == LANG_ENGLISH;
}

// Returns the Chars written without the terminator, or 0 after setting the last error.
template <class Char>
DWORD FormatAny(DWORD flags, LPCVOID source, DWORD message_id, DWORD language, Char* buffer, DWORD size,
                va_list* arguments) {
    // A failed call leaves the caller's pointer NULL, so freeing it afterwards is harmless.
    if ((flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) && buffer) *reinterpret_cast<Char**>(buffer) = nullptr;
    // Any other exception, such as a failed allocation, ends in ERROR_NOT_ENOUGH_MEMORY below.
    try {
        Text<Char> format;
        // When several source flags are set, FROM_STRING wins, then FROM_SYSTEM, then
        // FROM_HMODULE.
        if (flags & FORMAT_MESSAGE_FROM_STRING) {
            if (!source) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
            // source is read as zero-terminated text of the call's own width.
            format = static_cast<const Char*>(source);
        } else if (flags & FORMAT_MESSAGE_FROM_SYSTEM) {
            if (!KnownLanguage(language)) {
                SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
                return 0;
            }
            // Table texts can hold inserts, as message 317 does with %1 and %2, so they go through
            // the same expansion.
            const char* text = platform::detail::FindSystemMessage(message_id);
            if (!text) {
                SetLastError(ERROR_MR_MID_NOT_FOUND);
                return 0;
            }
            format = FromUtf8<Char>(text);
        } else if (flags & FORMAT_MESSAGE_FROM_HMODULE) {
            // Modules carry no message tables here.
            SetLastError(ERROR_MR_MID_NOT_FOUND);
            return 0;
        } else {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }

        Text<Char> text;
        try {
            text = Expander<Char>(format, flags, arguments).Run();
        } catch (const FormatError&) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }

        const std::size_t needed = text.size() + 1;
        // The length must fit the DWORD result.
        if (needed > 0xFFFFFFFFu) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
            auto** out = reinterpret_cast<Char**>(buffer);
            if (!out) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
            // Here size is a minimum: a 10-character text with size 64 gets a 64-Char block.
            std::size_t count = needed > size ? needed : size;
            auto* block = static_cast<Char*>(LocalAlloc(LMEM_FIXED, count * sizeof(Char)));
            if (!block) {
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return 0;
            }
            // Copies the terminator as well; the block came from LocalAlloc, so the caller frees
            // it with LocalFree.
            std::memcpy(block, text.c_str(), needed * sizeof(Char));
            *out = block;
        } else {
            // size counts Chars including the terminator, so a 10-character text needs at least
            // 11.
            if (!buffer || size < needed) {
                SetLastError(ERROR_INSUFFICIENT_BUFFER);
                return 0;
            }
            std::memcpy(buffer, text.c_str(), needed * sizeof(Char));
        }
        return static_cast<DWORD>(text.size());
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
}

}  // namespace

extern "C" {

// Both entry points share FormatAny; the W form works in char16_t, the A form in UTF-8 bytes.
DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer, DWORD size,
                     va_list* arguments) {
    return FormatAny<char16_t>(flags, source, messageId, languageId, buffer, size, arguments);
}

DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
                     va_list* arguments) {
    return FormatAny<char>(flags, source, messageId, languageId, buffer, size, arguments);
}

}  // extern "C"

namespace platform {

std::u16string SystemMessageText(HRESULT code) {
    // Cast to unsigned so failure HRESULTs, which are negative, match table codes such as
    // 0x80004005.
    const DWORD value = static_cast<DWORD>(code);
    if (const char* text = detail::FindSystemMessage(value)) {
        std::string_view view(text);
        while (!view.empty() && (view.back() == '\n' || view.back() == '\r')) view.remove_suffix(1);
        return Utf8ToUtf16(view);
    }
    char fallback[32];
    // Unknown codes get eight hex digits, e.g. "Unknown error 0x80001234".
    std::snprintf(fallback, sizeof fallback, "Unknown error 0x%08X", value);
    return Utf8ToUtf16(fallback);
}

}  // namespace platform
