// The formatter engine (rules in winformat.h). One template serves both widths: the output has
// the format string's width.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "utf.h"
#include "winformat.h"

namespace {

enum class Length { None, hh, h, l, ll, L, I, I32, I64, w };

struct Spec {
    bool left = false;
    bool plus = false;
    bool blank = false;
    bool zero = false;
    bool alternate = false;
    int width = 0;
    int precision = -1;  // -1: none given
    Length length = Length::None;
};

// L counts here too, so an integer conversion with L reads a long long, as I, I64, ll, j, z and t
// do.
bool Is64Bit(Length length) {
    return length == Length::ll || length == Length::I64 || length == Length::I || length == Length::L;
}

// Digits of an integer with the C rules for precision and the alternate form.
std::string IntegerBody(std::uint64_t magnitude, unsigned base, bool upper, const Spec& conv, std::string& prefix) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string body;
    // A zero magnitude yields no digits here; the precision step below supplies them.
    for (std::uint64_t v = magnitude; v != 0; v /= base) body.insert(body.begin(), digits[v % base]);
    // No precision means at least one digit; "%.0d" with 0 gives an empty body, as C requires, and
    // "%.4x" with 0x1f gives "001f".
    const std::size_t minimum = conv.precision < 0 ? 1 : static_cast<std::size_t>(conv.precision);
    if (body.size() < minimum) body.insert(0, minimum - body.size(), '0');
    if (conv.alternate) {
        // The prefix goes into prefix, not body, so zero padding can later sit between them.
        if (base == 16 && magnitude != 0) prefix += upper ? "0X" : "0x";
        // Adds a leading zero only when precision has not already given one.
        if (base == 8 && (body.empty() || body[0] != '0')) body.insert(body.begin(), '0');
    }
    return body;
}

template <class Ch>
class Engine {
public:
    using String = std::basic_string<Ch>;
    // True for the UTF-16 engine; selects the default width of %s and %c and the conversions in
    // FromWide and FromNarrow.
    static constexpr bool kWide = std::is_same_v<Ch, char16_t>;

    // Works on a copy, so the caller's va_list is not advanced and can be ended by the caller.
    Engine(const Ch* format, va_list args) : format_(format) { va_copy(args_, args); }
    ~Engine() { va_end(args_); }
    // Copying would duplicate a va_list without va_copy and end it twice.
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    String Run() {
        // A null format yields empty text.
        if (!format_) return out_;
        const Ch* p = format_;
        while (*p) {
            if (*p != '%') {
                out_.push_back(*p++);
                continue;
            }
            // start is kept so an unknown or unfinished directive can be copied to the output as
            // written.
            const Ch* start = p++;
            if (*p == '%') {
                out_.push_back('%');
                ++p;
                continue;
            }
            Spec conv;
            ParseFlags(p, conv);
            ParseWidth(p, conv);
            ParsePrecision(p, conv);
            ParseLength(p, conv);
            // The text ended inside a directive: it is copied as is and formatting stops.
            if (!*p) {
                out_.append(start, p);
                break;
            }
            const Ch conversion = *p++;
            // Arguments already taken for a * width or precision stay consumed even when the
            // letter is unknown.
            if (!Convert(conversion, conv)) out_.append(start, p);
        }
        return out_;
    }

private:
    void ParseFlags(const Ch*& p, Spec& conv) {
        for (;; ++p) {
            switch (*p) {
                // Flags may repeat and come in any order; a '0' here is always a flag, since width
                // digits start with 1 to 9.
                case '-': conv.left = true; continue;
                case '+': conv.plus = true; continue;
                case ' ': conv.blank = true; continue;
                case '0': conv.zero = true; continue;
                case '#': conv.alternate = true; continue;
                default: return;
            }
        }
    }

    static int ReadNumber(const Ch*& p) {
        long long value = 0;
        while (*p >= '0' && *p <= '9') {
            // Digits past the cap are skipped but not added, so the value fits in an int;
            // "123456789012" reads as 123456789.
            if (value < 100000000) value = value * 10 + (*p - '0');
            ++p;
        }
        return static_cast<int>(value);
    }

