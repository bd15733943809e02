/*
 * Turns ADO DataTypeEnum and ParameterDirectionEnum numbers into the text of the matching enum
 * constant, such as adVarWChar. Both functions return a pointer to a static UTF-16 literal, which
 * the caller must not free. For any number the switch does not list, they return nullptr.
 */
#include "adodb.h"

namespace platform::ado {

// Type numbers carrying a flag are not listed: adArray combined with adInteger falls to the
// default and gives nullptr.
const char16_t* DataTypeName(LONG type) {
    switch (type) {
        case adEmpty: return u"adEmpty";
        case adTinyInt: return u"adTinyInt";
        case adSmallInt: return u"adSmallInt";
        case adInteger: return u"adInteger";
        case adBigInt: return u"adBigInt";
        case adUnsignedTinyInt: return u"adUnsignedTinyInt";
        case adUnsignedSmallInt: return u"adUnsignedSmallInt";
        case adUnsignedInt: return u"adUnsignedInt";
        case adUnsignedBigInt: return u"adUnsignedBigInt";
        case adSingle: return u"adSingle";
        case adDouble: return u"adDouble";
        case adCurrency: return u"adCurrency";
        case adDecimal: return u"adDecimal";
        case adNumeric: return u"adNumeric";
        case adBoolean: return u"adBoolean";
        case adError: return u"adError";
        case adUserDefined: return u"adUserDefined";
        case adVariant: return u"adVariant";
        case adIDispatch: return u"adIDispatch";
        case adIUnknown: return u"adIUnknown";
        case adGUID: return u"adGUID";
        case adDate: return u"adDate";
        case adDBDate: return u"adDBDate";
        case adDBTime: return u"adDBTime";
        case adDBTimeStamp: return u"adDBTimeStamp";
        case adBSTR: return u"adBSTR";
        case adChar: return u"adChar";
        case adVarChar: return u"adVarChar";
        case adLongVarChar: return u"adLongVarChar";
        case adWChar: return u"adWChar";
        case adVarWChar: return u"adVarWChar";
        case adLongVarWChar: return u"adLongVarWChar";
        case adBinary: return u"adBinary";
        case adVarBinary: return u"adVarBinary";
        case adLongVarBinary: return u"adLongVarBinary";
        case adChapter: return u"adChapter";
        case adFileTime: return u"adFileTime";
        case adPropVariant: return u"adPropVariant";
        case adVarNumeric: return u"adVarNumeric";
        // nullptr rather than a placeholder string, so callers can tell an unknown number from a
        // known one.
        default: return nullptr;
    }
}

// Covers the five direction values, adParamUnknown included. Any other number gives nullptr.
const char16_t* ParameterDirectionName(LONG direction) {
    switch (direction) {
        case adParamUnknown: return u"adParamUnknown";
        case adParamInput: return u"adParamInput";
        case adParamOutput: return u"adParamOutput";
        case adParamInputOutput: return u"adParamInputOutput";
        case adParamReturnValue: return u"adParamReturnValue";
        default: return nullptr;
    }
}

}  // namespace platform::ado
