// Bufferfeed's module: its class factory and its registration with the filter mapper.
#include "bufferfeed.h"
#include "properties.h"

namespace {

// The only registered type pairs GUID_NULL with GUID_NULL, so the registered pin advertises no
// particular media type.
const AMOVIESETUP_MEDIATYPE kPinTypes[] = {{&GUID_NULL, &GUID_NULL}};
const AMOVIESETUP_PIN kPins[] = {
    {u"Output", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kPinTypes},
};
// MERIT_DO_NOT_USE keeps automatic graph building from picking this filter, which the registration
// test checks.
const AMOVIESETUP_FILTER kFilter = {&CLSID_Bufferfeed, u"Northfold Memory Source Filter", MERIT_DO_NOT_USE, 1, kPins};

}  // namespace

// The filter's template carries the setup data used for registration; the property page's has
// none.
CFactoryTemplate g_Templates[] = {
    {u"Northfold Memory Source Filter", &CLSID_Bufferfeed, CBufferfeed::CreateInstance, nullptr, &kFilter},
    {u"Northfold Memory Source Filter Properties", &CLSID_BufferfeedProperties, CBufferfeedProperties::CreateInstance,
     nullptr, nullptr},
};
int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);

SONITRAK_DSHOW_MODULE_ENTRY_POINTS()