    void ParseWidth(const Ch*& p, Spec& conv) {
        if (*p == '*') {
            ++p;
            int width = va_arg(args_, int);
            if (width < 0) {
                conv.left = true;
                // Negating INT32_MIN would overflow, so it becomes INT32_MAX instead.
                width = width == INT32_MIN ? INT32_MAX : -width;
            }
            conv.width = width;
        } else {
            conv.width = ReadNumber(p);
        }
    }

    void ParsePrecision(const Ch*& p, Spec& conv) {
        if (*p != '.') return;
        ++p;
        if (*p == '*') {
            ++p;
            const int precision = va_arg(args_, int);
            // A negative * precision counts as none given, as in C.
            conv.precision = precision < 0 ? -1 : precision;
        } else {
            conv.precision = ReadNumber(p);
        }
    }

    static void ParseLength(const Ch*& p, Spec& conv) {
        switch (*p) {
            case 'h':
                ++p;
                conv.length = Length::h;
                if (*p == 'h') ++p, conv.length = Length::hh;
                return;
            case 'l':
                ++p;
                conv.length = Length::l;
                if (*p == 'l') ++p, conv.length = Length::ll;
                return;
            case 'L': ++p, conv.length = Length::L; return;
            case 'w': ++p, conv.length = Length::w; return;
            case 'j':
            case 'z':
            case 't': ++p, conv.length = Length::I; return;
            case 'I':
                ++p;
                if (p[0] == '6' && p[1] == '4') p += 2, conv.length = Length::I64;
                else if (p[0] == '3' && p[1] == '2') p += 2, conv.length = Length::I32;
                else conv.length = Length::I;
                return;
            default: return;
        }
    }

    bool Convert(Ch conversion, const Spec& conv) {
        switch (conversion) {
            case 'd':
            case 'i': Signed(conv); return true;
            case 'u': Unsigned(conv, 10, false); return true;
            case 'x': Unsigned(conv, 16, false); return true;
            case 'X': Unsigned(conv, 16, true); return true;
            case 'o': Unsigned(conv, 8, false); return true;
            case 'c':
            // The first argument is whether the letter is lowercase, which is the format's own
            // width letter.
            case 'C': Character(conv, WideArgument(conversion == 'c', conv.length)); return true;
            case 's':
            case 'S': Text(conv, WideArgument(conversion == 's', conv.length)); return true;
            case 'p': Pointer(conv); return true;
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
            case 'a':
            // The letter is ASCII, so narrowing it to char keeps it.
            case 'A': Floating(conv, static_cast<char>(conversion)); return true;
            default: return false;
        }
    }

    // Whether a %s/%c style argument is wide: its own-width letter follows the format's width,
    // the other letter the opposite one, and h/l/w prefixes override both.
    static bool WideArgument(bool ownLetter, Length length) {
        if (length == Length::h || length == Length::hh) return false;
        if (length == Length::l || length == Length::w) return true;
        return ownLetter ? kWide : !kWide;
    }

    std::int64_t SignedArgument(Length length) {
        // Narrower arguments arrive promoted to int, then are cut back to short or signed char, so
        // "%hd" with 65537 gives 1.
        if (Is64Bit(length)) return va_arg(args_, long long);
        const int value = va_arg(args_, int);
        if (length == Length::h) return static_cast<short>(value);
        if (length == Length::hh) return static_cast<signed char>(value);
        return value;
    }

    std::uint64_t UnsignedArgument(Length length) {
        if (Is64Bit(length)) return va_arg(args_, unsigned long long);
        const unsigned value = va_arg(args_, unsigned);
        if (length == Length::h) return static_cast<unsigned short>(value);
        if (length == Length::hh) return static_cast<unsigned char>(value);
        return value;
    }

