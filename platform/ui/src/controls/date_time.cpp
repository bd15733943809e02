// Date-time pickers: a SYSTEMTIME shown in its format, changed field by field from the keyboard.
#include <algorithm>
#include <string>
#include <vector>

#include "../core/internal.h"
#include "commctrl.h"
#include "paint_helpers.h"
#include "wintime.h"

namespace platform::ui {
namespace {

// The kind of a token. Text covers literals, quoted text and day names, none of which the arrow
// keys edit.
enum class Field { Day, Month, Year, Hour, Minute, Second, AmPm, Text };

struct Token {
    Field field;
    std::u16string text;  // the token itself ("dd", "h", ...) or literal text
};

// Per-window picker state kept by EnsureControl. field counts only non-Text tokens, so it indexes
// the same list that StepField builds and that WM_PAINT counts.
struct DateTimeData : ControlData {
    SYSTEMTIME time{};
    // Set by DTM_SETSYSTEMTIME with GDT_NONE and cleared by a valid time. While it is set,
    // DTM_GETSYSTEMTIME answers GDT_NONE, though time is kept and still painted.
    bool none = false;
    std::u16string format;  // empty: from the style
    int field = 0;          // index among the editable tokens
    bool focused = false;
};

DateTimeData* Data(HWND hwnd) { return EnsureControl<DateTimeData>(hwnd); }

// Returns the picker's custom format if one was set, else one chosen by style. The time format
// needs every bit of DTS_TIMEFORMAT and wins over DTS_LONGDATEFORMAT.
std::u16string FormatOf(HWND hwnd) {
    auto* d = Data(hwnd);
    if (!d->format.empty()) return d->format;
    DWORD style = StyleOf(hwnd);
    if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT) return u"h:mm:ss tt";
    if (style & DTS_LONGDATEFORMAT) return u"dddd, MMMM d, yyyy";
    return u"M/d/yyyy";
}

// Splits a format into runs of one repeated character, so "MMMM/yy" gives MMMM, / and yy. A quote
// starts literal text that runs to the next quote or the end, and the quotes themselves are
// dropped.
std::vector<Token> Tokens(const std::u16string& format) {
    std::vector<Token> out;
    for (std::size_t i = 0; i < format.size();) {
        char16_t c = format[i];
        if (c == u'\'') {
            std::size_t end = format.find(u'\'', i + 1);
            if (end == std::u16string::npos) end = format.size();
            out.push_back({Field::Text, format.substr(i + 1, end - i - 1)});
            // When no closing quote was found, end is the size and i passes it, which ends the
            // loop.
            i = end + 1;
            continue;
        }
        std::size_t j = i;
        while (j < format.size() && format[j] == c) ++j;
        std::u16string run = format.substr(i, j - i);
        // Any character outside dMyhHmst becomes literal Text, so separators such as ':' pass
        // through unchanged.
        Field f = c == u'd' ? Field::Day : c == u'M' ? Field::Month : c == u'y' ? Field::Year : (c == u'h' || c == u'H') ? Field::Hour
                : c == u'm' ? Field::Minute : c == u's' ? Field::Second : c == u't' ? Field::AmPm : Field::Text;
        if (f == Field::Day && run.size() >= 3) f = Field::Text, run = u"\x01" + run;  // day names are shown, not edited
        out.push_back({f, run});
        i = j;
    }
    return out;
}

// Gives the decimal digits left-padded with zeros to at least `digits`. Longer numbers are never
// cut, so Number(2024, 2) stays "2024".
std::u16string Number(int value, std::size_t digits) {
    std::u16string s;
    for (char c : std::to_string(value)) s += static_cast<char16_t>(c);
    while (s.size() < digits) s.insert(s.begin(), u'0');
    return s;
}

// Renders one token from st, with the run length picking the form. For wMonth 3, "M" gives 3, "MM"
// gives 03, "MMM" gives Mar and "MMMM" gives March.
std::u16string Show(const Token& t, const SYSTEMTIME& st) {
    static const char16_t* months[] = {u"January", u"February", u"March", u"April", u"May", u"June", u"July",
                                       u"August", u"September", u"October", u"November", u"December"};
    static const char16_t* days[] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};
    std::size_t n = t.text.size();
    switch (t.field) {
    case Field::Day: return Number(st.wDay, n >= 2 ? 2 : 1);
    case Field::Month:
        // (wMonth + 11) % 12 maps months 1..12 to array indexes 0..11, e.g. 12 gives 23 % 12 = 11.
        if (n >= 4) return months[(st.wMonth + 11) % 12];
        if (n == 3) return std::u16string(months[(st.wMonth + 11) % 12]).substr(0, 3);
        return Number(st.wMonth, n);
    // "yy" keeps the last two digits, so 2024 gives 24; three or more y give four digits.
    case Field::Year: return n >= 3 ? Number(st.wYear, 4) : Number(st.wYear % 100, 2);
    case Field::Hour: {
        // Uppercase H is the 24-hour clock. Lowercase h maps 0 and 12 to 12, and 13..23 to 1..11.
        int h = t.text[0] == u'H' ? st.wHour : (st.wHour % 12 == 0 ? 12 : st.wHour % 12);
        return Number(h, n >= 2 ? 2 : 1);
    }
    case Field::Minute: return Number(st.wMinute, n >= 2 ? 2 : 1);
    case Field::Second: return Number(st.wSecond, n >= 2 ? 2 : 1);
    case Field::AmPm: return n >= 2 ? (st.wHour < 12 ? u"AM" : u"PM") : (st.wHour < 12 ? u"A" : u"P");
    case Field::Text:
        // The \x01 marker from Tokens means a day-name run. Its length without the marker picks
        // the full or the three-letter name, so dddd gives Monday and ddd gives Mon.
        if (!t.text.empty() && t.text[0] == u'\x01') {
            std::u16string name = days[st.wDayOfWeek % 7];
            return t.text.size() - 1 >= 4 ? name : name.substr(0, 3);
        }
        return t.text;
    }
    return {};
}

