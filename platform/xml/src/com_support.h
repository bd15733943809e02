#pragma once
// Small helpers the DOM objects share: text in and out of BSTRs, error information, and the
// IDispatch members that this layer leaves without a dispatch table.
#include <string>
#include <string_view>

#include "dispatch_table.h"
#include "msxml2.h"

namespace platform::xml {

// A new BSTR holding the UTF-8 text as UTF-16; E_OUTOFMEMORY leaves *out NULL.
HRESULT MakeBstr(std::string_view utf8, BSTR* out);
// A VT_BSTR VARIANT of the text.
HRESULT MakeBstrVariant(std::string_view utf8, VARIANT* out);
// The BSTR's text as UTF-8 (NULL gives "").
std::string Utf8Of(BSTR text);

// Sets the thread's error information (source: the DOM class) and returns hr.
HRESULT ReportError(const std::string& description, REFIID iid, HRESULT hr);

// ISupportErrorInfo for a DOM object, made when it is asked for (a tear-off): the interfaces
// of the DOM family that the object answers report errors. Keeping it out of the objects
// themselves keeps the many node objects of a data set small.
HRESULT MakeErrorInfoSupport(IUnknown* object, void** out);

// Hands out a new reference to the object as riid.
template <class Object>
HRESULT Hand(Object* object, REFIID riid, void** out) {
    object->AddRef();
    const HRESULT hr = object->QueryInterface(riid, out);
    object->Release();
    return hr;
}

// IDispatch answers for objects called through their vtables only.
#define XML_DISPATCH_WITHOUT_TABLE()                                                                        \
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override { return DispatchGetTypeInfoCount(pctinfo); } \
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID, ITypeInfo** ppTInfo) override {                \
        return DispatchGetTypeInfo(iTInfo, ppTInfo);                                                        \
    }                                                                                                       \
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {              \
        return DISP_E_UNKNOWNNAME;                                                                          \
    }                                                                                                       \
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { \
        return DISP_E_MEMBERNOTFOUND;                                                                       \
    }

}  // namespace platform::xml
