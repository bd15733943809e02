// Text turned into GUIDs and, through VariantChangeType, into every scalar VARIANT type.
#include "fuzz_support.h"
#include "objbase.h"
#include "oleauto.h"

// The three parsers' results are ignored, because the input only has to be parsed without a crash
// or out-of-bounds read. The same text then becomes a BSTR that is converted to each scalar type
// and back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::u16string text = fuzzing::WideText(data, size);
    GUID guid{};
    CLSIDFromString(text.c_str(), &guid);
    IIDFromString(text.c_str(), &guid);
    CLSIDFromProgID(text.c_str(), &guid);

    VARIANT source;
    VariantInit(&source);
    source.vt = VT_BSTR;
    // An explicit length keeps any embedded null characters of the input inside the BSTR.
    source.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    static const VARTYPE kTypes[] = {VT_I1, VT_I2, VT_I4, VT_I8, VT_UI1, VT_UI2, VT_UI4, VT_UI8, VT_INT, VT_UINT,
                                     VT_R4, VT_R8, VT_CY, VT_DATE, VT_BOOL, VT_DECIMAL, VT_ERROR};
    for (const VARTYPE type : kTypes) {
        VARIANT target;
        VariantInit(&target);
        // The conversion back to text runs only after a successful conversion, so formatting sees
        // only values the parser actually produced.
        if (SUCCEEDED(VariantChangeType(&target, &source, 0, type))) {
            VARIANT back;
            VariantInit(&back);
            VariantChangeType(&back, &target, 0, VT_BSTR);
            VariantClear(&back);
        }
        VariantClear(&target);
    }
    // Clearing the source frees its BSTR; each target and back-conversion is cleared inside the
    // loop.
    VariantClear(&source);
    return 0;
}
