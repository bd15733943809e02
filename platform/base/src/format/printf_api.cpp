// The buffer-filling names over the formatter: wsprintf, swprintf, _snwprintf, sprintf_msvc.
#include <algorithm>
#include <cstring>
#include <string>

#include "utf.h"
#include "winformat.h"

namespace {

// Longest prefix of at most limit units that does not end inside a multi-unit character.
std::size_t SafeCut(const std::u16string& text, std::size_t limit) {
    // A limit of 0 on non-empty text gives 0.
    if (text.size() <= limit) return text.size();
    std::size_t n = limit;
    // Dropping a high surrogate at the cut keeps its pair from being split.
    if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
    return n;
}

std::size_t SafeCut(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text.size();
    std::size_t n = limit;
    // Back up to the start of the character that straddles the limit.
    for (int step = 0; step < 3 && n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80; ++step) --n;
    return n;
}

// Always-terminated forms: -1 when the text was cut.
template <class Ch>
int StoreTerminated(const std::basic_string<Ch>& text, Ch* buffer, std::size_t count) {
    // No room for even a terminator is reported as a cut.
    if (!buffer || count == 0) return -1;
    // One unit is kept back for the terminator.
    const std::size_t kept = SafeCut(text, count - 1);
    std::copy_n(text.data(), kept, buffer);
    buffer[kept] = 0;
    // A cut result stays terminated in the buffer but returns -1.
    return kept == text.size() ? static_cast<int>(kept) : -1;
}

// wsprintf has no size argument, so buffer is taken to hold this many units.
constexpr std::size_t kWsprintfLimit = 1024;

}  // namespace

namespace platform {

int vsprintf_msvc(char* buffer, std::size_t count, const char* format, va_list args) {
    return StoreTerminated(FormatNarrowV(format, args), buffer, count);
}

int sprintf_msvc(char* buffer, std::size_t count, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = vsprintf_msvc(buffer, count, format, args);
    va_end(args);
    return result;
}

}  // namespace platform

extern "C" {

int wvsprintfW(LPWSTR buffer, LPCWSTR format, va_list args) {
    // No text is formatted when there is no buffer.
    if (!buffer) return 0;
    const std::u16string text = platform::FormatWideV(format, args);
    const int stored = StoreTerminated(text, buffer, kWsprintfLimit);
    // On a cut, the length of what was stored is returned instead of -1.
    return stored >= 0 ? stored : static_cast<int>(platform::WideLength(buffer));
}

int wvsprintfA(LPSTR buffer, LPCSTR format, va_list args) {
    if (!buffer) return 0;
    const std::string text = platform::FormatNarrowV(format, args);
    const int stored = StoreTerminated(text, buffer, kWsprintfLimit);
    // Same as the wide form: a cut returns the stored length.
    return stored >= 0 ? stored : static_cast<int>(std::strlen(buffer));
}

int wsprintfW(LPWSTR buffer, LPCWSTR format, ...) {
    va_list args;
    va_start(args, format);
    const int result = wvsprintfW(buffer, format, args);
    va_end(args);
    return result;
}

int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    const int result = wvsprintfA(buffer, format, args);
    va_end(args);
    return result;
}

}  // extern "C"

int vswprintf(char16_t* buffer, std::size_t count, const char16_t* format, va_list args) {
    // Returns -1 when the text did not fit; the buffer still holds a terminated prefix.
    return StoreTerminated(platform::FormatWideV(format, args), buffer, count);
}

int swprintf(char16_t* buffer, std::size_t count, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = vswprintf(buffer, count, format, args);
    va_end(args);
    return result;
}

int _vsnwprintf(char16_t* buffer, std::size_t count, const char16_t* format, va_list args) {
    const std::u16string text = platform::FormatWideV(format, args);
    // The text is formatted even when there is no buffer, so the arguments are still read.
    if (!buffer) return -1;
    const std::size_t kept = std::min(text.size(), count);
    std::copy_n(text.data(), kept, buffer);
    // When the text fills count exactly, no terminator is written.
    if (kept < count) buffer[kept] = 0;
    // Text of exactly count units still counts as a fit and returns its length.
    return text.size() <= count ? static_cast<int>(text.size()) : -1;
}

int _snwprintf(char16_t* buffer, std::size_t count, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = _vsnwprintf(buffer, count, format, args);
    va_end(args);
    return result;
}
