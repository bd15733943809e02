// COleDateTime and COleDateTimeSpan (rules in oledatetime.h).
#include <cmath>
#include <string>

#include "calendar.h"
#include "oledatetime.h"
#include "utf.h"

namespace {

using platform::detail::DateParts;

// Limit in days that CheckRange applies to both signs.
constexpr double kMaxSpanDays = 3615897.0;
// Texts that Format returns for an invalid status.
constexpr char16_t kInvalidDateTime[] = u"Invalid DateTime";
constexpr char16_t kInvalidDateTimeSpan[] = u"Invalid DateTimeSpan";

// Padding goes after the sign: -6 at width 2 gives "-06".
void AppendNumber(std::u16string& out, long long value, int minimumDigits) {
    const std::u16string digits = platform::Utf8ToUtf16(std::to_string(value < 0 ? -value : value));
    if (value < 0) out.push_back(u'-');
    for (std::size_t n = digits.size(); n < static_cast<std::size_t>(minimumDigits); ++n) out.push_back(u'0');
    out += digits;
}

// Week of the year with weeks starting on firstDay (0 Sunday, 1 Monday), as strftime's %U/%W.
int WeekOfYear(const DateParts& p, int firstDay) {
    // Weekday relative to firstDay; days before the first firstDay are week 0. With Jan 1 a
    // Thursday and firstDay 0, the weekday is 4 and (0+7-4)/7 = 0, while Sunday Jan 4 gives
    // (3+7)/7 = 1.
    const int weekday = (p.dayOfWeek - firstDay + 7) % 7;
    return (p.dayOfYear - 1 + 7 - weekday) / 7;
}

// Declared ahead because AppendCode calls it back for %c, %x and %X.
std::u16string FormatDateParts(const DateParts& p, std::u16string_view format);

void AppendCode(std::u16string& out, const DateParts& p, char16_t code) {
    // 12-hour value for %I: hour 0 shows as 12.
    const int hour12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
    switch (code) {
        case u'a': out += platform::detail::DayName(p.dayOfWeek, true); break;
        case u'A': out += platform::detail::DayName(p.dayOfWeek, false); break;
        case u'b': out += platform::detail::MonthName(p.month, true); break;
        case u'B': out += platform::detail::MonthName(p.month, false); break;
        // The composite codes use the two-digit year.
        case u'c': out += FormatDateParts(p, u"%m/%d/%y %H:%M:%S"); break;
        case u'd': AppendNumber(out, p.day, 2); break;
        case u'H': AppendNumber(out, p.hour, 2); break;
        case u'I': AppendNumber(out, hour12, 2); break;
        case u'j': AppendNumber(out, p.dayOfYear, 3); break;
        case u'm': AppendNumber(out, p.month, 2); break;
        case u'M': AppendNumber(out, p.minute, 2); break;
        case u'p': out += p.hour < 12 ? u"AM" : u"PM"; break;
        case u'S': AppendNumber(out, p.second, 2); break;
        case u'U': AppendNumber(out, WeekOfYear(p, 0), 2); break;
        case u'w': AppendNumber(out, p.dayOfWeek, 1); break;
        case u'W': AppendNumber(out, WeekOfYear(p, 1), 2); break;
        case u'x': out += FormatDateParts(p, u"%m/%d/%y"); break;
        case u'X': out += FormatDateParts(p, u"%H:%M:%S"); break;
        case u'y': AppendNumber(out, p.year % 100, 2); break;
        // %Y is the unpadded full year; %y gives two digits modulo 100.
        case u'Y': AppendNumber(out, p.year, 1); break;
        case u'%': out.push_back(u'%'); break;
        // An unknown code is echoed with its percent sign, for example "%q".
        default:
            out.push_back(u'%');
            out.push_back(code);
            break;
    }
}

std::u16string FormatDateParts(const DateParts& p, std::u16string_view format) {
    std::u16string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A lone trailing % is copied as is.
        if (format[i] != u'%' || i + 1 == format.size()) {
            out.push_back(format[i]);
            continue;
        }
        AppendCode(out, p, format[++i]);
    }
    return out;
}

// A null pointer becomes an empty string.
std::u16string Widen(const char* format) { return format ? platform::Utf8ToUtf16(format) : std::u16string(); }

}  // namespace

// ---- COleDateTimeSpan ----

COleDateTimeSpan::COleDateTimeSpan(double days) : m_span(days) { CheckRange(); }

