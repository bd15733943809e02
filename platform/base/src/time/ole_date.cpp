// OLE automation dates: SYSTEMTIME conversions and the user-locale text forms both ways.
#include <string>

#include "calendar.h"
#include "wintime.h"

namespace {

using platform::detail::DateParts;

// Cursor over the text; callers record Position and Rewind to undo a failed attempt.
class Scanner {
public:
    explicit Scanner(std::u16string_view text) : text_(text) {}

    bool AtEnd() const { return position_ >= text_.size(); }
    std::size_t Position() const { return position_; }
    void Rewind(std::size_t position) { position_ = position; }

    bool SkipSpaces() {
        const std::size_t start = position_;
        while (!AtEnd() && (text_[position_] == u' ' || text_[position_] == u'\t')) ++position_;
        // Reports whether any space or tab was skipped.
        return position_ > start;
    }

    bool Take(char16_t c) {
        if (AtEnd() || text_[position_] != c) return false;
        ++position_;
        return true;
    }

    bool Number(int& value, int& digits) {
        value = 0;
        digits = 0;
        while (!AtEnd() && text_[position_] >= u'0' && text_[position_] <= u'9') {
            // At most nine digits, so the value fits in an int; a tenth digit fails with the nine
            // digits already consumed.
            if (digits == 9) return false;
            value = value * 10 + (text_[position_++] - u'0');
            ++digits;
        }
        // Fails without moving when no digit is present.
        return digits > 0;
    }

    // "AM"/"PM" or "A"/"P" in any case; 1 for morning, 2 for afternoon, 0 for none.
    int Marker() {
        if (AtEnd()) return 0;
        // OR with 0x20 lowercases ASCII letters, so 'A' and 'a' match alike.
        const char16_t c = static_cast<char16_t>(text_[position_] | 0x20);
        if (c != u'a' && c != u'p') return 0;
        std::size_t next = position_ + 1;
        if (next < text_.size() && (text_[next] | 0x20) == u'm') ++next;
        // A letter right after the marker refuses it, as in "Apr" or "amx", and the position stays
        // unchanged.
        if (next < text_.size() && IsLetter(text_[next])) return 0;
        position_ = next;
        return c == u'a' ? 1 : 2;
    }

    bool NextIsWordBoundary() const { return AtEnd() || text_[position_] == u' ' || text_[position_] == u'\t'; }

private:
    static bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
    std::u16string_view text_;
    std::size_t position_ = 0;
};

// Defaults to day zero, 1899-12-30, so time-only text gives a value within day 0.
struct Date {
    int year = 1899, month = 12, day = 30;
};
struct Time {
    int hour = 0, minute = 0, second = 0;
};

// Years of one or two digits are windowed: 0..29 go to the 2000s and 30..99 to the 1900s, so "29"
// gives 2029 and "30" gives 1930. Longer years are kept as written, so "045" gives 45, which
// PartsToOleDate later refuses.
int WindowedYear(int value, int digits) {
    if (digits > 2) return value;
    return value < 30 ? 2000 + value : 1900 + value;
}

bool ReadDate(Scanner& in, Date& date) {
    int first = 0, second = 0, third = 0, firstDigits = 0, secondDigits = 0, thirdDigits = 0;
    char16_t separator = u'/';
    // The comma operator switches the separator to '-' before trying '-', and the third part must
    // use the same separator, so "1/2-2020" fails.
    const bool ok = in.Number(first, firstDigits) && (in.Take(u'/') || (separator = u'-', in.Take(u'-'))) &&
                    in.Number(second, secondDigits);
    // The middle part has at most two digits in both layouts.
    if (!ok || secondDigits > 2) return false;
    const bool hasThird = in.Take(separator);
    if (hasThird && !in.Number(third, thirdDigits)) return false;
    // Year first needs exactly four leading digits; "2024-3" gives March 1, 2024. Month and day
    // ranges are not checked here, only later in PartsToOleDate.
    if (firstDigits == 4) {
        // Year first: yyyy-M-d, yyyy/M/d, or yyyy-M for the first of the month.
        date = {first, second, hasThird ? third : 1};
        if (hasThird && thirdDigits > 2) return false;
    } else {
        // Month first needs all three parts: "3/5/24" gives 2024-03-05.
        if (!hasThird || firstDigits > 2 || thirdDigits > 4) return false;
        date = {WindowedYear(third, thirdDigits), first, second};
    }
    // The date must be followed by a space, a tab or the end, so "1/2/2020x" fails.
    return in.NextIsWordBoundary();
}

// A date at the current position, or nothing consumed.
bool ParseDate(Scanner& in, Date& date) {
    const std::size_t start = in.Position();
    Date candidate;
    if (ReadDate(in, candidate)) {
        date = candidate;
        return true;
    }
    // Rewinding lets ParseTime reread the same characters, for example "7:30".
    in.Rewind(start);
    return false;
}

bool ParseTime(Scanner& in, Time& time) {
    int hour = 0, digits = 0;
    // On failure the position is not restored; every caller treats a failed time as final.
    if (!in.Number(hour, digits) || digits > 2) return false;
    int minute = 0, second = 0;
    bool hasMinutes = false;
    if (in.Take(u':')) {
        if (!in.Number(minute, digits) || digits > 2) return false;
        hasMinutes = true;
        // Seconds are read only after minutes.
        if (in.Take(u':') && (!in.Number(second, digits) || digits > 2)) return false;
    }
    // Spaces may come before the marker, as in "7 pm".
    in.SkipSpaces();
    const int marker = in.Marker();
    if (!hasMinutes && marker == 0) return false;  // a bare number is no time
    if (marker != 0) {
        // 12 AM becomes 0, 12 PM stays 12 and 7 PM becomes 19; an hour above 12 with a marker is
        // refused, and text without a marker is read as 24-hour time.
        if (hour > 12) return false;
        if (hour == 12) hour = 0;
        if (marker == 2) hour += 12;
    }
    if (hour > 23 || minute > 59 || second > 59) return false;
    time = {hour, minute, second};
    return true;
}

}  // namespace

