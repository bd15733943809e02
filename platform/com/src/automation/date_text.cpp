/*
 * Bridges the automation date conversions to the platform date text routines, which parse into a
 * double day count and format from one.
 */
#include "date_text.h"

#include "wintime.h"

namespace platform::automation {

namespace {
// Caller flags are masked so only the time-only and date-only bits reach the platform routines,
// and any other bits are dropped.
constexpr ULONG kDateFlags = VAR_TIMEVALUEONLY | VAR_DATEVALUEONLY;
}

HRESULT DateFromText(std::u16string_view text, ULONG flags, DATE& date) {
    double parsed = 0;
    const HRESULT hr = platform::ParseDateText(text, flags & kDateFlags, parsed);
    if (FAILED(hr)) return hr;
    date = parsed;
    return S_OK;
}

HRESULT TextFromDate(DATE date, ULONG flags, std::u16string& text) {
    if (!IsValidDate(date)) return E_INVALIDARG;
    return platform::FormatDateText(date, flags & kDateFlags, text);
}

}  // namespace platform::automation
