// Streamtap's module: its class factories and its registration with the filter mapper.
#include "properties.h"
#include "streamtap.h"

namespace {

// Each pin registers one media type, the major type and subtype pair the filter mapper matches
// connections against.
const AMOVIESETUP_MEDIATYPE kAudioTypes[] = {{&MEDIATYPE_Audio, &MEDIASUBTYPE_GSM610}};
const AMOVIESETUP_MEDIATYPE kVideoTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_MJPG}};
// Both pins are outputs, and only the second may have zero instances, since the filter adds the
// video pin only when video is enabled.
const AMOVIESETUP_PIN kPins[] = {
    {u"Output", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, u"Input", 1, kAudioTypes},
    {u"Output", FALSE, TRUE, TRUE, FALSE, &CLSID_NULL, u"Input", 1, kVideoTypes},
};
const AMOVIESETUP_FILTER kFilter = {&CLSID_Streamtap, u"Northfold Audio Source Filter", 0x200000, 2, kPins};

}  // namespace

CFactoryTemplate g_Templates[] = {
    {u"Northfold Audio Source Filter", &CLSID_Streamtap, CStreamtap::CreateInstance, nullptr, &kFilter},
    {u"Northfold Audio Source Filter Properties", &CLSID_StreamtapProperties, CStreamtapProperties::CreateInstance,
     nullptr, nullptr},
};
// Derived from the array, so an added template is counted.
int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);

SONITRAK_DSHOW_MODULE_ENTRY_POINTS()