namespace platform {

HRESULT ParseDateText(std::u16string_view text, DWORD flags, double& date) {
    Scanner in(text);
    in.SkipSpaces();
    Date day;
    Time time;
    // The date is optional; after a date, the time is optional.
    bool hasDate = ParseDate(in, day);
    if (hasDate) {
        in.SkipSpaces();
        // "1/2/2020" alone leaves the time at midnight.
        if (!in.AtEnd() && !ParseTime(in, time)) return DISP_E_TYPEMISMATCH;
    } else if (!ParseTime(in, time)) {
        return DISP_E_TYPEMISMATCH;
    }
    in.SkipSpaces();
    if (!in.AtEnd()) return DISP_E_TYPEMISMATCH;
    // Both flags may apply together, which gives 1899-12-30 00:00, the value 0.0.
    if (flags & VAR_TIMEVALUEONLY) day = Date{};
    if (flags & VAR_DATEVALUEONLY) time = Time{};
    double value = 0;
    // The year range and month/day validity are enforced here and reported as a type mismatch.
    if (!detail::PartsToOleDate(day.year, day.month, day.day, time.hour, time.minute, time.second, value))
        return DISP_E_TYPEMISMATCH;
    // date is written only on success.
    date = value;
    return S_OK;
}

HRESULT FormatDateText(double date, DWORD flags, std::u16string& text) {
    DateParts parts;
    if (!detail::OleDateToParts(date, parts)) return E_INVALIDARG;
    // wDayOfWeek stays zero; FormatPicture computes the weekday from the date.
    SYSTEMTIME fields{};
    fields.wYear = static_cast<WORD>(parts.year);
    fields.wMonth = static_cast<WORD>(parts.month);
    fields.wDay = static_cast<WORD>(parts.day);
    fields.wHour = static_cast<WORD>(parts.hour);
    fields.wMinute = static_cast<WORD>(parts.minute);
    fields.wSecond = static_cast<WORD>(parts.second);
    const bool dayZero = parts.year == 1899 && parts.month == 12 && parts.day == 30;
    const bool midnight = parts.hour == 0 && parts.minute == 0 && parts.second == 0;
    bool showDate = true, showTime = true;
    // TIMEVALUEONLY takes precedence over DATEVALUEONLY. Without flags, day zero shows the time
    // only and midnight shows the date only, so 0.0 gives "12:00:00 AM" and 1.5 gives "12/31/1899
    // 12:00:00 PM".
    if (flags & VAR_TIMEVALUEONLY) showDate = false;
    else if (flags & VAR_DATEVALUEONLY) showTime = false;
    else if (dayZero) showDate = false;
    else if (midnight) showTime = false;
    std::u16string out;
    if (showDate) out = detail::FormatPicture(fields, u"M/d/yyyy", detail::PictureKind::Date);
    if (showDate && showTime) out.push_back(u' ');
    if (showTime) out += detail::FormatPicture(fields, u"h:mm:ss tt", detail::PictureKind::Time);
    text = std::move(out);
    return S_OK;
}

std::u16string FormatDateText(double date, DWORD flags) {
    std::u16string text;
    // The HRESULT is dropped; a failure leaves the text empty.
    FormatDateText(date, flags, text);
    return text;
}

}  // namespace platform

extern "C" {

INT SystemTimeToVariantTime(LPSYSTEMTIME systemTime, DOUBLE* date) {
    if (!systemTime || !date) return FALSE;
    const SYSTEMTIME& t = *systemTime;
    // Milliseconds and wDayOfWeek play no part in the result.
    return platform::detail::PartsToOleDate(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, *date) ? TRUE
                                                                                                          : FALSE;
}

INT VariantTimeToSystemTime(DOUBLE date, LPSYSTEMTIME systemTime) {
    DateParts parts;
    if (!systemTime || !platform::detail::OleDateToParts(date, parts)) return FALSE;
    systemTime->wYear = static_cast<WORD>(parts.year);
    systemTime->wMonth = static_cast<WORD>(parts.month);
    systemTime->wDayOfWeek = static_cast<WORD>(parts.dayOfWeek);
    systemTime->wDay = static_cast<WORD>(parts.day);
    systemTime->wHour = static_cast<WORD>(parts.hour);
    systemTime->wMinute = static_cast<WORD>(parts.minute);
    systemTime->wSecond = static_cast<WORD>(parts.second);
    // The parts are rounded to whole seconds, so milliseconds are always zero.
    systemTime->wMilliseconds = 0;
    return TRUE;
}

}  // extern "C"
