// GetDateFormat / GetTimeFormat with the fixed US-English user locale.
#include <cstring>
#include <string>
#include <vector>

#include "calendar.h"
#include "utf.h"
#include "winlasterror.h"
#include "wintime.h"

namespace {

// Accepted in flags when no picture is given, and refused when it comes with a custom picture.
constexpr DWORD kNoUserOverride = 0x80000000u;
// Fixed pictures: for 1970-01-01 the short form gives "1/1/1970" and the long form gives
// "Thursday, January 1, 1970".
constexpr std::u16string_view kShortDate = u"M/d/yyyy";
constexpr std::u16string_view kLongDate = u"dddd, MMMM d, yyyy";
constexpr std::u16string_view kYearMonth = u"MMMM yyyy";
constexpr std::u16string_view kTime = u"h:mm:ss tt";

// Accepts years from 1, wider than the tick conversions allow; only the date fields are checked.
bool ValidDate(const SYSTEMTIME& t) {
    return t.wYear >= 1 && t.wYear <= 30827 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
           t.wDay <= platform::detail::DaysInMonth(t.wYear, t.wMonth);
}

// Only the time fields are checked, so any date fields pass.
bool ValidTime(const SYSTEMTIME& t) {
    return t.wHour <= 23 && t.wMinute <= 59 && t.wSecond <= 59 && t.wMilliseconds <= 999;
}

// The time flags applied to a picture: the dropped fields go together with the text between
// them and the field before.
std::u16string ApplyTimeFlags(std::u16string_view picture, DWORD flags) {
    // The hour is never dropped; seconds go with either of the two flags, minutes only with
    // TIME_NOMINUTESORSECONDS.
    auto dropped = [flags](char16_t c) {
        if (c == u's') return (flags & (TIME_NOSECONDS | TIME_NOMINUTESORSECONDS)) != 0;
        if (c == u'm') return (flags & TIME_NOMINUTESORSECONDS) != 0;
        if (c == u't') return (flags & TIME_NOTIMEMARKER) != 0;
        return false;
    };
    std::u16string out;
    std::size_t lastFieldEnd = 0;  // in out: where the text after the last kept field starts
    std::size_t i = 0;
    while (i < picture.size()) {
        const char16_t c = picture[i];
        if (c == u'\'') {
            // Quoted text is copied with its quotes, because FormatPicture interprets them later;
            // an unclosed quote takes the rest of the picture.
            const std::size_t start = i++;
            while (i < picture.size() && picture[i] != u'\'') ++i;
            if (i < picture.size()) ++i;
            out.append(picture.substr(start, i - start));
            continue;
        }
        const bool field = c == u'h' || c == u'H' || c == u'm' || c == u's' || c == u't';
        if (!field) {
            out.push_back(c);
            ++i;
            continue;
        }
        std::size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c) ++run;
        if (dropped(c)) {
            // Removes the text written since the last kept field. "h:mm:ss tt" becomes "h:mm tt"
            // under TIME_NOSECONDS, "h:mm:ss" under TIME_NOTIMEMARKER and "h tt" under
            // TIME_NOMINUTESORSECONDS.
            out.resize(lastFieldEnd);
        } else {
            std::u16string piece(picture.substr(i, run));
            // Forcing 24-hour time rewrites an h run as an H run of the same length.
            if ((flags & TIME_FORCE24HOURFORMAT) && c == u'h') piece.assign(run, u'H');
            out += piece;
            lastFieldEnd = out.size();
        }
        i += run;
    }
    return out;
}

// Narrow output is converted to UTF-8, so count and the return value are in units of Ch and
// include the terminator; "1/1/1970" needs 9.
template <class Ch>
int Deliver(const std::u16string& text, Ch* out, int count) {
    std::basic_string<Ch> converted;
    if constexpr (sizeof(Ch) == 1) converted = platform::Utf16ToUtf8(text);
    else converted = text;
    const int needed = static_cast<int>(converted.size()) + 1;
    // A count of 0 asks only for the size, and nothing is written.
    if (count == 0) return needed;
    if (needed > count) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Copies the terminator along with the text from c_str.
    std::memcpy(out, converted.c_str(), static_cast<std::size_t>(needed) * sizeof(Ch));
    return needed;
}