// Gregorian month length: 2000 is a leap year but 1900 is not, since a hundredth year must also
// divide by 400.
int DaysIn(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[(month + 11) % 12];
}

// Recomputes wDayOfWeek by a round trip through FILETIME; if the first conversion fails, st is
// left unchanged.
void FixWeekday(SYSTEMTIME& st) {
    FILETIME ft;
    if (SystemTimeToFileTime(&st, &ft)) FileTimeToSystemTime(&ft, &st);
}

// Wraps value into [low, high] in both directions; adding span before the second % keeps negatives
// positive. For example, Wrap(0, 1, 12) = 1 + ((-1 % 12) + 12) % 12 = 12, and Wrap(13, 1, 12) = 1.
int Wrap(int value, int low, int high) {
    int span = high - low + 1;
    return low + ((value - low) % span + span) % span;
}

// Adds delta to the selected editable field, wrapping day, month and time fields but clamping the
// year. It then repaints and sends DTN_DATETIMECHANGE to the parent.
void StepField(HWND hwnd, int delta) {
    auto* d = Data(hwnd);
    std::vector<Token> editable;
    for (auto& t : Tokens(FormatOf(hwnd)))
        if (t.field != Field::Text) editable.push_back(t);
    if (editable.empty()) return;
    SYSTEMTIME& st = d->time;
    // field is clamped here so an index saved under a longer format still picks a token of the
    // current one.
    switch (editable[static_cast<std::size_t>(std::clamp<int>(d->field, 0, static_cast<int>(editable.size()) - 1))].field) {
    case Field::Day: st.wDay = static_cast<WORD>(Wrap(st.wDay + delta, 1, DaysIn(st.wYear, st.wMonth))); break;
    case Field::Month:
        st.wMonth = static_cast<WORD>(Wrap(st.wMonth + delta, 1, 12));
        // Stepping the month pulls the day back into range, so January 31 stepped up becomes
        // February 28 or 29.
        st.wDay = static_cast<WORD>(std::min<int>(st.wDay, DaysIn(st.wYear, st.wMonth)));
        break;
    case Field::Year:
        // The year is clamped rather than wrapped, so stepping past 9999 or below 1601 stays
        // there. The day is then refitted for February 29.
        st.wYear = static_cast<WORD>(std::clamp(st.wYear + delta, 1601, 9999));
        st.wDay = static_cast<WORD>(std::min<int>(st.wDay, DaysIn(st.wYear, st.wMonth)));
        break;
    case Field::Hour: st.wHour = static_cast<WORD>(Wrap(st.wHour + delta, 0, 23)); break;
    case Field::Minute: st.wMinute = static_cast<WORD>(Wrap(st.wMinute + delta, 0, 59)); break;
    case Field::Second: st.wSecond = static_cast<WORD>(Wrap(st.wSecond + delta, 0, 59)); break;
    // Toggling AM/PM moves the hour by twelve either way: 9 becomes 21 and 21 becomes 9.
    case Field::AmPm: st.wHour = static_cast<WORD>((st.wHour + 12) % 24); break;
    case Field::Text: break;
    }
    FixWeekday(st);
    InvalidateRect(hwnd, nullptr, TRUE);
    NMDATETIMECHANGE nm{};
    nm.hdr = NMHDR{hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), DTN_DATETIMECHANGE};
    nm.dwFlags = GDT_VALID;
    nm.st = st;
    // The notification is sent, not posted, so nm on the stack stays valid while the parent
    // handles it.
    if (HWND parent = GetParent(hwnd)) SendMessageW(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

}  // namespace

