#include "date_text.h"

#if __has_include("wintime.h")
#include "wintime.h"
#define PLATFORM_HAVE_DATE_TEXT 1
#endif

namespace platform::automation {

namespace {
constexpr ULONG kDateFlags = VAR_TIMEVALUEONLY | VAR_DATEVALUEONLY;
}

HRESULT DateFromText(std::u16string_view text, ULONG flags, DATE& date) {
#ifdef PLATFORM_HAVE_DATE_TEXT
    double parsed = 0;
    const HRESULT hr = platform::ParseDateText(text, flags & kDateFlags, parsed);
    if (FAILED(hr)) return hr;
    date = parsed;
    return S_OK;
#else
    return E_NOTIMPL;
#endif
}

HRESULT TextFromDate(DATE date, ULONG flags, std::u16string& text) {
    if (!IsValidDate(date)) return E_INVALIDARG;
#ifdef PLATFORM_HAVE_DATE_TEXT
    text = platform::FormatDateText(date, flags & kDateFlags);
    return S_OK;
#else
    return E_NOTIMPL;
#endif
}

}  // namespace platform::automation
