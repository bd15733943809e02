// Samplesink's module: its class factory and its registration with the filter mapper.
#include "properties.h"
#include "samplesink.h"

namespace {

// The closing null pair is registered too; the registration test reads back five types.
const AMOVIESETUP_MEDIATYPE kPinTypes[] = {
    {&MEDIATYPE_Audio, &MEDIASUBTYPE_PCM},
    {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB24},
    {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB32},
    {&MEDIATYPE_Stream, &MEDIASUBTYPE_MPEG2_TRANSPORT},
    {&GUID_NULL, &GUID_NULL},
};
// The count 5 must match the length of kPinTypes, and the flags mark the pin as rendered and as an
// input.
const AMOVIESETUP_PIN kPins[] = {
    {u"Input", TRUE, FALSE, FALSE, FALSE, &CLSID_NULL, u"Output", 5, kPinTypes},
};
const AMOVIESETUP_FILTER kFilter = {&CLSID_Samplesink, u"Orvix Samplesink filter", MERIT_DO_NOT_USE, 1, kPins};

}  // namespace

// The page entry has no setup data, so only the filter goes to the filter mapper; both entries can
// still be created by CLSID.
CFactoryTemplate g_Templates[] = {
    {u"Samplesink Filter", &CLSID_Samplesink, CSamplesink::CreateInstance, nullptr, &kFilter},
    {u"Samplesink Filter Properties", &CLSID_SamplesinkProperties, CSamplesinkProperties::CreateInstance, nullptr,
     nullptr},
};
int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);

SONITRAK_DSHOW_MODULE_ENTRY_POINTS()
