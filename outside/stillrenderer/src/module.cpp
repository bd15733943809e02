// The still renderer's module: its class factory and its filter registration. Its merit keeps
// graph building from ever inserting it on its own.
#include "dllsetup.h"
#include "still_renderer.h"

namespace {

const AMOVIESETUP_MEDIATYPE kInputTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_MJPG}};
const AMOVIESETUP_PIN kPins[] = {
    {u"In", TRUE, FALSE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, kInputTypes},
};
const AMOVIESETUP_FILTER kFilter = {&CLSID_NFStillRenderer, u"NF Still Renderer", MERIT_DO_NOT_USE, 1, kPins};

}  // namespace

CFactoryTemplate g_Templates[] = {
    {u"NF Still Renderer", &CLSID_NFStillRenderer, stillrenderer::CStillRenderer::CreateInstance, nullptr, &kFilter},
};
int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);

SONITRAK_DSHOW_MODULE_ENTRY_POINTS()
