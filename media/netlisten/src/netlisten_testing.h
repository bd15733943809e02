#pragma once
// What tests reach on the player object with QueryInterface beside its scripting interface.
#include "streams.h"
#include "unknwn.h"
#include "winuser.h"

struct IFramestrip;

struct INetlistenTesting : IUnknown {
    // The reference clock the object reads playback time from and that every graph it builds
    // runs on, in place of the graph's own; NULL goes back to the graph's.
    virtual HRESULT STDMETHODCALLTYPE SetReferenceClock(IReferenceClock* clock) = 0;
    // The pop-up video window (NULL before the object started or when it has none).
    virtual HRESULT STDMETHODCALLTYPE GetVideoWindow(HWND* window) = 0;
    // How many still blocks the video window's reader has handled, whole or not (0 without one).
    virtual HRESULT STDMETHODCALLTYPE GetStillBlocksRead(LONG* count) = 0;
    // The storyboard the object shows stills on, in place of the one UseFramestrip starts: set
    // as if UseFramestrip were put TRUE with it running; NULL as if put FALSE.
    virtual HRESULT STDMETHODCALLTYPE SetStoryboard(IFramestrip* storyboard) = 0;
};
PLATFORM_INTERFACE_ID(INetlistenTesting, "6C1D2F7E-0B8A-4C36-9E51-3A7D4B2C8F10");