// Components are added as fractional days and may be out of range or negative: (1, 36, 0, 0) gives
// 2.5 days.
COleDateTimeSpan::COleDateTimeSpan(LONG days, int hours, int minutes, int seconds) {
    SetDateTimeSpan(days, hours, minutes, seconds);
}

COleDateTimeSpan& COleDateTimeSpan::operator=(double days) {
    // CheckRange can only downgrade to invalid, so the status is reset to valid first, or an
    // earlier invalid would stick.
    m_span = days;
    m_status = valid;
    CheckRange();
    return *this;
}

void COleDateTimeSpan::SetDateTimeSpan(LONG days, int hours, int minutes, int seconds) {
    m_span = days + hours / 24.0 + minutes / 1440.0 + seconds / 86400.0;
    m_status = valid;
    CheckRange();
}

void COleDateTimeSpan::CheckRange() {
    // NaN and infinities are invalid too; the value itself is kept.
    if (!std::isfinite(m_span) || m_span < -kMaxSpanDays || m_span > kMaxSpanDays) m_status = invalid;
}

// llround rounds halves away from zero, and every split getter uses this same whole-second count:
// 1.25 days gives 108000.
long long COleDateTimeSpan::RoundedSeconds() const { return std::llround(m_span * 86400.0); }

// The only getter that returns the raw, unrounded value.
double COleDateTimeSpan::GetTotalDays() const { return m_span; }
double COleDateTimeSpan::GetTotalHours() const { return RoundedSeconds() / 3600.0; }
double COleDateTimeSpan::GetTotalMinutes() const { return RoundedSeconds() / 60.0; }
double COleDateTimeSpan::GetTotalSeconds() const { return static_cast<double>(RoundedSeconds()); }
// Integer division truncates toward zero, so a negative span gives negative components: -1.25 days
// gives -108000 s, days -1, hours -6, minutes 0.
LONG COleDateTimeSpan::GetDays() const { return static_cast<LONG>(RoundedSeconds() / 86400); }
LONG COleDateTimeSpan::GetHours() const { return static_cast<LONG>(RoundedSeconds() / 3600 % 24); }
LONG COleDateTimeSpan::GetMinutes() const { return static_cast<LONG>(RoundedSeconds() / 60 % 60); }
LONG COleDateTimeSpan::GetSeconds() const { return static_cast<LONG>(RoundedSeconds() % 60); }

// Exact double equality plus equal status, unlike the half-second tolerance of COleDateTime.
bool COleDateTimeSpan::operator==(const COleDateTimeSpan& other) const {
    return m_status == other.m_status && m_span == other.m_span;
}

