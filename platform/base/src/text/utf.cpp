/*
 * Converts between UTF-8 and UTF-16 in lenient and strict forms. The decoders read one code point
 * at a time and advance an index. On an invalid UTF-8 byte or a lone surrogate, the lenient form
 * writes U+FFFD and continues, while the strict form clears its output and reports false. UTF-8 to
 * UTF-16 writes into a buffer presized to the input's byte count and then shrinks it; UTF-16 to
 * UTF-8 appends to a string.
 */
#include "utf.h"

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[i], advancing i; returns false for an invalid sequence
// (overlong forms, surrogates and values past U+10FFFF included), consuming one byte.
bool DecodeUtf8(std::string_view text, std::size_t& i, char32_t& cp) {
    // Reads as unsigned, so a lead byte of 0x80 or more compares correctly.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
        cp = lead;
        ++i;
        return true;
    }
    int extra;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return false;
    }
    // Every continuation byte must lie inside text. A 2-byte lead at the last index fails and
    // consumes only itself.
    if (i + static_cast<std::size_t>(extra) >= text.size()) {
        ++i;
        return false;
    }
    for (int k = 1; k <= extra; ++k) {
        unsigned char next = byte(i + k);
        // Each continuation byte must have the form 10xxxxxx. A lead followed by ASCII consumes
        // only the lead, and the ASCII byte is decoded next.
        if ((next & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // This rejects overlong forms such as C0 80, which would decode to 0 below the minimum of
    // 0x80.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return true;
}

// Expects a value of at most 0x10FFFF, which every caller supplies. For example, 0xE9 becomes C3
// A9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Decodes one code point of UTF-16 at text[i]; a lone surrogate is invalid.
bool DecodeUtf16(std::u16string_view text, std::size_t& i, char32_t& cp) {
    char16_t unit = text[i++];
    if (unit < 0xD800 || unit > 0xDFFF) {
        cp = unit;
        return true;
    }
    // A low surrogate first, or a high surrogate without a following low one, is invalid and
    // consumes one unit.
    if (unit <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
        // For example, D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i++] - 0xDC00);
        return true;
    }
    return false;
}

// Writes the UTF-16 form of text at out, which has room for text.size() units (every UTF-8
// byte gives at most one unit, so that always suffices); returns the units written, or npos for
// an invalid sequence when Strict. Runs of ASCII are copied without decoding.
template <bool Strict>
std::size_t Narrow8To16(std::string_view text, char16_t* out) {
    char16_t* const start = out;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        // ASCII is copied directly without calling the decoder.
        if (bytes[i] < 0x80) {
            *out++ = bytes[i++];
            continue;
        }
        char32_t cp;
        if (!DecodeUtf8(text, i, cp)) {
            if (Strict) return std::string_view::npos;
            cp = kReplacement;
        }
        if (cp < 0x10000) {
            *out++ = static_cast<char16_t>(cp);
        } else {
            // For example, 0x1F600 minus 0x10000 is 0xF600, which splits into D83D and DE00.
            cp -= 0x10000;
            *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        }
    }
    return static_cast<std::size_t>(out - start);
}

template <bool Strict>
bool Narrow8To16(std::string_view text, std::u16string& out) {
    // Presizing to the byte count is enough, because each UTF-8 byte yields at most one unit. A
    // 4-byte sequence yields two.
    out.resize(text.size());
    const std::size_t written = Narrow8To16<Strict>(text, out.data());
    if (written == std::string_view::npos) {
        out.clear();
        return false;
    }
    out.resize(written);
    return true;
}

template <bool Strict>
bool Wide16To8(std::u16string_view text, std::string& out) {
    out.clear();
    // The UTF-16 length is a lower bound for the UTF-8 size, since each unit encodes to at least
    // one byte.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        if (!DecodeUtf16(text, i, cp)) {
            if (Strict) {
                out.clear();
                return false;
            }
            cp = kReplacement;
        }
        AppendUtf8(out, cp);
    }
    return true;
}

}  // namespace

// The lenient form never fails, and empty input gives an empty string.
std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    Narrow8To16<false>(text, out);
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    Wide16To8<false>(text, out);
    return out;
}

bool Utf8ToUtf16Strict(std::string_view text, std::u16string& out) { return Narrow8To16<true>(text, out); }

bool Utf16ToUtf8Strict(std::u16string_view text, std::string& out) { return Wide16To8<true>(text, out); }

}  // namespace platform