// Window procedure of the picker. Its state lives in DateTimeData, and each text, key and paint
// message re-tokenizes the current format rather than caching it.
LRESULT CALLBACK DateTimeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* d = Data(hwnd);
    switch (message) {
    case WM_CREATE:
        // A new picker starts at the local time with milliseconds cleared.
        GetLocalTime(&d->time);
        d->time.wMilliseconds = 0;
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case DTM_SETSYSTEMTIME: {
        if (wParam == GDT_NONE) {
            d->none = true;
        } else {
            auto* st = reinterpret_cast<const SYSTEMTIME*>(lParam);
            // The control's calendar starts in 1752, before FILETIME's 1601 would allow for; a
            // time-only picker holds OLE's day 0 (30 December 1899).
            if (!st || st->wYear < 1752 || st->wYear > 9999 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
                st->wDay > DaysIn(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59)
                return FALSE;
            d->time = *st;
            // The caller's wDayOfWeek is replaced by one computed from the date.
            FixWeekday(d->time);
            d->none = false;
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case DTM_GETSYSTEMTIME: {
        if (d->none) return GDT_NONE;
        auto* st = reinterpret_cast<SYSTEMTIME*>(lParam);
        if (!st) return GDT_ERROR;
        *st = d->time;
        return GDT_VALID;
    }
    case DTM_SETFORMATW: {
        auto* format = reinterpret_cast<LPCWSTR>(lParam);
        // A null format clears the custom one, so FormatOf falls back to the style's format.
        d->format = format ? format : u"";
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case WM_GETTEXT: {
        std::u16string text;
        for (auto& t : Tokens(FormatOf(hwnd))) text += Show(t, d->time);
        auto* out = reinterpret_cast<LPWSTR>(lParam);
        if (!out || wParam == 0) return 0;
        // wParam counts the terminator, so a buffer of 5 gets at most 4 characters and a 0; the
        // return value is the number copied.
        std::size_t n = std::min<std::size_t>(text.size(), wParam - 1);
        std::copy_n(text.begin(), n, out);
        out[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
        std::u16string text;
        for (auto& t : Tokens(FormatOf(hwnd))) text += Show(t, d->time);
        return static_cast<LRESULT>(text.size());
    }
    case WM_KEYDOWN: {
        int editable = 0;
        // Counts the editable tokens so Right stops on the last one.
        for (auto& t : Tokens(FormatOf(hwnd))) editable += t.field != Field::Text;
        switch (wParam) {
        case VK_LEFT: d->field = std::max(0, d->field - 1); break;
        case VK_RIGHT: d->field = std::min(editable - 1, d->field + 1); break;
        case VK_UP: StepField(hwnd, 1); break;
        case VK_DOWN: StepField(hwnd, -1); break;
        default: break;
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_LBUTTONDBLCLK:  // a second quick press is a press too
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Focus only changes whether the current field is highlighted, so both messages just
        // record it and repaint.
        d->focused = message == WM_SETFOCUS;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND:
        // Returning nonzero leaves the background to WM_PAINT, which fills the whole client area
        // itself.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        DeviceContext* ctx = FindDC(dc);
        RECT c;
        GetClientRect(hwnd, &c);
        bool enabled = IsWindowEnabled(hwnd);
        FillRectColor(ctx->cr, c, enabled ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE));
        DrawSunkenEdge(ctx->cr, c);
        auto font = FontOfWindow(hwnd);
        // Tokens are laid out left to right from 4 pixels in, each advanced by its measured width
        // and centred vertically.
        double x = 4;
        int index = 0;
        COLORREF text = enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
        for (auto& t : Tokens(FormatOf(hwnd))) {
            std::u16string shown = Show(t, d->time);
            SIZE s = MeasureText(*font, shown);
            double y = (c.bottom - s.cy) / 2.0;
            // Because of the short-circuit, index++ runs only for editable tokens, so it counts
            // the same way d->field does.
            bool current = t.field != Field::Text && index++ == d->field && d->focused;
            if (current)
                FillRectColor(ctx->cr, RECT{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x) + s.cx, static_cast<LONG>(y) + s.cy},
                              GetSysColor(COLOR_HIGHLIGHT));
            DrawTextLine(ctx->cr, *font, shown, x, y, current ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
            x += s.cx;
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace platform::ui
