#pragma once
// Calendar arithmetic shared by the time sources: proleptic Gregorian days, FILETIME ticks and
// OLE automation dates.
#include <cstdint>
#include <string>
#include <string_view>

#include "wintypes.h"

namespace platform::detail {

constexpr std::int64_t kTicksPerMillisecond = 10'000;
constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
constexpr std::int64_t kDays1601To1970 = 134'774;
constexpr std::int64_t kDays1899To1970 = 25'569;  // 1899-12-30 to 1970-01-01
constexpr std::int64_t kUnixEpochTicks = kDays1601To1970 * kTicksPerDay;

bool IsLeapYear(std::int64_t year);
int DaysInMonth(std::int64_t year, int month);
// Days since 1970-01-01 and back.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day);
void CivilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day);
// 0 = Sunday.
int DayOfWeek(std::int64_t daysSince1970);

// FILETIME ticks (100 ns since 1601) <-> SYSTEMTIME; false for values the platform refuses.
bool SystemTimeToTicks(const SYSTEMTIME& time, std::int64_t& ticks);
bool TicksToSystemTime(std::int64_t ticks, SYSTEMTIME& time);

// Calendar fields of an OLE date, rounded to whole seconds.
struct DateParts {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int dayOfWeek = 0;  // 0 = Sunday
    int dayOfYear = 0;  // 1-based
};

constexpr double kHalfSecond = 0.5 / 86400.0;
bool IsValidOleDate(double date);
bool OleDateToParts(double date, DateParts& parts);
bool PartsToOleDate(int year, int month, int day, int hour, int minute, int second, double& date);
// The continuous time line under OLE dates (days since 1899-12-30 counting the fraction
// forward everywhere), for arithmetic and comparison.
double OleToLinear(double date);
double LinearToOle(double linear);

// Fixed user locale names.
std::u16string_view MonthName(int month, bool abbreviated);
std::u16string_view DayName(int dayOfWeek, bool abbreviated);

// Formats with the platform's picture letters (d M y g for dates, h H m s t for times; quoted
// text is literal).
enum class PictureKind { Date, Time };
std::u16string FormatPicture(const SYSTEMTIME& time, std::u16string_view picture, PictureKind kind);

}  // namespace platform::detail
