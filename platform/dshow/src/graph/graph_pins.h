/*
 * Turns a DirectShow filter's pins, and a pin's media types, into plain vectors: each PinView
 * holds counted references to the pin and its peer, and OfferedTypes keeps only (major, sub)
 * pairs.
 */
#pragma once
// Pin and filter helpers of the graph manager (internal).
#include <vector>

#include "atlbase.h"
#include "dmort.h"
#include "strmif.h"

namespace platform::dshow {

struct PinView {
    CComPtr<IPin> pin;
    PIN_DIRECTION dir;
    CComPtr<IPin> connected;  // NULL when unconnected
};

inline std::vector<PinView> PinsOf(IBaseFilter* filter) {
    std::vector<PinView> pins;
    CComPtr<IEnumPins> e;
    if (FAILED(filter->EnumPins(&e)) || !e) return pins;
    for (;;) {
        IPin* pin = nullptr;
        ULONG fetched = 0;
        // Iteration ends on any result other than S_OK, including S_FALSE at the end.
        if (e->Next(1, &pin, &fetched) != S_OK || !pin) break;
        PinView view;
        // Attach adopts the reference Next returned, so no extra AddRef is taken.
        view.pin.Attach(pin);
        pin->QueryDirection(&view.dir);
        pin->ConnectedTo(&view.connected);
        pins.push_back(std::move(view));
    }
    return pins;
}

inline CComPtr<IBaseFilter> FilterOf(IPin* pin) {
    PIN_INFO info{};
    CComPtr<IBaseFilter> filter;
    // Attach adopts the AddRef'd pFilter; on failure the result stays null.
    if (SUCCEEDED(pin->QueryPinInfo(&info))) filter.Attach(info.pFilter);
    return filter;
}

// The (major, sub) pairs a pin offers.
inline std::vector<std::pair<GUID, GUID>> OfferedTypes(IPin* pin) {
    std::vector<std::pair<GUID, GUID>> types;
    CComPtr<IEnumMediaTypes> e;
    if (FAILED(pin->EnumMediaTypes(&e)) || !e) return types;
    for (int guard = 0; guard < 64; ++guard) {
        AM_MEDIA_TYPE* mt = nullptr;
        ULONG fetched = 0;
        if (e->Next(1, &mt, &fetched) != S_OK || !mt) break;
        types.emplace_back(mt->majortype, mt->subtype);
        // MoFreeMediaType frees only the format block; the structure itself came from the task
        // allocator.
        MoFreeMediaType(mt);
        CoTaskMemFree(mt);
    }
    return types;
}

}  // namespace platform::dshow
