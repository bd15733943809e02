/*
 * Turns ADO command parameters into text for traces and logs. SnapshotParameters copies each
 * parameter's properties into ParameterInfo values. ParametersText renders those values as a
 * parenthesised list of "[variant type/ADO type] name(direction) = value". CommandDescription
 * extracts the procedure name from a call escape. Values whose parameter name
 * IsSecretParameterName accepts are masked, arrays show only an element count, and other values
 * are converted to text and cut to a maximum length.
 */
#include "nfutil/parameter_text.h"

#include <string>

#include "nfutil/call_trace.h"
#include "nfutil/secret_mask.h"

namespace nfutil {
namespace {

// The table is indexed by the type value itself; gaps, and types outside both the table and the
// switch, come back as "?".
const char16_t* VarTypeName(VARTYPE type) {
    static const char16_t* const kLow[] = {
        u"VT_EMPTY", u"VT_NULL", u"VT_I2", u"VT_I4", u"VT_R4", u"VT_R8", u"VT_CY", u"VT_DATE",
        u"VT_BSTR", u"VT_DISPATCH", u"VT_ERROR", u"VT_BOOL", u"VT_VARIANT", u"VT_UNKNOWN", u"VT_DECIMAL", nullptr,
        u"VT_I1", u"VT_UI1", u"VT_UI2", u"VT_UI4", u"VT_I8", u"VT_UI8", u"VT_INT", u"VT_UINT",
        u"VT_VOID", u"VT_HRESULT", u"VT_PTR", u"VT_SAFEARRAY", u"VT_CARRAY", u"VT_USERDEFINED", u"VT_LPSTR",
        u"VT_LPWSTR", nullptr, nullptr, nullptr, nullptr, u"VT_RECORD", u"VT_INT_PTR", u"VT_UINT_PTR"};
    if (type < std::size(kLow)) return kLow[type] ? kLow[type] : u"?";
    switch (type) {
        case 64: return u"VT_FILETIME";
        case 65: return u"VT_BLOB";
        case 66: return u"VT_STREAM";
        case 67: return u"VT_STORAGE";
        case 68: return u"VT_STREAMED_OBJECT";
        case 69: return u"VT_STORED_OBJECT";
        case 70: return u"VT_BLOB_OBJECT";
        case 71: return u"VT_CF";
        case 72: return u"VT_CLSID";
        case 73: return u"VT_VERSIONED_STREAM";
        case 0xfff: return u"VT_BSTR_BLOB";
        default: return u"?";
    }
}

const char16_t* DirectionText(LONG direction) {
    switch (direction) {
        case adParamUnknown: return u"(Unknown)";
        case adParamInput: return u"(In)";
        case adParamOutput: return u"(Out)";
        case adParamInputOutput: return u"(In&Out)";
        case adParamReturnValue: return u"(Return)";
        default: return u"(INVALID)";
    }
}

std::u16string Text(const _bstr_t& text) {
    return text.length() ? std::u16string(static_cast<const char16_t*>(text), text.length()) : std::u16string();
}

std::u16string ValueText(const ParameterInfo& parameter, int maxValueLength) {
    if (IsSecretParameterName(Text(parameter.name))) return kMaskedValue;
    const VARIANT& value = parameter.value;
    if (value.vt & VT_ARRAY) {
        LONG upper = -1;
        // Only dimension 1 is counted, as upper bound plus one: an upper bound of 4 gives "5
        // elements", and a null array gives "0 elements".
        if (value.parray) SafeArrayGetUBound(value.parray, 1, &upper);
        const std::string count = std::to_string(upper + 1) + " elements";
        return std::u16string(count.begin(), count.end());
    }
    VARIANT converted;
    VariantInit(&converted);
    if (FAILED(VariantChangeTypeEx(&converted, &value, 0, VARIANT_ALPHABOOL, VT_BSTR))) return u"???";
    std::u16string text(converted.bstrVal ? converted.bstrVal : u"", SysStringLen(converted.bstrVal));
    VariantClear(&converted);
    // A negative limit means no cut; a limit of 3 turns "12345" into "123".
    if (maxValueLength >= 0 && text.size() > static_cast<std::size_t>(maxValueLength)) text.resize(maxValueLength);
    return text;
}

}  // namespace

// Reads parameters by index, so the vector keeps the command's order, and Rebuild appends them
// back in that order.
std::vector<ParameterInfo> SnapshotParameters(const _CommandPtr& command) {
    std::vector<ParameterInfo> snapshot;
    ParametersPtr parameters = command->GetParameters();
    const LONG count = parameters->GetCount();
    for (LONG i = 0; i < count; ++i) {
        _ParameterPtr parameter = parameters->GetItem(_variant_t(i));
        ParameterInfo info;
        info.type = parameter->GetType();
        info.size = parameter->GetSize();
        info.value = parameter->GetValue();
        info.name = parameter->GetName();
        info.direction = parameter->GetDirection();
        info.precision = parameter->GetPrecision();
        info.numericScale = parameter->GetNumericScale();
        info.attributes = parameter->GetAttributes();
        snapshot.push_back(std::move(info));
    }
    return snapshot;
}

_bstr_t CommandDescription(const _bstr_t& commandText) {
    const std::u16string text = Text(commandText);
    const std::size_t call = text.find(u" call ");
    // No " call ", or one at the very start, returns the whole text.
    if (call == std::u16string::npos || call == 0) return commandText.length() ? commandText : _bstr_t(u"");
    // For "{ call dbo.GetMail(?, ?) }", " call " is found at 1, so the name starts at 7 and ends
    // before '(', giving "dbo.GetMail". Without '(' the name ends before " }", or else runs to the
    // end.
    const std::size_t start = call + 6;
    std::size_t end = text.find(u'(', start);
    if (end == std::u16string::npos) end = text.find(u" }", start);
    return _bstr_t(text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start).c_str());
}

_bstr_t ParametersText(const std::vector<ParameterInfo>& parameters, int maxValueLength) {
    if (parameters.empty()) return _bstr_t(u"");
    std::u16string text = u"(";
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const ParameterInfo& parameter = parameters[i];
        if (i) text += u", ";
        text += u"[";
        const VARTYPE vt = parameter.value.vt;
        if (vt & 0x1000) text += u"Vector of ";
        if (vt & VT_ARRAY) text += u"Array of ";
        if (vt & VT_BYREF) text += u"Reference to ";
        text += VarTypeName(vt & VT_TYPEMASK);
        // The mask keeps the bits below adArray, so the base type's name is looked up without the
        // array flag.
        text += (parameter.type & adArray) ? u"/adArray of " : u"/";
        const char16_t* adoName = platform::ado::DataTypeName(parameter.type & (adArray - 1));
        text += adoName ? adoName : u"???";
        text += u"] ";
        text += Text(parameter.name);
        text += DirectionText(parameter.direction);
        text += u" = ";
        text += ValueText(parameter, maxValueLength);
    }
    text += u")";
    return _bstr_t(text.c_str());
}

void TraceCommand(const _CommandPtr& command) {
    std::vector<ParameterInfo> snapshot;
    // Only stored procedures list their parameters; for other commands the empty vector makes
    // ParametersText return an empty string.
    if (command->GetCommandType() == adCmdStoredProc) snapshot = SnapshotParameters(command);
    TraceCall(command->GetCommandText() + ParametersText(snapshot, kMaxParameterValueLength));
}

}  // namespace nfutil
