/*
 * Formats texts for the pick-list dialogs: a signed mm:ss label for an element time, a locale time
 * for a broadcast time, a note with bare line feeds turned into CRLF for a multi-line edit, a
 * case-blind prefix test and the text of a window.
 */
#include "picklists/common/DialogText.h"

#include <cmath>
#include <cwctype>

#include "wintext.h"
#include "wintime.h"

namespace picklists {

std::u16string ElementTimeLabel(LONG region, DATE elementTime) {
    const char16_t* sign;
    switch (region) {
    case -1: sign = u"-"; break;
    case 0: sign = u""; break;
    case 1: sign = u"+"; break;
    default: return {};
    }
    // DATE counts days, and a region of -1 flips the sign before the absolute value is taken; e.g.
    // 0.001 days is 86.4 s, which rounds to 86 and gives "01:26".
    double span = region == -1 ? -elementTime : elementTime;
    long long seconds = std::llround(std::fabs(span) * 86400.0);
    char16_t text[16];
    // Hours fall away in the modulo: 3725 s shows as "02:05".
    int minutes = static_cast<int>((seconds / 60) % 60);
    int secs = static_cast<int>(seconds % 60);
    text[0] = static_cast<char16_t>(u'0' + minutes / 10);
    text[1] = static_cast<char16_t>(u'0' + minutes % 10);
    text[2] = u':';
    text[3] = static_cast<char16_t>(u'0' + secs / 10);
    text[4] = static_cast<char16_t>(u'0' + secs % 10);
    text[5] = 0;
    return std::u16string(sign) + text;
}

std::u16string BroadcastTimeLabel(DATE broadcastTime) {
    SYSTEMTIME time{};
    if (!VariantTimeToSystemTime(broadcastTime, &time)) return u"Invalid DateTime";
    char16_t text[64];
    int n = GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &time, nullptr, text, 64);
    return n > 0 ? std::u16string(text) : std::u16string(u"Invalid DateTime");
}

std::u16string NoteForEdit(const std::u16string& note) {
    std::u16string out;
    out.reserve(note.size() + note.size() / 16);
    for (std::size_t i = 0; i < note.size(); ++i) {
        // A line feed already preceded by a carriage return is left alone, so existing CRLF pairs
        // are not doubled.
        if (note[i] == u'\n' && (i == 0 || note[i - 1] != u'\r')) out += u'\r';
        out += note[i];
    }
    return out;
}

bool StartsWithIgnoringCase(const std::u16string& text, const std::u16string& prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::towupper(static_cast<wint_t>(text[i])) != std::towupper(static_cast<wint_t>(prefix[i]))) return false;
    return true;
}

std::u16string WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) return {};
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    const int got = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(got < 0 ? 0 : got));
    return text;
}

}  // namespace picklists
