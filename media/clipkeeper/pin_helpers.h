#pragma once
// Pin look-ups of the save graphs; each enumerates the filter's pins in order.
#include "atlbase.h"
#include "strmif.h"

namespace clipkeeper {

// The filter's first pin; with `second`, also the next one, provided the first is an input pin.
HRESULT GetFilterPins(IBaseFilter* filter, IPin** first, IPin** second);
// The first pin of that direction that is not connected; VFW_E_NOT_FOUND when there is none.
HRESULT FindUnconnectedPin(IBaseFilter* filter, PIN_DIRECTION direction, IPin** pin);
// The DMO Wrapper Filter initialised with the media object and its category.
HRESULT CreateDmoWrapperFilter(REFCLSID dmo, REFGUID category, IBaseFilter** filter);

}  // namespace clipkeeper