namespace {

// A null operand wins over an invalid one, as in the platform's class.
COleDateTimeSpan::DateTimeSpanStatus Combined(COleDateTimeSpan::DateTimeSpanStatus a,
                                              COleDateTimeSpan::DateTimeSpanStatus b) {
    if (a == COleDateTimeSpan::null || b == COleDateTimeSpan::null) return COleDateTimeSpan::null;
    if (a == COleDateTimeSpan::invalid || b == COleDateTimeSpan::invalid) return COleDateTimeSpan::invalid;
    return COleDateTimeSpan::valid;
}

// A default-constructed span whose status is then overridden.
COleDateTimeSpan SpanWithStatus(COleDateTimeSpan::DateTimeSpanStatus status) {
    COleDateTimeSpan span;
    span.SetStatus(status);
    return span;
}

}  // namespace

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const {
    const DateTimeSpanStatus status = Combined(m_status, other.m_status);
    if (status != valid) return SpanWithStatus(status);
    // The result goes through the constructor, so a sum beyond kMaxSpanDays becomes invalid.
    return COleDateTimeSpan(m_span + other.m_span);
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const {
    const DateTimeSpanStatus status = Combined(m_status, other.m_status);
    if (status != valid) return SpanWithStatus(status);
    return COleDateTimeSpan(m_span - other.m_span);
}

COleDateTimeSpan COleDateTimeSpan::operator-() const {
    // Negation keeps the operand's status, null and invalid included.
    COleDateTimeSpan negated(-m_span);
    negated.m_status = m_status;
    return negated;
}

std::u16string COleDateTimeSpan::Format(const char16_t* format) const {
    // A null span gives empty text, an invalid one gives kInvalidDateTimeSpan, and a null format
    // gives empty text.
    if (m_status == null) return {};
    if (m_status != valid) return kInvalidDateTimeSpan;
    std::u16string out;
    if (!format) return out;
    // 1.25 days with "%D %H:%M:%S" gives "1 06:00:00"; other codes are echoed with their percent
    // sign.
    for (const char16_t* p = format; *p; ++p) {
        if (*p != u'%' || !p[1]) {
            out.push_back(*p);
            continue;
        }
        switch (*++p) {
            case u'D': AppendNumber(out, GetDays(), 1); break;
            case u'H': AppendNumber(out, GetHours(), 2); break;
            case u'M': AppendNumber(out, GetMinutes(), 2); break;
            case u'S': AppendNumber(out, GetSeconds(), 2); break;
            case u'%': out.push_back(u'%'); break;
            default:
                out.push_back(u'%');
                out.push_back(*p);
                break;
        }
    }
    return out;
}

std::u16string COleDateTimeSpan::Format(const char* format) const {
    const std::u16string wide = Widen(format);
    // A null format is passed on as nullptr, so the wide overload returns empty text.
    return Format(format ? wide.c_str() : nullptr);
}

// ---- COleDateTime ----

COleDateTime COleDateTime::GetCurrentTime() {
    // Uses local time; the milliseconds are dropped in the conversion.
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return COleDateTime(now);
}

// Each constructor delegates to an assignment operator, so validation happens in one place.
COleDateTime::COleDateTime(DATE date) { *this = date; }
COleDateTime::COleDateTime(const SYSTEMTIME& time) { *this = time; }
COleDateTime::COleDateTime(const FILETIME& time) { *this = time; }
COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second) {
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime& COleDateTime::operator=(DATE date) {
    // The value is stored even when invalid; only the status records the range check.
    m_dt = date;
    m_status = platform::detail::IsValidOleDate(date) ? valid : invalid;
    return *this;
}

COleDateTime& COleDateTime::operator=(const SYSTEMTIME& time) {
    // Copied because the converter takes a non-const pointer.
    SYSTEMTIME copy = time;
    double date = 0;
    if (SystemTimeToVariantTime(&copy, &date)) {
        m_dt = date;
        m_status = valid;
    } else {
        // On failure the value is 0 and the status invalid.
        m_dt = 0;
        m_status = invalid;
    }
    return *this;
}

COleDateTime& COleDateTime::operator=(const FILETIME& time) {
    FILETIME local{};
    SYSTEMTIME fields{};
    // The FILETIME is treated as UTC and shifted to local time before it is split; a failure in
    // either step makes the date invalid.
    if (FileTimeToLocalFileTime(&time, &local) && FileTimeToSystemTime(&local, &fields)) {
        *this = fields;
    } else {
        m_dt = 0;
        m_status = invalid;
    }
    return *this;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& time) const {
    // False for a null or invalid date; the fields are rounded to whole seconds with wMilliseconds
    // 0.
    return m_status == valid && VariantTimeToSystemTime(m_dt, &time);
}

namespace {

bool PartsOf(const COleDateTime& date, DateParts& parts) {
    // The getters below return -1 unless the status is valid and the fields convert.
    return date.GetStatus() == COleDateTime::valid && platform::detail::OleDateToParts(date.m_dt, parts);
}

}  // namespace

int COleDateTime::GetYear() const {
    DateParts p;
    return PartsOf(*this, p) ? p.year : -1;
}
int COleDateTime::GetMonth() const {
    DateParts p;
    return PartsOf(*this, p) ? p.month : -1;
}
int COleDateTime::GetDay() const {
    DateParts p;
    return PartsOf(*this, p) ? p.day : -1;
}
int COleDateTime::GetHour() const {
    DateParts p;
    return PartsOf(*this, p) ? p.hour : -1;
}
int COleDateTime::GetMinute() const {
    DateParts p;
    return PartsOf(*this, p) ? p.minute : -1;
}
int COleDateTime::GetSecond() const {
    DateParts p;
    return PartsOf(*this, p) ? p.second : -1;
}
int COleDateTime::GetDayOfWeek() const {
    DateParts p;
    // 1-based with Sunday as 1, unlike the 0-based DateParts field.
    return PartsOf(*this, p) ? p.dayOfWeek + 1 : -1;
}
int COleDateTime::GetDayOfYear() const {
    DateParts p;
    return PartsOf(*this, p) ? p.dayOfYear : -1;
}

// Returns 0 on success and 1 on failure; a failure stores 0 with an invalid status.
int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
    double date = 0;
    if (platform::detail::PartsToOleDate(year, month, day, hour, minute, second, date)) {
        m_dt = date;
        m_status = valid;
        return 0;
    }
    m_dt = 0;
    m_status = invalid;
    return 1;
}