    void Signed(const Spec& conv) {
        const std::int64_t value = SignedArgument(conv.length);
        const bool negative = value < 0;
        const std::uint64_t magnitude =
            negative ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
        std::string prefix = negative ? "-" : conv.plus ? "+" : conv.blank ? " " : "";
        const std::string body = IntegerBody(magnitude, 10, false, conv, prefix);
        // The zero flag is honoured only when no precision was given, as C requires.
        EmitNumber(prefix, body, conv, conv.precision < 0);
    }

    void Unsigned(const Spec& conv, unsigned base, bool upper) {
        std::string prefix;
        const std::string body = IntegerBody(UnsignedArgument(conv.length), base, upper, conv, prefix);
        EmitNumber(prefix, body, conv, conv.precision < 0);
    }

    void Pointer(const Spec& conv) {
        // Always prints 2 * sizeof(uintptr_t) upper-case hex digits, so 16 on a 64-bit target, and
        // digits has room for them plus the terminator.
        const auto value = reinterpret_cast<std::uintptr_t>(va_arg(args_, void*));
        char digits[2 * sizeof(value) + 1];
        std::snprintf(digits, sizeof digits, "%0*llX", static_cast<int>(2 * sizeof(value)),
                      static_cast<unsigned long long>(value));
        Spec plain = conv;
        // The digits are already full width, so the zero flag is cleared and any extra width pads
        // with spaces.
        plain.zero = false;
        EmitNumber("", digits, plain, false);
    }

    // Only this one number goes through the C library, with a conversion built here.
    void Floating(const Spec& conv, char conversion) {
        // The longest form is %, five flags, *.*, L, the letter and the terminator: twelve chars.
        char format[16];
        std::size_t n = 0;
        format[n++] = '%';
        if (conv.left) format[n++] = '-';
        if (conv.plus) format[n++] = '+';
        if (conv.blank) format[n++] = ' ';
        if (conv.zero) format[n++] = '0';
        if (conv.alternate) format[n++] = '#';
        format[n++] = '*';
        format[n++] = '.';
        format[n++] = '*';
        // Only L selects long double here; every other length reads a double.
        const bool isLong = conv.length == Length::L;
        if (isLong) format[n++] = 'L';
        format[n++] = conversion;
        format[n] = '\0';
        std::string text;
        if (isLong) {
            const long double value = va_arg(args_, long double);
            text = CFormat(format, conv, value);
        } else {
            const double value = va_arg(args_, double);
            text = CFormat(format, conv, value);
        }
        // The C library's output here is ASCII, so it is widened unit by unit.
        AppendAscii(text);
    }

    template <class T>
    static std::string CFormat(const char* format, const Spec& conv, T value) {
        // The first call only measures; the precision of -1 passed through .* means none given, so
        // C applies its default.
        const int length = std::snprintf(nullptr, 0, format, conv.width, conv.precision, value);
        // A failed or empty result adds nothing.
        if (length <= 0) return {};
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        std::snprintf(text.data(), text.size(), format, conv.width, conv.precision, value);
        text.resize(static_cast<std::size_t>(length));
        return text;
    }

    void Character(const Spec& conv, bool wideArgument) {
        // char and char16_t arguments arrive promoted to int.
        const int value = va_arg(args_, int);
        String piece;
        if (wideArgument) {
            piece = FromWide(std::u16string(1, static_cast<char16_t>(value)));
        } else {
            piece = FromNarrow(std::string(1, static_cast<char>(value)));
        }
        EmitText(piece, conv);
    }

    void Text(const Spec& conv, bool wideArgument) {
        const void* pointer = va_arg(args_, const void*);
        String piece;
        if (!pointer) {
            piece = FromNarrow("(null)");
            if (conv.precision >= 0 && piece.size() > static_cast<std::size_t>(conv.precision))
                piece.resize(static_cast<std::size_t>(conv.precision));
        } else if (wideArgument) {
            piece = FromWide(Bounded(static_cast<const char16_t*>(pointer), conv.precision));
        } else {
            piece = FromNarrow(Bounded(static_cast<const char*>(pointer), conv.precision));
        }
        EmitText(piece, conv);
    }

