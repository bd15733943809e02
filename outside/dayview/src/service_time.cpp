/*
 * Converts between the service's time texts and OLE dates in this machine's local time.
 * ParseServiceTime checks the fixed layout and ranges, then builds the wall time with DateOf. A
 * zone suffix sends the whole seconds through UTC file-time ticks into local time, and the
 * fraction is added back at the end. RequestTimeText and DateText go the other way, and LocalNow
 * reads the clock with milliseconds included.
 */
#include "service_time.h"

#include <cmath>
#include <cstdio>

#include "wintime.h"

namespace dayview {
namespace {

constexpr ULONGLONG kTicksPerSecond = 10'000'000ULL;
constexpr double kSecondsPerDay = 86400.0;

bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    // Fails when the field runs past the text, and on any non-digit.
    if (at + count > text.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// OLE date of a calendar time, fractions of a second included.
std::optional<DATE> DateOf(int year, int month, int day, int hour, int minute, int second, double fraction) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    st.wSecond = static_cast<WORD>(second);
    double date = 0;
    // The day is not checked against the month here; SystemTimeToVariantTime rejects impossible
    // dates such as February 30.
    if (!SystemTimeToVariantTime(&st, &date)) return std::nullopt;
    // Dates before 1899-12-30 count days backwards with a positive time part.
    return date + (date >= 0 ? fraction : -fraction) / kSecondsPerDay;
}

}  // namespace

std::optional<DATE> ParseServiceTime(std::string_view text) {
    int year, month, day, hour, minute, second;
    if (text.size() < 19 || !Digits(text, 0, 4, year) || text[4] != '-' || !Digits(text, 5, 2, month) ||
        text[7] != '-' || !Digits(text, 8, 2, day) || text[10] != 'T' || !Digits(text, 11, 2, hour) ||
        text[13] != ':' || !Digits(text, 14, 2, minute) || text[16] != ':' || !Digits(text, 17, 2, second))
        return std::nullopt;
    // Years below 100 are refused because OLE dates take two-digit years as the 1900s or 2000s.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59 || year < 100)
        return std::nullopt;
    std::size_t at = 19;
    double fraction = 0;
    if (at < text.size() && text[at] == '.') {
        double scale = 0.1;
        std::size_t digits = 0;
        // Any number of fraction digits is read: ".125" adds 0.125 seconds.
        for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
            fraction += (text[at] - '0') * scale;
            scale /= 10;
        }
        // A dot with no digits after it is malformed.
        if (digits == 0) return std::nullopt;
    }
    const auto wall = DateOf(year, month, day, hour, minute, second, fraction);
    if (!wall) return std::nullopt;
    // Text ending after the seconds or the fraction carries no zone.
    if (at == text.size()) return wall;  // no zone: local already
    int offsetMinutes = 0;
    if (text[at] == 'Z' && at + 1 == text.size()) {
        offsetMinutes = 0;
    } else if ((text[at] == '+' || text[at] == '-') && at + 6 == text.size() && text[at + 3] == ':') {
        int hh, mm;
        if (!Digits(text, at + 1, 2, hh) || !Digits(text, at + 4, 2, mm) || hh > 14 || mm > 59) return std::nullopt;
        // "+05:30" gives 330 minutes, and "-05:30" gives -330.
        offsetMinutes = (hh * 60 + mm) * (text[at] == '-' ? -1 : 1);
    } else {
        return std::nullopt;
    }
    // Wall time of the zone -> UTC -> this machine's local time, on whole ticks.
    SYSTEMTIME st{};
    // The fraction is taken off so the conversion handles whole seconds, and DateOf adds it back
    // on return.
    if (!VariantTimeToSystemTime(*wall - fraction / kSecondsPerDay, &st)) return std::nullopt;
    FILETIME ft{};
    if (!SystemTimeToFileTime(&st, &ft)) return std::nullopt;
    const long long shift = static_cast<long long>(offsetMinutes) * 60 * static_cast<long long>(kTicksPerSecond);
    // Subtracts the zone's offset: 10:00:00+05:30 becomes 04:30:00 UTC, after a shift of
    // 198,000,000,000 ticks.
    const ULONGLONG utc = platform::FileTimeToTicks(ft) - static_cast<ULONGLONG>(shift);
    ULONGLONG local = 0;
    // A null zone argument is passed, and the result is local wall time in ticks.
    if (!platform::UtcToLocalTicks(nullptr, utc, local)) return std::nullopt;
    const FILETIME lft = platform::TicksToFileTime(local);
    SYSTEMTIME lst{};
    if (!FileTimeToSystemTime(&lft, &lst)) return std::nullopt;
    return DateOf(lst.wYear, lst.wMonth, lst.wDay, lst.wHour, lst.wMinute, lst.wSecond, fraction);
}

std::string RequestTimeText(DATE when) {
    SYSTEMTIME st{};
    if (!VariantTimeToSystemTime(when, &st)) return {};
    char text[40];
    std::snprintf(text, sizeof text, "%02u/%02u/%04u %02u:%02u:%02u", st.wMonth, st.wDay, st.wYear, st.wHour,
                  st.wMinute, st.wSecond);
    return text;
}

DATE LocalNow() {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    double date = 0;
    SystemTimeToVariantTime(&st, &date);
    // SystemTimeToVariantTime keeps only whole seconds, so the milliseconds are added here.
    return date + st.wMilliseconds / 1000.0 / kSecondsPerDay;
}

std::string DateText(DATE when) {
    if (!std::isfinite(when)) return "invalid";
    // Whole milliseconds from the day's start, so the text never rounds up to a 60th second.
    double day = std::floor(when);
    // Rounding can carry a time to a full day: 0.99999999 rounds to 86,400,000 ms, which the check
    // below moves to 00:00 of the next day.
    long long ms = std::llround((when - day) * kSecondsPerDay * 1000.0);
    if (when < 0) {  // negative dates carry a positive time part
        // For -1.25, the day is -1 and the time part is 0.25 of a day, so 21,600,000 ms or
        // 06:00:00.000.
        day = std::ceil(when);
        ms = std::llround((day - when) * kSecondsPerDay * 1000.0);
    }
    if (ms >= 86'400'000) {
        // The carry moves one day away from zero, because negative dates count days backwards.
        day += when < 0 ? -1 : 1;
        ms -= 86'400'000;
    }
    SYSTEMTIME st{};
    if (!VariantTimeToSystemTime(day, &st)) return "invalid";
    char text[48];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02lld:%02lld:%02lld.%03lld", st.wYear, st.wMonth, st.wDay,
                  ms / 3'600'000, ms / 60'000 % 60, ms / 1000 % 60, ms % 1000);
    return text;
}

}  // namespace dayview