int COleDateTime::SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }

// The date part is 0, so the value is the fraction alone: SetTime(18, 0, 0) stores 0.75.
int COleDateTime::SetTime(int hour, int minute, int second) {
    // Day 0 (1899-12-30) carries a time alone.
    return SetDateTime(1899, 12, 30, hour, minute, second);
}

bool COleDateTime::operator==(const COleDateTime& other) const {
    if (m_status != other.m_status) return false;
    // Compares on the linear line within half a second; the statuses must match, so a valid date
    // never equals an invalid one.
    const double difference = platform::detail::OleToLinear(m_dt) - platform::detail::OleToLinear(other.m_dt);
    return std::fabs(difference) < platform::detail::kHalfSecond;
}

bool COleDateTime::operator<(const COleDateTime& other) const {
    // The status plays no part in the ordering.
    return platform::detail::OleToLinear(m_dt) < platform::detail::OleToLinear(other.m_dt);
}

namespace {

COleDateTime DateWithStatus(COleDateTime::DateTimeStatus status) {
    COleDateTime date;
    date.SetStatus(status);
    return date;
}

COleDateTime Shifted(const COleDateTime& date, const COleDateTimeSpan& span, double sign) {
    // Null wins over invalid, as in span arithmetic.
    if (date.GetStatus() == COleDateTime::null || span.GetStatus() == COleDateTimeSpan::null)
        return DateWithStatus(COleDateTime::null);
    if (date.GetStatus() != COleDateTime::valid || span.GetStatus() != COleDateTimeSpan::valid)
        return DateWithStatus(COleDateTime::invalid);
    // Works on the linear line so negative dates shift correctly: -1.25 plus 0.5 gives linear
    // -0.25, stored as -1.75 (1899-12-29 18:00). The result passes through the DATE constructor,
    // so an out-of-range date becomes invalid.
    return COleDateTime(platform::detail::LinearToOle(platform::detail::OleToLinear(date.m_dt) + sign * span.m_span));
}

}  // namespace

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const { return Shifted(*this, span, 1.0); }
COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const { return Shifted(*this, span, -1.0); }

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const {
    if (m_status == null || other.m_status == null) return SpanWithStatus(COleDateTimeSpan::null);
    if (m_status != valid || other.m_status != valid) return SpanWithStatus(COleDateTimeSpan::invalid);
    // The difference becomes a span, and the span constructor applies its range check.
    return COleDateTimeSpan(platform::detail::OleToLinear(m_dt) - platform::detail::OleToLinear(other.m_dt));
}

bool COleDateTime::ParseDateTime(const char16_t* text, DWORD flags, LCID) {
    double date = 0;
    // The LCID is not used; null text parses as empty text, which fails.
    const HRESULT hr = platform::ParseDateText(text ? std::u16string_view(text) : std::u16string_view(), flags, date);
    if (FAILED(hr)) {
        // A failed parse stores 0 with an invalid status.
        m_dt = 0;
        m_status = invalid;
        return false;
    }
    m_dt = date;
    m_status = valid;
    return true;
}

bool COleDateTime::ParseDateTime(const char* text, DWORD flags, LCID locale) {
    const std::u16string wide = Widen(text);
    return ParseDateTime(wide.c_str(), flags, locale);
}

std::u16string COleDateTime::Format(DWORD flags, LCID) const {
    if (m_status == null) return {};
    std::u16string text;
    // A null date gives empty text; an invalid or unformattable one gives kInvalidDateTime.
    if (m_status != valid || FAILED(platform::FormatDateText(m_dt, flags, text))) return kInvalidDateTime;
    return text;
}

std::u16string COleDateTime::Format(const char16_t* format) const {
    if (m_status == null) return {};
    DateParts parts;
    if (!PartsOf(*this, parts)) return kInvalidDateTime;
    // A null format gives empty output for a valid date.
    return FormatDateParts(parts, format ? std::u16string_view(format) : std::u16string_view());
}

std::u16string COleDateTime::Format(const char* format) const {
    // Null text widens to an empty string, so a valid date gives empty output.
    const std::u16string wide = Widen(format);
    return Format(wide.c_str());
}