    // Reads at most precision units (never past them: the buffer need not be terminated) and
    // never ends inside a multi-unit character.
    static std::u16string Bounded(const char16_t* text, int precision) {
        std::size_t n = 0;
        while ((precision < 0 || n < static_cast<std::size_t>(precision)) && text[n]) ++n;
        const bool atLimit = precision >= 0 && n == static_cast<std::size_t>(precision);
        // A cut that ends on a high surrogate drops it, so no half pair remains.
        if (atLimit && n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
        return std::u16string(text, n);
    }
    static std::string Bounded(const char* text, int precision) {
        std::size_t n = 0;
        while ((precision < 0 || n < static_cast<std::size_t>(precision)) && text[n]) ++n;
        if (precision >= 0 && n == static_cast<std::size_t>(precision)) {
            // Drop an incomplete trailing sequence.
            std::size_t k = n;
            std::size_t continuation = 0;
            while (k > 0 && continuation < 3 && (static_cast<unsigned char>(text[k - 1]) & 0xC0) == 0x80) --k, ++continuation;
            if (k > 0) {
                const auto lead = static_cast<unsigned char>(text[k - 1]);
                // The lead byte gives the sequence length: 0xC0 to 0xDF is two bytes, 0xE0 to 0xEF
                // three, 0xF0 and up four.
                const std::size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
                // Example: precision 2 on 'a' followed by the three-byte sequence starting 0xE2
                // keeps the lead but no continuation, so n becomes 1 and only "a" remains.
                if (lead >= 0xC0 && continuation + 1 < needed) n = k - 1;
            }
        }
        return std::string(text, n);
    }

    static String FromWide(const std::u16string& text) {
        // if constexpr keeps only the branch that matches Ch, so each engine converts just one
        // way.
        if constexpr (kWide) return text;
        else return platform::Utf16ToUtf8(text);
    }
    static String FromNarrow(const std::string& text) {
        if constexpr (kWide) return platform::Utf8ToUtf16(text);
        else return text;
    }

    void AppendAscii(const std::string& text) {
        // Going through unsigned char keeps bytes above 0x7F from turning into negative units.
        for (char c : text) out_.push_back(static_cast<Ch>(static_cast<unsigned char>(c)));
    }

    void Pad(std::size_t count, Ch fill) { out_.append(count, fill); }

    void EmitText(const String& piece, const Spec& conv) {
        // Width is counted in units of the output string, after any conversion.
        const std::size_t width = static_cast<std::size_t>(conv.width);
        const std::size_t padding = piece.size() < width ? width - piece.size() : 0;
        if (conv.left) {
            out_ += piece;
            Pad(padding, ' ');
        } else {
            // A right-aligned string with the zero flag is padded with '0', not spaces.
            Pad(padding, conv.zero ? '0' : ' ');
            out_ += piece;
        }
    }

    void EmitNumber(const std::string& prefix, const std::string& body, const Spec& conv, bool zeroAllowed) {
        const std::size_t width = static_cast<std::size_t>(conv.width);
        const std::size_t length = prefix.size() + body.size();
        const std::size_t padding = length < width ? width - length : 0;
        if (conv.left) {
            AppendAscii(prefix);
            AppendAscii(body);
            Pad(padding, ' ');
        } else if (conv.zero && zeroAllowed) {
            AppendAscii(prefix);
            Pad(padding, '0');
            AppendAscii(body);
        } else {
            Pad(padding, ' ');
            AppendAscii(prefix);
            AppendAscii(body);
        }
    }

    const Ch* format_;
    va_list args_;
    String out_;
};

}  // namespace

namespace platform {

// The engine lives only for this call; its destructor ends its own copy of args.
std::u16string FormatWideV(const char16_t* format, va_list args) { return Engine<char16_t>(format, args).Run(); }

std::string FormatNarrowV(const char* format, va_list args) { return Engine<char>(format, args).Run(); }

std::u16string FormatWide(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::u16string text = FormatWideV(format, args);
    va_end(args);
    return text;
}

std::string FormatNarrow(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatNarrowV(format, args);
    va_end(args);
    return text;
}

}  // namespace platform
