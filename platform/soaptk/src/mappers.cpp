/*
 * Turns a VARIANT into the text of an XSD unsigned byte or date-time and writes that text through
 * a serializer. TypeMapperFactory::GetMapper checks the requested type and returns a TypeMapper
 * fixed to it. TypeMapper::Write coerces the value with VariantChangeType, renders it as decimal
 * digits or, through DateTimeText, as yyyy-mm-ddThh:mm:ss, and passes it to WriteString as a BSTR.
 * Each failure is reported under the factory's class id, so callers get COM error info along with
 * the HRESULT.
 */
#include "mappers.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <string>

#include "utf.h"

namespace platform::soaptk {
namespace {

// Reports under the factory's class id and the mapper interface, and returns hr unchanged.
HRESULT MapperFail(const char16_t* description, HRESULT hr) {
    return Report(CLSID_SoapTypeMapperFactory30, IID_ISoapTypeMapper, description, hr);
}

// yyyy-mm-ddThh:mm:ss of an automation date (days since 30 Dec 1899; the fraction is the time
// of day, also for dates before the epoch), to the nearest second.
bool DateTimeText(DATE date, std::string& text) {
    // Non-finite dates and dates outside the accepted DATE range are refused, which also keeps the
    // day arithmetic below small.
    if (!std::isfinite(date) || date < -657434.0 || date > 2958465.99999) return false;
    long long days = static_cast<long long>(std::trunc(date));
    // The time of day is measured from the truncated day in the same way for negative dates: -1.25
    // gives day -1 and a fraction of 0.25, which is 21600 seconds, 06:00:00.
    double fraction = std::fabs(date - static_cast<double>(days));
    long long seconds = std::llround(fraction * 86400.0);
    // A fraction within half a second of a whole day rounds to 86400 and is carried into the day
    // count, so the clock stays below 24:00:00.
    if (seconds >= 86400) {
        seconds -= 86400;
        days += date < 0 ? -1 : 1;
    }
    // Civil date from a day count (days from 1970-01-01).
    long long z = days - 25569 + 719468;
    // Years are counted from 1 March so the leap day falls last in a year, and an era is a
    // 400-year cycle of 146097 days. For 45292.75 this gives z 739191, era 5, doe 8706, yoe 23,
    // doy 306, mp 10, day 1 and month 1, and the year becomes 2024.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long year = yoe + era * 400;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the next civil year in the March-based count.
    if (month <= 2) ++year;
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld", year, month, day, seconds / 3600,
                  seconds / 60 % 60, seconds % 60);
    text = buffer;
    return true;
}

}  // namespace

HRESULT TypeMapperFactory::Create(IUnknown* outer, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* object = new (std::nothrow) TypeMapperFactory();
    if (!object) return E_OUTOFMEMORY;
    const HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
}

HRESULT TypeMapperFactory::GetMapper(enXSDType xsdType, IXMLDOMNode*, ISoapTypeMapper** mapper) {
    if (!mapper) return E_POINTER;
    *mapper = nullptr;
    if (xsdType != enXSDunsignedByte && xsdType != enXSDdateTime)
        return Report(CLSID_SoapTypeMapperFactory30, IID_ISoapTypeMapperFactory,
                      u"This toolkit has mappers for unsigned bytes (29) and date-times (37) only.", E_INVALIDARG);
    *mapper = new (std::nothrow) TypeMapper(xsdType);
    return *mapper ? S_OK : E_OUTOFMEMORY;
}

HRESULT TypeMapper::Write(ISoapSerializer* serializer, BSTR, LONG, LONG, VARIANT* value) {
    if (!serializer || !value) return MapperFail(u"The mapper needs a serializer and a value.", E_POINTER);
    VARIANT converted;
    VariantInit(&converted);
    const VARTYPE wanted = type_ == enXSDunsignedByte ? VT_UI1 : VT_DATE;
    HRESULT hr = VariantChangeType(&converted, value, 0, wanted);
    if (FAILED(hr)) return MapperFail(u"The value cannot be written as this mapper's type.", hr);
    std::string text;
    if (type_ == enXSDunsignedByte) {
        text = std::to_string(static_cast<unsigned>(converted.bVal));
    } else if (!DateTimeText(converted.date, text)) {
        return MapperFail(u"The date is outside the range a date-time can hold.", DISP_E_OVERFLOW);
    }
    const std::u16string wide = Utf8ToUtf16(text);
    BSTR bstr = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (!bstr) return E_OUTOFMEMORY;
    hr = serializer->WriteString(bstr);
    SysFreeString(bstr);
    return hr;
}

}  // namespace platform::soaptk
