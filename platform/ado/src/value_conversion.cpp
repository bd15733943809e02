/*
 * Moves values between COM VARIANTs and the ODBC layer's plain odbc::Value. For a parameter,
 * KindForParameter picks the ODBC kind from the ADO type, or from the variant's own type when the
 * ADO type is adEmpty or adVariant. ToOdbcValue then fills a Value of that kind. ToVariant goes
 * the other way for column values, and AdoTypeOfSqlType reports a column's ADO type from its SQL
 * type.
 */
#include "value_conversion.h"

#include <cstring>
#include <limits>

#include "utf.h"
#include "wintime.h"

namespace platform::ado {
namespace {

// Calls VariantChangeType with no flags into a freshly initialised out. Only a BSTR result owns
// memory that must be cleared afterwards.
bool Convert(const VARIANT& value, VARTYPE vt, VARIANT& out) {
    VariantInit(&out);
    return SUCCEEDED(VariantChangeType(&out, &value, 0, vt));
}

}  // namespace

odbc::Kind KindForParameter(LONG adoType, const VARIANT& value) {
    // The adArray flag is masked off, so adArray with adInteger is still Integer. ADO types not
    // listed, such as adChar or adGUID, are sent as Text.
    switch (adoType & ~adArray) {
        case adTinyInt:
        case adSmallInt:
        case adInteger:
        case adBigInt:
        case adUnsignedTinyInt:
        case adUnsignedSmallInt:
        case adUnsignedInt:
        case adUnsignedBigInt:
        case adBoolean: return odbc::Kind::Integer;
        case adSingle:
        case adDouble:
        case adCurrency:
        case adDecimal:
        case adNumeric:
        case adVarNumeric: return odbc::Kind::Real;
        case adDate:
        case adDBDate:
        case adDBTime:
        case adDBTimeStamp:
        case adFileTime: return odbc::Kind::Timestamp;
        case adBinary:
        case adVarBinary:
        case adLongVarBinary: return odbc::Kind::Binary;
        case adEmpty:
        case adVariant:
            // VT_TYPEMASK strips VT_BYREF and VT_ARRAY, so a by-reference VT_I4 counts as Integer.
            // An element type not listed gives Binary when the array flag is set and Text
            // otherwise.
            switch (value.vt & VT_TYPEMASK) {
                case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_UI1: case VT_UI2: case VT_UI4: case VT_UI8:
                case VT_INT: case VT_UINT: case VT_BOOL: return odbc::Kind::Integer;
                case VT_R4: case VT_R8: case VT_CY: case VT_DECIMAL: return odbc::Kind::Real;
                case VT_DATE: return odbc::Kind::Timestamp;
                default: return (value.vt & VT_ARRAY) ? odbc::Kind::Binary : odbc::Kind::Text;
            }
        default: return odbc::Kind::Text;
    }
}

bool ToOdbcValue(const VARIANT& value, odbc::Kind kind, LONG adoType, odbc::Value& out) {
    out = odbc::Value{};
    const VARIANT* source = &value;
    // One level of by-reference VARIANT is followed. Deeper nesting reaches the conversions as it
    // is.
    if (source->vt == (VT_VARIANT | VT_BYREF) && source->pvarVal) source = source->pvarVal;
    // EMPTY and NULL succeed with out left of kind Null, whatever kind was asked for.
    if (source->vt == VT_EMPTY || source->vt == VT_NULL) return true;
    VARIANT converted;
    switch (kind) {
        case odbc::Kind::Integer:
            // Booleans are handled apart because VariantChangeType turns VARIANT_TRUE into -1;
            // here true becomes 1.
            if (source->vt == VT_BOOL) {
                out.kind = odbc::Kind::Integer;
                out.integer = source->boolVal ? 1 : 0;
                return true;
            }
            if (!Convert(*source, VT_I8, converted)) return false;
            out.kind = odbc::Kind::Integer;
            out.integer = converted.llVal;
            return true;
        case odbc::Kind::Real:
            // Currency and decimal values pass through a double.
            if (!Convert(*source, VT_R8, converted)) return false;
            out.kind = odbc::Kind::Real;
            out.real = converted.dblVal;
            return true;
        case odbc::Kind::Timestamp: {
            if (!Convert(*source, VT_DATE, converted)) return false;
            SYSTEMTIME time{};
            if (!VariantTimeToSystemTime(converted.date, &time)) return false;
            out.kind = odbc::Kind::Timestamp;
            // The fraction is set to 0, so parts of a second are not sent.
            out.time = {time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond, 0};
            // For adDBDate the time of day is dropped: a value carrying 18:30 goes out with hour,
            // minute and second all 0.
            if (adoType == adDBDate) out.time.hour = out.time.minute = out.time.second = 0;
            return true;
        }
        case odbc::Kind::Binary: {
            if (source->vt == (VT_ARRAY | VT_UI1) && source->parray) {
                void* data = nullptr;
                if (FAILED(SafeArrayAccessData(source->parray, &data))) return false;
                const auto* bytes = static_cast<const unsigned char*>(data);
                // Only the first dimension's element count is read, and the copy starts at the
                // first element whatever its lower bound.
                out.bytes.assign(bytes, bytes + source->parray->rgsabound[0].cElements);
                SafeArrayUnaccessData(source->parray);
            } else if (source->vt == VT_BSTR) {
                const auto* bytes = reinterpret_cast<const unsigned char*>(source->bstrVal);
                // A BSTR is sent as its raw UTF-16 bytes, so "AB" gives four bytes and a null BSTR
                // gives none.
                out.bytes.assign(bytes, bytes + SysStringByteLen(source->bstrVal));
            } else {
                return false;
            }
            out.kind = odbc::Kind::Binary;
            return true;
        }
        case odbc::Kind::Text:
        case odbc::Kind::Null: {
            if (source->vt == VT_BSTR) {
                // SysStringLen keeps embedded null characters, and the UTF-16 text is re-encoded
                // as UTF-8.
                out.text = platform::Utf16ToUtf8(std::u16string_view(source->bstrVal ? source->bstrVal : u"",
                                                                      SysStringLen(source->bstrVal)));
            } else {
                // Any other variant type is converted to a BSTR by VariantChangeType, re-encoded,
                // and the temporary BSTR is then freed.
                if (!Convert(*source, VT_BSTR, converted)) return false;
                out.text = platform::Utf16ToUtf8(std::u16string_view(converted.bstrVal ? converted.bstrVal : u"",
                                                                      SysStringLen(converted.bstrVal)));
                VariantClear(&converted);
            }
            out.kind = odbc::Kind::Text;
            return true;
        }
    }
    return false;
}

HRESULT ToVariant(const odbc::Value& value, bool wide, VARIANT* out) {
    if (!out) return E_POINTER;
    VariantInit(out);
    switch (value.kind) {
        case odbc::Kind::Null: out->vt = VT_NULL; return S_OK;
        case odbc::Kind::Integer:
            // Values that fit a LONG come back as VT_I4 unless wide is set. 3000000000 does not
            // fit and comes back as VT_I8.
            if (!wide && value.integer >= std::numeric_limits<LONG>::min() && value.integer <= std::numeric_limits<LONG>::max()) {
                out->vt = VT_I4;
                out->lVal = static_cast<LONG>(value.integer);
            } else {
                out->vt = VT_I8;
                out->llVal = value.integer;
            }
            return S_OK;
        case odbc::Kind::Real:
            out->vt = VT_R8;
            out->dblVal = value.real;
            return S_OK;
        case odbc::Kind::Timestamp: {
            // Milliseconds stay 0, so the Value's fraction is not carried into the DATE.
            SYSTEMTIME time{};
            time.wYear = static_cast<WORD>(value.time.year);
            time.wMonth = static_cast<WORD>(value.time.month);
            time.wDay = static_cast<WORD>(value.time.day);
            time.wHour = static_cast<WORD>(value.time.hour);
            time.wMinute = static_cast<WORD>(value.time.minute);
            time.wSecond = static_cast<WORD>(value.time.second);
            DATE date = 0;
            // A date that SystemTimeToVariantTime cannot represent is reported as DISP_E_OVERFLOW.
            if (!SystemTimeToVariantTime(&time, &date)) return DISP_E_OVERFLOW;
            out->vt = VT_DATE;
            out->date = date;
            return S_OK;
        }
        case odbc::Kind::Text: {
            const std::u16string text = platform::Utf8ToUtf16(value.text);
            // Empty text still allocates a zero-length BSTR, so a null result means the allocation
            // failed.
            out->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
            if (!out->bstrVal) return E_OUTOFMEMORY;
            out->vt = VT_BSTR;
            return S_OK;
        }
        case odbc::Kind::Binary: {
            // Builds a zero-based, one-dimensional byte array. Empty data gives a zero-length
            // array.
            SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(value.bytes.size()));
            if (!array) return E_OUTOFMEMORY;
            void* data = nullptr;
            if (SUCCEEDED(SafeArrayAccessData(array, &data))) {
                if (!value.bytes.empty()) std::memcpy(data, value.bytes.data(), value.bytes.size());
                SafeArrayUnaccessData(array);
            }
            out->vt = VT_ARRAY | VT_UI1;
            out->parray = array;
            return S_OK;
        }
    }
    // Reached only for a kind value outside the enum.
    return E_UNEXPECTED;
}

// The int from the ODBC layer is cast straight to DataTypeEnum with no range check.
DataTypeEnum AdoTypeOfSqlType(int sqlType) { return static_cast<DataTypeEnum>(odbc::AdoTypeNumberOfSqlType(sqlType)); }

}  // namespace platform::ado
