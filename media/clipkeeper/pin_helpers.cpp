/*
 * Walks each filter's pins from the start of a fresh enumerator and hands pins back through
 * Detach, so the caller owns the returned reference. Out-pointers are nulled before enumeration
 * begins, so any failure leaves them null.
 */
#include "pin_helpers.h"

#include "objbase.h"
#include "uuids.h"
#include "vfwmsgs.h"

namespace clipkeeper {

HRESULT GetFilterPins(IBaseFilter* filter, IPin** first, IPin** second) {
    if (!filter || !first) return E_POINTER;
    *first = nullptr;
    if (second) *second = nullptr;
    CComPtr<IEnumPins> pins;
    HRESULT hr = filter->EnumPins(&pins);
    if (FAILED(hr)) return hr;
    CComPtr<IPin> a;
    if (pins->Next(1, &a, nullptr) != S_OK || !a) return VFW_E_NOT_FOUND;
    if (second) {
        PIN_DIRECTION direction;
        a->QueryDirection(&direction);
        // With second requested, a filter whose pins enumerate an output first fails here even if
        // it also has an input.
        if (direction != PINDIR_INPUT) return VFW_E_INVALID_DIRECTION;
        CComPtr<IPin> b;
        if (pins->Next(1, &b, nullptr) != S_OK || !b) return VFW_E_NOT_FOUND;
        *second = b.Detach();
    }
    *first = a.Detach();
    return S_OK;
}

HRESULT FindUnconnectedPin(IBaseFilter* filter, PIN_DIRECTION direction, IPin** pin) {
    if (!filter || !pin) return E_POINTER;
    *pin = nullptr;
    CComPtr<IEnumPins> pins;
    HRESULT hr = filter->EnumPins(&pins);
    if (FAILED(hr)) return hr;
    for (CComPtr<IPin> candidate; pins->Next(1, &candidate, nullptr) == S_OK; candidate.Release()) {
        PIN_DIRECTION d;
        candidate->QueryDirection(&d);
        CComPtr<IPin> other;
        // ConnectedTo fails for a pin with no peer, which is how an unconnected pin is told apart.
        if (d == direction && FAILED(candidate->ConnectedTo(&other))) {
            *pin = candidate.Detach();
            return S_OK;
        }
    }
    return VFW_E_NOT_FOUND;
}

HRESULT CreateDmoWrapperFilter(REFCLSID dmo, REFGUID category, IBaseFilter** filter) {
    if (!filter) return E_POINTER;
    *filter = nullptr;
    CComPtr<IBaseFilter> wrapper;
    HRESULT hr = wrapper.CoCreateInstance(CLSID_DMOWrapperFilter, nullptr, CLSCTX_INPROC_SERVER);
    if (FAILED(hr)) return hr;
    CComPtr<IDMOWrapperFilter> init;
    hr = wrapper.QueryInterface(&init);
    // The wrapper is returned only once Init has bound it to the media object.
    if (SUCCEEDED(hr)) hr = init->Init(dmo, category);
    if (FAILED(hr)) return hr;
    *filter = wrapper.Detach();
    return S_OK;
}

}  // namespace clipkeeper
