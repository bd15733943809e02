#pragma once
// COleDateTime and COleDateTimeSpan: an OLE automation date (or a span in days) with a status.
//
// - Equality of dates: the same status and less than half a second apart
//   (5.787037037037037e-6 day); ordering compares the time line (dates before 1899-12-30 keep
//   their fraction counted forward, see wintime.h).
// - Arithmetic: a null operand gives a null result, an invalid one an invalid result; a result
//   outside years 100-9999 is invalid. Spans are valid within +-3,615,897 days.
// - Calendar fields, span parts and the span totals in hours, minutes and seconds work on whole
//   seconds rounded half away from zero (so a minute between two dates is exactly 60 seconds);
//   GetTotalDays is the exact span. The date Get* accessors answer -1 for a date not valid.
// - Span equality is exact (same status and value), as in the platform's class.
// - Format() is the user-locale text (as VarBstrFromDate); Format(format) takes the C runtime's
//   strftime codes %a %A %b %B %c %d %H %I %j %m %M %p %S %U %w %W %x %X %y %Y %%, with the "C"
//   locale forms of %c ("%m/%d/%y %H:%M:%S"), %x and %X; other codes are copied as written.
//   A null date formats as "" and an invalid one as "Invalid DateTime".
// - Span Format codes: %D days, %H hours, %M minutes, %S seconds (two digits each but days),
//   %%; a null span formats as "" and an invalid one as "Invalid DateTimeSpan".
// - A FILETIME is UTC and becomes local time, as the platform's class does.

#include <string>

#include "wintime.h"

class PLATFORM_API COleDateTimeSpan {
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTimeSpan() = default;
    COleDateTimeSpan(double days);
    COleDateTimeSpan(LONG days, int hours, int minutes, int seconds);

    COleDateTimeSpan& operator=(double days);
    void SetDateTimeSpan(LONG days, int hours, int minutes, int seconds);
    operator double() const { return m_span; }

    DateTimeSpanStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeSpanStatus status) { m_status = status; }

    double GetTotalDays() const;
    double GetTotalHours() const;
    double GetTotalMinutes() const;
    double GetTotalSeconds() const;  // whole seconds
    LONG GetDays() const;
    LONG GetHours() const;
    LONG GetMinutes() const;
    LONG GetSeconds() const;

    bool operator==(const COleDateTimeSpan& other) const;
    bool operator!=(const COleDateTimeSpan& other) const { return !(*this == other); }
    bool operator<(const COleDateTimeSpan& other) const { return m_span < other.m_span; }
    bool operator>(const COleDateTimeSpan& other) const { return m_span > other.m_span; }
    bool operator<=(const COleDateTimeSpan& other) const { return m_span <= other.m_span; }
    bool operator>=(const COleDateTimeSpan& other) const { return m_span >= other.m_span; }

    COleDateTimeSpan operator+(const COleDateTimeSpan& other) const;
    COleDateTimeSpan operator-(const COleDateTimeSpan& other) const;
    COleDateTimeSpan operator-() const;
    COleDateTimeSpan& operator+=(const COleDateTimeSpan& other) { return *this = *this + other; }
    COleDateTimeSpan& operator-=(const COleDateTimeSpan& other) { return *this = *this - other; }

    std::u16string Format(const char16_t* format) const;
    std::u16string Format(const char* format) const;

    double m_span = 0;
    DateTimeSpanStatus m_status = valid;

private:
    void CheckRange();
    long long RoundedSeconds() const;
};

class PLATFORM_API COleDateTime {
public:
    enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

    // The local time now, in whole seconds (reads the replaceable wall clock).
    static COleDateTime GetCurrentTime();

    COleDateTime() = default;
    COleDateTime(DATE date);
    COleDateTime(const SYSTEMTIME& time);
    COleDateTime(const FILETIME& time);
    COleDateTime(int year, int month, int day, int hour, int minute, int second);

    COleDateTime& operator=(DATE date);
    COleDateTime& operator=(const SYSTEMTIME& time);
    COleDateTime& operator=(const FILETIME& time);
    operator DATE() const { return m_dt; }

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    bool GetAsSystemTime(SYSTEMTIME& time) const;

    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday
    int GetDayOfYear() const;  // 1 = January 1st

    // 0 on success; 1 (and status invalid) for fields out of range.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day);
    int SetTime(int hour, int minute, int second);

    bool operator==(const COleDateTime& other) const;
    bool operator!=(const COleDateTime& other) const { return !(*this == other); }
    bool operator<(const COleDateTime& other) const;
    bool operator>(const COleDateTime& other) const { return other < *this; }
    bool operator<=(const COleDateTime& other) const { return *this < other || *this == other; }
    bool operator>=(const COleDateTime& other) const { return other < *this || *this == other; }

    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;
    COleDateTime& operator+=(const COleDateTimeSpan& span) { return *this = *this + span; }
    COleDateTime& operator-=(const COleDateTimeSpan& span) { return *this = *this - span; }
    COleDateTimeSpan operator-(const COleDateTime& other) const;

    // The user-locale text forms (VarDateFromStr); text that is no date leaves 0 and status
    // invalid and returns false.
    bool ParseDateTime(const char16_t* text, DWORD flags = 0, LCID locale = LANG_USER_DEFAULT);
    bool ParseDateTime(const char* text, DWORD flags = 0, LCID locale = LANG_USER_DEFAULT);

    std::u16string Format(DWORD flags = 0, LCID locale = LANG_USER_DEFAULT) const;
    std::u16string Format(const char16_t* format) const;
    std::u16string Format(const char* format) const;

    DATE m_dt = 0;
    DateTimeStatus m_status = valid;
};
