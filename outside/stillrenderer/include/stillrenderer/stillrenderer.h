#pragma once
// NF Still Renderer: a renderer filter with one input pin that takes MJPG video and writes each
// still's JPEG bytes, unchanged, to a file of its own: for the name x.jpg the stills go to
// x_0001.jpg, x_0002.jpg, ... (numbering restarts with each run from stopped; a name without
// ".jpg" gets it appended after the number).
#include "unknwn.h"

DEFINE_GUID_TEXT(CLSID_NFStillRenderer, "7D4AEA81-3D24-4DE3-88B7-2AF547EB467E");

struct IStillRenderer : IUnknown {
    // How many stills the current or last run wrote.
    virtual HRESULT STDMETHODCALLTYPE GetStillCount(long* count) = 0;
    // The name the still files derive from; only while stopped (VFW_E_WRONG_STATE otherwise).
    virtual HRESULT STDMETHODCALLTYPE SetFileName(LPCWSTR fileName) = 0;
};
PLATFORM_INTERFACE_ID(IStillRenderer, "2A95C150-1FAF-408E-A39A-0F7A885D4938");
