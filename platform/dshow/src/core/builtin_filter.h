#pragma once
// What the layer's built-in filters share: creation for their class factory, and the file name
// a file source or file sink answers.
#include <algorithm>
#include <new>
#include <string>

#include "objbase.h"

namespace platform::dshow {

// Makes a Filter(outer, &hr) and answers riid on it; an aggregating caller may ask only IUnknown.
template <class Filter>
HRESULT CreateBuiltinFilter(IUnknown* pUnkOuter, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (pUnkOuter && riid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    HRESULT hr = S_OK;
    auto* filter = new (std::nothrow) Filter(pUnkOuter, &hr);
    if (!filter) return E_OUTOFMEMORY;
    filter->NonDelegatingAddRef();
    if (SUCCEEDED(hr)) hr = filter->NonDelegatingQueryInterface(riid, ppv);
    filter->NonDelegatingRelease();
    return hr;
}

// The name as a new CoTaskMem string (the caller frees it); E_FAIL while there is none.
inline HRESULT CopyFileName(const std::u16string& name, LPOLESTR* out) {
    *out = nullptr;
    if (name.empty()) return E_FAIL;
    *out = static_cast<LPOLESTR>(CoTaskMemAlloc((name.size() + 1) * sizeof(char16_t)));
    if (!*out) return E_OUTOFMEMORY;
    std::copy(name.c_str(), name.c_str() + name.size() + 1, *out);
    return S_OK;
}

}  // namespace platform::dshow
