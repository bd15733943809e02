/*
 * Parses and formats the numeric and truth-value text that the automation conversions use. Each
 * parser trims ASCII blanks and walks the text by hand. It returns DISP_E_TYPEMISMATCH for
 * malformed input and DISP_E_OVERFLOW when the value does not fit, and writes its output only on
 * success. Integers are carried as 128-bit values, so any caller-given range up to 64 bits, signed
 * or unsigned, is checked with plain comparisons. Reals go through std::from_chars on an ASCII
 * copy. ParseBoolText falls back to ParseRealText, and RoundToInteger applies the same
 * half-to-even rule as the integer parser.
 */
#include "number_text.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace platform::automation {
namespace {

// Only these six ASCII blanks count, so any other space character stays in the text and makes it
// malformed.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::u16string_view Trim(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Large enough that any magnitude beyond it overflows every 64-bit type, small enough that
// accumulating another digit cannot overflow 128 bits.
constexpr Int128 kSaturation = static_cast<Int128>(1) << 100;

}  // namespace

// Digits accumulate into magnitude until it reaches kSaturation, and after that further integer
// digits only set saturated, so the loop never overflows. The fraction is never accumulated: only
// its first digit and whether any later digit is non-zero are kept, which is all that half-to-even
// rounding needs.
HRESULT ParseIntegerText(std::u16string_view text, Int128 min, Int128 max, Int128& value) {
    text = Trim(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';

    Int128 magnitude = 0;
    bool saturated = false;
    int digits = 0;
    // digits counts integer and fraction digits together, so "5." and ".5" are accepted while "."
    // or a bare sign is rejected.
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
        if (magnitude < kSaturation)
            magnitude = magnitude * 10 + (text[i] - u'0');
        else
            saturated = true;
    }
    int firstFraction = -1;  // first fraction digit, -1 when none
    bool laterNonZero = false;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
            if (firstFraction < 0)
                firstFraction = text[i] - u'0';
            else if (text[i] != u'0')
                laterNonZero = true;
        }
    }
    // Malformed text is reported before overflow, so "1e5" stops at 'e' and is a type mismatch
    // whatever the magnitude.
    if (digits == 0 || i != text.size()) return DISP_E_TYPEMISMATCH;
    if (saturated) return DISP_E_OVERFLOW;

    // Half to even: "2.5" gives 2, and "3.5" gives 4 because 3 is odd. "2.51" gives 3 because a
    // later digit is non-zero. "-2.5" rounds the magnitude to 2 and then negates it, giving -2.
    if (firstFraction > 5 || (firstFraction == 5 && (laterNonZero || (magnitude & 1) != 0))) ++magnitude;
    const Int128 signedValue = negative ? -magnitude : magnitude;
    // The sign is applied after rounding and before the range check. So "-128" fits [-128, 127],
    // and "-0.4" rounds to 0 and fits an unsigned range.
    if (signedValue < min || signedValue > max) return DISP_E_OVERFLOW;
    value = signedValue;
    return S_OK;
}

