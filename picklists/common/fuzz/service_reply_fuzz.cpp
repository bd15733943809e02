// Any bytes as a reply of a pick-list service: loaded by the toolkit's reader, then read in every
// way the plug-ins read results, without reading past the reply or failing other than by a COM
// error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "picklists/common/ResultReaders.h"
#include "soaptk.h"
#include "xml_dom.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A function-local static runs the initialisation only for the first input, so every later
    // input reuses that apartment; its result is never checked.
    static const HRESULT init = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    (void)init;
    ISoapReader* reader = nullptr;
    if (FAILED(CoCreateInstance(CLSID_SoapReader30, nullptr, CLSCTX_ALL, IID_ISoapReader,
                                reinterpret_cast<void**>(&reader))))
        return 0;
    VARIANT source;
    source.vt = VT_BSTR;
    // The bytes are read as UTF-16 code units, and an odd trailing byte is dropped: 7 bytes give 3
    // units.
    const std::u16string text(reinterpret_cast<const char16_t*>(data), size / 2);
    source.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    VARIANT_BOOL loaded = VARIANT_FALSE;
    // The loaded flag is not checked, so the getters below run on whatever the load gave.
    reader->Load(source, nullptr, &loaded);
    SysFreeString(source.bstrVal);
    IXMLDOMElement* fault = nullptr;
    reader->get_Fault(&fault);
    if (fault) fault->Release();
    IXMLDOMElement* result = nullptr;
    reader->get_RpcResult(&result);
    if (result) {
        try {
            for (const XmlNodePtr& row : picklists::RowsByPosition(result)) {
                // A row lacking column 0 or 1, or with a non-number in column 1, raises a
                // _com_error that is caught here, so the remaining rows are still read.
                try {
                    picklists::ColumnText(row, 0);
                    picklists::ColumnAsLong(row, 1);
                } catch (const _com_error&) {
                }
            }
            for (const XmlNodePtr& row : picklists::RowsByName(result)) {
                _bstr_t value;
                picklists::NamedColumn(row, _bstr_t(u"name"), value);
            }
            _bstr_t value;
            picklists::NamedValue(result, _bstr_t(u"user_id"), value);
            // When no "user_id" is found, value stays empty and LeadingInteger gives 0.
            picklists::LeadingInteger(value);
            picklists::FirstValueAsLong(result);
        } catch (const _com_error&) {
        }
        // The result is released after the outer catch, so it is let go even when a reader raised.
        result->Release();
    }
    reader->Release();
    return 0;
}