bool CheckCommon(const void* out, int count) {
    // A null buffer is accepted only together with a count of 0.
    if (count < 0 || (count > 0 && !out)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

template <class Ch>
int DateFormat(DWORD flags, const SYSTEMTIME* date, const std::u16string* picture, Ch* out, int count) {
    if (!CheckCommon(out, count)) return 0;
    const DWORD known = DATE_SHORTDATE | DATE_LONGDATE | DATE_USE_ALT_CALENDAR | DATE_YEARMONTH | DATE_LTRREADING |
                        DATE_RTLREADING | kNoUserOverride;
    const DWORD forms = flags & (DATE_SHORTDATE | DATE_LONGDATE | DATE_YEARMONTH);
    // forms & (forms - 1) is non-zero when more than one of the three form bits is set, such as
    // SHORT|LONG; with a picture, form flags and kNoUserOverride are refused.
    if ((flags & ~known) || (forms & (forms - 1)) || (picture && (flags & ~(DATE_USE_ALT_CALENDAR | DATE_LTRREADING | DATE_RTLREADING)))) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    SYSTEMTIME when{};
    // A null date means the current local time.
    if (date) when = *date;
    else GetLocalTime(&when);
    if (!ValidDate(when)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A picture takes precedence, then the long form, then year-month; with no form flag the short
    // form is used.
    const std::u16string_view form = picture ? std::u16string_view(*picture)
                                     : (flags & DATE_LONGDATE) ? kLongDate
                                     : (flags & DATE_YEARMONTH) ? kYearMonth
                                                                : kShortDate;
    return Deliver(platform::detail::FormatPicture(when, form, platform::detail::PictureKind::Date), out, count);
}

template <class Ch>
int TimeFormat(DWORD flags, const SYSTEMTIME* time, const std::u16string* picture, Ch* out, int count) {
    if (!CheckCommon(out, count)) return 0;
    const DWORD known = TIME_NOMINUTESORSECONDS | TIME_NOSECONDS | TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT |
                        kNoUserOverride;
    // With a picture, the TIME_ flags are still allowed and are applied to it below.
    if ((flags & ~known) || (picture && (flags & kNoUserOverride))) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    SYSTEMTIME when{};
    if (time) when = *time;
    else GetLocalTime(&when);
    if (!ValidTime(when)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string form = ApplyTimeFlags(picture ? std::u16string_view(*picture) : kTime, flags);
    return Deliver(platform::detail::FormatPicture(when, form, platform::detail::PictureKind::Time), out, count);
}

}  // namespace

extern "C" {

int GetDateFormatW(LCID, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR text, int count) {
    const std::u16string picture = format ? std::u16string(format) : std::u16string();
    // The pointer is passed only when format is non-null, so an empty format string formats to
    // empty text instead of the default picture.
    return DateFormat(flags, date, format ? &picture : nullptr, text, count);
}

int GetDateFormatA(LCID, DWORD flags, const SYSTEMTIME* date, LPCSTR format, LPSTR text, int count) {
    const std::u16string picture = format ? platform::Utf8ToUtf16(format) : std::u16string();
    return DateFormat(flags, date, format ? &picture : nullptr, text, count);
}

int GetTimeFormatW(LCID, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR text, int count) {
    const std::u16string picture = format ? std::u16string(format) : std::u16string();
    return TimeFormat(flags, time, format ? &picture : nullptr, text, count);
}

int GetTimeFormatA(LCID, DWORD flags, const SYSTEMTIME* time, LPCSTR format, LPSTR text, int count) {
    const std::u16string picture = format ? platform::Utf8ToUtf16(format) : std::u16string();
    return TimeFormat(flags, time, format ? &picture : nullptr, text, count);
}

}  // extern "C"
