/*
 * Turns the exception in flight into a failure text and HRESULT, and hands them to ATL's error
 * info for ISonitrakPickList. A COM error yields the plain text, the hex code, the system text for
 * that code and the error's own description.
 */
#include "picklists/common/ErrorReport.h"

#include <cstdint>
#include <new>
#include <string>

#include "atlbase.h"
#include "nfutil/com_error_text.h"
#include "picklist/picklist.h"

namespace picklists {
namespace {

// Lowercase hex with no padding: 0x80004005 gives "80004005" and 0x5 gives "5".
std::u16string Hex(HRESULT hr) {
    static const char16_t digits[] = u"0123456789abcdef";
    auto value = static_cast<uint32_t>(hr);
    std::u16string out;
    do {
        out.insert(out.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (value);
    return out;
}

std::u16string TextOf(const _bstr_t& text) {
    const char16_t* raw = static_cast<const char16_t*>(text);
    return raw ? std::u16string(raw, text.length()) : std::u16string();
}

}  // namespace

const char16_t* PlainFailureText(FailureKind kind) {
    return kind == FailureKind::Lookup ? u"Database lookup failure" : u"Database access failure";
}

Failure CurrentFailure(FailureKind kind) {
    try {
        // Rethrows the exception being handled, so this must be called only from inside a catch
        // block; with none in flight std::terminate runs.
        throw;
    } catch (const _com_error& error) {
        std::u16string text = std::u16string(PlainFailureText(kind)) + u". Error: 0x" + Hex(error.Error()) + u" \n ";
        text += TextOf(HResultText(error.Error())) + u" \n " + TextOf(error.Description());
        return Failure{std::move(text), error.Error()};
    } catch (const char16_t* text) {
        return Failure{text ? text : u"", E_FAIL};
    } catch (...) {
        return Failure{PlainFailureText(kind), E_FAIL};
    }
}

HRESULT ReportFailure(const CLSID& clsid, const std::u16string& text, HRESULT hr) {
    return AtlReportError(clsid, text.c_str(), IID_ISonitrakPickList, hr);
}

}  // namespace picklists
