/*
 * Converts between proleptic Gregorian dates and day counts from 1970-01-01, and builds two pairs
 * of conversions on top of that: SYSTEMTIME fields to and from 100-ns ticks since 1601, and OLE
 * dates to and from calendar fields. DaysFromCivil and CivilFromDays are the core, and the tick
 * and OLE functions shift their day counts by kDays1601To1970 or kDays1899To1970 around them. A
 * negative OLE date stores a whole day plus a fraction that runs away from zero, so OleToLinear
 * and LinearToOle map these values to a continuous line for arithmetic. FormatPicture renders
 * SYSTEMTIME fields through picture letters, using the fixed English month and day names. The
 * functions keep no shared state and write only their output parameters.
 */
#include "calendar.h"

#include <cmath>

namespace platform::detail {

// Every fourth year is a leap year except centuries not divisible by 400, so 1900 has 365 days and
// 2000 has 366; the test holds for negative years too, because % yields exactly 0 for multiples.
bool IsLeapYear(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(std::int64_t year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // An out-of-range month yields 0, so a check such as "day > DaysInMonth" refuses every day for
    // it.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Counts in 400-year eras starting on March 1st, so the leap day ends each year.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    // January and February count as months of the previous year, so a leap day always falls on the
    // last day of its shifted year; 2000-02-29 is handled as shifted month 11 of year 1999.
    year -= month <= 2 ? 1 : 0;
    // Floor division for negative years: year -1 gives era -1 rather than 0, which keeps yearOfEra
    // within 0..399.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    // Shifted months run from 0 for March to 11 for February.
    const std::int64_t shiftedMonth = month > 2 ? month - 3 : month + 9;
    // (153*m+2)/5 gives the days before each shifted month: 0 for March, 31 for April, 61 for May,
    // 306 for January.
    const std::int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
    // 365 days per year plus a leap day every fourth year minus one per century; the 400-year leap
    // day needs no term because yearOfEra stays below 400.
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 146097 is the number of days in 400 Gregorian years (400*365+97). For 1970-01-01, year
    // becomes 1969, era 4, yearOfEra 369, shifted month 10, dayOfYear 306 and dayOfEra 135080, so
    // 4*146097+135080-719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

// Inverse of DaysFromCivil, filling the three outputs from a day count since 1970-01-01.
void CivilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day) {
    days += 719468;
    // Floor division again, so negative day counts land in the era before and dayOfEra stays
    // within 0..146096.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    // Dividing by 1460, 36524 and 146096 removes the leap days already passed before the division
    // by 365; the last term keeps the era's final day, 146096, in year 399. For day 0, dayOfEra is
    // 135080 and (135080-92+3-0)/365 = 369.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Inverts the month-start formula: dayOfYear 306 gives (1530+2)/153 = 10, which is January.
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

int DayOfWeek(std::int64_t daysSince1970) {
    // % keeps the sign of the dividend, so day -5 gives -1, which the next line turns into 6, the
    // Saturday 1969-12-27.
    const std::int64_t d = (daysSince1970 + 4) % 7;  // 1970-01-01 was a Thursday
    return static_cast<int>(d < 0 ? d + 7 : d);
}

bool SystemTimeToTicks(const SYSTEMTIME& t, std::int64_t& ticks) {
    // Years outside 1601..30827 and fields out of range are refused; wDayOfWeek is neither checked
    // nor used.
    if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
        t.wDay > DaysInMonth(t.wYear, t.wMonth) || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 ||
        t.wMilliseconds > 999)
        return false;
    // Days since 1601-01-01: for 1601-01-01, DaysFromCivil gives -134774, and adding
    // kDays1601To1970 yields 0, so the ticks are 0.
    const std::int64_t days = DaysFromCivil(t.wYear, t.wMonth, t.wDay) + kDays1601To1970;
    ticks = days * kTicksPerDay + t.wHour * 3600 * kTicksPerSecond + t.wMinute * kTicksPerMinute +
            t.wSecond * kTicksPerSecond + t.wMilliseconds * kTicksPerMillisecond;
    return true;
}

bool TicksToSystemTime(std::int64_t ticks, SYSTEMTIME& t) {
    // Negative ticks are refused; for non-negative values the division and modulo below act as
    // floor operations.
    if (ticks < 0) return false;
    const std::int64_t days = ticks / kTicksPerDay;
    std::int64_t rest = ticks % kTicksPerDay;
    std::int64_t year;
    int month, day;
    // The weekday is taken from the same 1970-based day count, so it always matches the date
    // written here.
    CivilFromDays(days - kDays1601To1970, year, month, day);
    // Same upper year bound as SystemTimeToTicks, so the two directions agree on range.
    if (year > 30827) return false;
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    t.wDayOfWeek = static_cast<WORD>(DayOfWeek(days - kDays1601To1970));
    t.wHour = static_cast<WORD>(rest / (3600 * kTicksPerSecond));
    rest %= 3600 * kTicksPerSecond;
    t.wMinute = static_cast<WORD>(rest / kTicksPerMinute);
    rest %= kTicksPerMinute;
    t.wSecond = static_cast<WORD>(rest / kTicksPerSecond);
    // Ticks below a millisecond are truncated: 15,000 leftover ticks give 1 ms.
    t.wMilliseconds = static_cast<WORD>((rest % kTicksPerSecond) / kTicksPerMillisecond);
    return true;
}

// Years 100..9999; a negative date keeps its fraction, so the lower bound is exclusive of the
// day before 0100-01-01.
bool IsValidOleDate(double date) { return std::isfinite(date) && date > -657435.0 && date < 2958466.0; }

bool OleDateToParts(double date, DateParts& parts) {
    if (!IsValidOleDate(date)) return false;
    // trunc keeps the whole day toward zero: -1.25 gives whole -1 and fraction 0.25, meaning 06:00
    // on 1899-12-29.
    const double whole = std::trunc(date);
    const double fraction = std::fabs(date - whole);
    std::int64_t days = static_cast<std::int64_t>(whole);
    // Half a second rounds up: the fraction moves away from zero.
    std::int64_t seconds = static_cast<std::int64_t>(std::floor(fraction * 86400.0 + 0.5));
    // Rounding can reach a full day: a fraction of 0.9999999 gives 86400 seconds, which becomes
    // 00:00:00 on the following day.
    if (seconds >= 86400) {
        seconds -= 86400;
        ++days;  // the next calendar day, also before 1899-12-30
    }
    const std::int64_t unixDays = days - kDays1899To1970;
    std::int64_t year;
    int month, day;
    CivilFromDays(unixDays, year, month, day);
    // Checked after the carry, because rounding up on 9999-12-31 can move the date past 9999.
    if (year < 100 || year > 9999) return false;
    parts.year = static_cast<int>(year);
    parts.month = month;
    parts.day = day;
    parts.hour = static_cast<int>(seconds / 3600);
    parts.minute = static_cast<int>(seconds / 60 % 60);
    parts.second = static_cast<int>(seconds % 60);
    parts.dayOfWeek = DayOfWeek(unixDays);
    // 1-based day of the year, taken as the distance from January 1 of the same year.
    parts.dayOfYear = static_cast<int>(unixDays - DaysFromCivil(year, 1, 1) + 1);
    return true;
}

bool PartsToOleDate(int year, int month, int day, int hour, int minute, int second, double& date) {
    // Only years 100..9999 and real calendar dates are accepted; for example, February 30 fails
    // through DaysInMonth.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    const double days = static_cast<double>(DaysFromCivil(year, month, day) + kDays1899To1970);
    const double fraction = (hour * 3600 + minute * 60 + second) / 86400.0;
    // For negative days the fraction is subtracted, so 1899-12-29 06:00 gives -1 - 0.25 = -1.25,
    // the form OleDateToParts reads back; day 0 (1899-12-30) counts as non-negative.
    date = days >= 0 ? days + fraction : days - fraction;
    return true;
}

// For negative dates, -1.25 becomes 2*(-1) + 1.25 = -0.75, a quarter day after -1.0 on the line;
// whole negative days and non-negative dates are unchanged.
double OleToLinear(double date) { return date >= 0 ? date : 2 * std::ceil(date) - date; }

double LinearToOle(double linear) {
    if (linear >= 0) return linear;
    // Inverse of OleToLinear: -0.75 gives days -1 and fraction 0.25, so the result is -1.25; a
    // whole negative value passes through unchanged.
    const double days = std::floor(linear);
    const double fraction = linear - days;
    return fraction == 0 ? days : days - fraction;
}

std::u16string_view MonthName(int month, bool abbreviated) {
    static constexpr std::u16string_view kFull[] = {u"January", u"February", u"March",     u"April",
                                                    u"May",     u"June",     u"July",      u"August",
                                                    u"September", u"October", u"November", u"December"};
    // An out-of-range month gives an empty view.
    if (month < 1 || month > 12) return {};
    const std::u16string_view name = kFull[month - 1];
    // The abbreviation is the first three letters of the full name, for example "Sep"; both forms
    // view static literals, so they stay valid after the call.
    return abbreviated ? name.substr(0, 3) : name;
}

std::u16string_view DayName(int dayOfWeek, bool abbreviated) {
    static constexpr std::u16string_view kFull[] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                                    u"Thursday", u"Friday", u"Saturday"};
    // An out-of-range weekday gives an empty view; index 0 is Sunday.
    if (dayOfWeek < 0 || dayOfWeek > 6) return {};
    const std::u16string_view name = kFull[dayOfWeek];
    return abbreviated ? name.substr(0, 3) : name;
}

namespace {

void AppendNumber(std::u16string& out, long long value, int minimumDigits) {
    std::u16string digits;
    const bool negative = value < 0;
    // Negating in unsigned arithmetic gives the magnitude even for the smallest long long.
    unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(value) : value;
    do {
        // Digits are produced least-significant first and prepended, so they end up in reading
        // order.
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude);
    while (digits.size() < static_cast<std::size_t>(minimumDigits)) digits.insert(digits.begin(), u'0');
    if (negative) out.push_back(u'-');
    out += digits;
}

bool IsField(char16_t c, PictureKind kind) {
    // Letters that do not belong to the given kind are copied literally, for example 'h' in a date
    // picture.
    if (kind == PictureKind::Date) return c == u'd' || c == u'M' || c == u'y' || c == u'g';
    return c == u'h' || c == u'H' || c == u'm' || c == u's' || c == u't';
}

}  // namespace

std::u16string FormatPicture(const SYSTEMTIME& t, std::u16string_view picture, PictureKind kind) {
    std::u16string out;
    std::size_t i = 0;
    while (i < picture.size()) {
        const char16_t c = picture[i];
        if (c == u'\'') {
            // Quoted literal; two quotes in a row are one quote.
            ++i;
            // The quote characters themselves are not output, and a quote that is never closed
            // makes the rest of the picture literal.
            while (i < picture.size()) {
                if (picture[i] == u'\'') {
                    if (i + 1 < picture.size() && picture[i + 1] == u'\'') {
                        out.push_back(u'\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out.push_back(picture[i++]);
            }
            continue;
        }
        if (!IsField(c, kind)) {
            out.push_back(c);
            ++i;
            continue;
        }
        // The length of a run of identical letters selects the form, and a run is never split, so
        // "ddddd" is a single full day-name field.
        std::size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c) ++run;
        i += run;
        const int n = static_cast<int>(run);
        switch (c) {
            case u'd':
                // d and dd give the day number at width n; ddd gives the abbreviated name and dddd
                // or longer the full name, with the weekday recomputed from the date rather than
                // taken from wDayOfWeek.
                if (n <= 2) AppendNumber(out, t.wDay, n);
                else out += DayName(DayOfWeek(DaysFromCivil(t.wYear, t.wMonth, t.wDay)), n == 3);
                break;
            case u'M':
                // M and MM give the month number; MMM gives the abbreviated name and MMMM or
                // longer the full name. "M/d/yyyy" for 1970-01-01 gives "1/1/1970".
                if (n <= 2) AppendNumber(out, t.wMonth, n);
                else out += MonthName(t.wMonth, n == 3);
                break;
            case u'y':
                // y and yy give the year modulo 100 at width n (2009 gives "9" or "09"); three or
                // more letters give the year padded to four digits.
                if (n <= 2) AppendNumber(out, t.wYear % 100, n);
                else AppendNumber(out, t.wYear, 4);
                break;
            // Every date is given the same era text.
            case u'g': out += u"A.D."; break;
            // 12-hour clock: hour 0 shows as 12 and hour 13 as 1; runs longer than two still give
            // two digits, as for H, m and s.
            case u'h': AppendNumber(out, t.wHour % 12 == 0 ? 12 : t.wHour % 12, n >= 2 ? 2 : 1); break;
            case u'H': AppendNumber(out, t.wHour, n >= 2 ? 2 : 1); break;
            case u'm': AppendNumber(out, t.wMinute, n >= 2 ? 2 : 1); break;
            case u's': AppendNumber(out, t.wSecond, n >= 2 ? 2 : 1); break;
            case u't': {
                // t gives "A" or "P"; tt or longer gives "AM" or "PM".
                const std::u16string_view marker = t.wHour < 12 ? u"AM" : u"PM";
                out += n == 1 ? marker.substr(0, 1) : marker;
                break;
            }
            default: break;
        }
    }
    return out;
}

}  // namespace platform::detail