// Checks the grammar by hand while copying the text into an ASCII string for std::from_chars,
// which reads neither UTF-16 nor a leading '+'. For that reason a plus sign is dropped from the
// copy.
HRESULT ParseRealText(std::u16string_view text, double& value) {
    text = Trim(text);
    std::string ascii;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-') ascii += '-';
        ++i;
    }
    int mantissaDigits = 0;
    // Leading zeros are skipped, so "0012.5" counts 2 integer digits and "0.003" counts none.
    int integerDigits = 0;  // significant digits before the point, for the overflow estimate
    bool leading = true;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++mantissaDigits) {
        if (text[i] != u'0') leading = false;
        if (!leading) ++integerDigits;
        ascii += static_cast<char>(text[i]);
    }
    if (i < text.size() && text[i] == u'.') {
        ascii += '.';
        for (++i; i < text.size() && IsDigit(text[i]); ++i, ++mantissaDigits) ascii += static_cast<char>(text[i]);
    }
    if (mantissaDigits == 0) return DISP_E_TYPEMISMATCH;
    long long exponent = 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ascii += 'e';
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ascii += static_cast<char>(text[i++]);
        }
        int exponentDigits = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i, ++exponentDigits) {
            // The exponent value stops growing once it reaches 100000, so it cannot overflow. Its
            // digits still go to from_chars unchanged, and the capped value only feeds the
            // overflow-or-underflow test below.
            if (exponent < 100000) exponent = exponent * 10 + (text[i] - u'0');
            ascii += static_cast<char>(text[i]);
        }
        if (exponentDigits == 0) return DISP_E_TYPEMISMATCH;
        if (negativeExponent) exponent = -exponent;
    }
    if (i != text.size()) return DISP_E_TYPEMISMATCH;

    double parsed = 0;
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), parsed);
    // from_chars reports out of range in both directions, and integerDigits plus the exponent
    // tells the two apart. For example, "5e400" gives 1 + 400 > 0, which is an overflow, while
    // "5e-400" gives 1 - 400 and is read as zero.
    if (ec == std::errc::result_out_of_range) {
        if (integerDigits + exponent > 0) return DISP_E_OVERFLOW;
        parsed = 0;  // too small to show: zero
    } else if (ec != std::errc() || end != ascii.data() + ascii.size()) {
        return DISP_E_TYPEMISMATCH;
    }
    if (std::isinf(parsed)) return DISP_E_OVERFLOW;
    value = parsed;
    return S_OK;
}

// The words are matched after folding ASCII capitals only, so "TRUE" and "fAlSe" match. Any other
// text must parse as a real: "0.0" is false, "-1" is true, and "yes" is a type mismatch.
HRESULT ParseBoolText(std::u16string_view text, VARIANT_BOOL& value) {
    const std::u16string_view trimmed = Trim(text);
    auto equalsIgnoringCase = [&](std::u16string_view word) {
        if (trimmed.size() != word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            char16_t c = trimmed[i];
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
            if (c != word[i]) return false;
        }
        return true;
    };
    if (equalsIgnoringCase(u"true")) {
        value = VARIANT_TRUE;
        return S_OK;
    }
    if (equalsIgnoringCase(u"false")) {
        value = VARIANT_FALSE;
        return S_OK;
    }
    double number = 0;
    const HRESULT hr = ParseRealText(trimmed, number);
    if (FAILED(hr)) return hr;
    value = number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// Uses the same half-to-even rule as ParseIntegerText: 2.5 gives 2 and 3.5 gives 4. For -2.5,
// floor gives -3 with fraction 0.5, and since -3 is odd the result becomes -2.
HRESULT RoundToInteger(double number, Int128 min, Int128 max, Int128& value) {
    if (std::isnan(number)) return DISP_E_OVERFLOW;
    // Beyond 2^100 every target overflows; checking first keeps the conversion below defined.
    if (std::fabs(number) >= 1.2676506002282294e30) return DISP_E_OVERFLOW;
    double whole = std::floor(number);
    const double fraction = number - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
    const auto rounded = static_cast<Int128>(whole);
    if (rounded < min || rounded > max) return DISP_E_OVERFLOW;
    value = rounded;
    return S_OK;
}

// Works on the unsigned magnitude, so the most negative 128-bit value negates without overflow.
// The do-while makes zero print as "0".
std::u16string FormatInteger(Int128 value) {
    const bool negative = value < 0;
    unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(value) : static_cast<unsigned __int128>(value);
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) digits.insert(digits.begin(), u'-');
    return digits;
}

// Zero, including negative zero, returns "0" early. Other values use to_chars in general format at
// the given precision; for example 1e20 at 15 digits gives "1e+20", which is upper-cased here to
// "1E+20".
std::u16string FormatReal(double value, int significantDigits) {
    if (value == 0) return u"0";  // no "-0"
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, significantDigits);
    std::u16string text;
    for (const char* p = buffer; p != result.ptr; ++p) text += static_cast<char16_t>(*p == 'e' ? 'E' : *p);
    return text;
}

}  // namespace platform::automation
