/*
 * Embedding a control follows a set order. The container hands the control its site through
 * IOleObject::SetClientSite, before any other setup when GetMiscStatus reports
 * OLEMISC_SETCLIENTSITEFIRST. It then calls DoVerb, and the control calls back the site's
 * CanInPlaceActivate, OnInPlaceActivate and GetWindowContext. Afterwards the container moves the
 * control through IOleInPlaceObject::SetObjectRects. Teardown runs InPlaceDeactivate, Close and
 * SetClientSite(nullptr). IOleWindow is the common base that lets either side ask the other for
 * its HWND.
 */
#pragma once
// The OLE document interfaces a control container speaks to an embedded control and the control
// speaks back to its site: IOleObject, IOleClientSite, IOleWindow, IOleInPlaceObject and
// IOleInPlaceSite, in the platform's vtable order with the platform's interface ids.
//
// Choice: what a control container on this platform never uses is opaque (monikers, data
// objects, advise sinks, verb enumerators, the in-place frame and UI window): those parameters
// are declared so the vtables keep their shape, and are passed as null.

#include "objbase.h"
#include "unknwn.h"
#include "winuser.h"

// Never defined here, so these types can appear only as pointers; a vtable slot that takes one
// keeps its place without the interface being usable.
struct IMoniker;
struct IDataObject;
struct IAdviseSink;
struct IEnumOLEVERB;
struct IEnumSTATDATA;
struct IOleContainer;
struct IOleInPlaceFrame;
struct IOleInPlaceUIWindow;
struct LOGPALETTE;

using SIZEL = SIZE;
using LPSIZEL = SIZE*;
using LPCBORDERWIDTHS = LPCRECT;

// Verbs for IOleObject::DoVerb.
#define OLEIVERB_PRIMARY (0L)
// Negative values are the predefined verbs; zero and positive values index the control's own
// verbs, zero being its primary one.
#define OLEIVERB_SHOW (-1L)
#define OLEIVERB_OPEN (-2L)
#define OLEIVERB_HIDE (-3L)
#define OLEIVERB_UIACTIVATE (-4L)
#define OLEIVERB_INPLACEACTIVATE (-5L)

// IOleObject::Close options.
#define OLECLOSE_SAVEIFDIRTY 0
#define OLECLOSE_NOSAVE 1
#define OLECLOSE_PROMPTSAVE 2

// IOleObject::GetMiscStatus bits a container reads.
#define OLEMISC_INVISIBLEATRUNTIME 0x00000400
// Read from GetMiscStatus: INVISIBLEATRUNTIME means the control shows nothing while running,
// ACTIVATEWHENVISIBLE asks to be activated as soon as it is shown, and SETCLIENTSITEFIRST asks for
// the site before initialisation.
#define OLEMISC_ACTIVATEWHENVISIBLE 0x00000100
#define OLEMISC_SETCLIENTSITEFIRST 0x00020000

// The aspect passed to GetExtent, SetExtent and GetMiscStatus: the control's normal on-screen
// content.
#define DVASPECT_CONTENT 1

// The caller sets cb to the structure's size before GetWindowContext fills the rest.
struct OLEINPLACEFRAMEINFO {
    UINT cb;
    BOOL fMDIApp;
    HWND hwndFrame;
    HACCEL haccel;
    UINT cAccelEntries;
};
using LPOLEINPLACEFRAMEINFO = OLEINPLACEFRAMEINFO*;

struct IOleClientSite : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SaveObject() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** ppContainer) = 0;
    virtual HRESULT STDMETHODCALLTYPE ShowObject() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL fShow) = 0;
    virtual HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() = 0;
};
PLATFORM_INTERFACE_ID(IOleClientSite, "00000118-0000-0000-C000-000000000046");
using LPOLECLIENTSITE = IOleClientSite*;

struct IOleObject : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* pClientSite) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** ppClientSite) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR szContainerApp, LPCOLESTR szContainerObj) = 0;
    virtual HRESULT STDMETHODCALLTYPE Close(DWORD dwSaveOption) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetMoniker(DWORD dwWhichMoniker, IMoniker* pmk) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) = 0;
    virtual HRESULT STDMETHODCALLTYPE InitFromData(IDataObject* pDataObject, BOOL fCreation, DWORD dwReserved) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD dwReserved, IDataObject** ppDataObject) = 0;
    // hwndParent is the container window the control appears in, and lprcPosRect is its place in
    // that window's client coordinates.
    virtual HRESULT STDMETHODCALLTYPE DoVerb(LONG iVerb, LPMSG lpmsg, IOleClientSite* pActiveSite, LONG lindex,
                                             HWND hwndParent, LPCRECT lprcPosRect) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** ppEnumOleVerb) = 0;
    virtual HRESULT STDMETHODCALLTYPE Update() = 0;
    virtual HRESULT STDMETHODCALLTYPE IsUpToDate() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* pClsid) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetUserType(DWORD dwFormOfType, LPOLESTR* pszUserType) = 0;
    // Extents are in HIMETRIC units of 0.01 mm, so one inch is 2540; at 96 pixels per inch a
    // 96-pixel-wide control measures 2540.
    virtual HRESULT STDMETHODCALLTYPE SetExtent(DWORD dwDrawAspect, SIZEL* psizel) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetExtent(DWORD dwDrawAspect, SIZEL* psizel) = 0;
    virtual HRESULT STDMETHODCALLTYPE Advise(IAdviseSink* pAdvSink, DWORD* pdwConnection) = 0;
    virtual HRESULT STDMETHODCALLTYPE Unadvise(DWORD dwConnection) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** ppenumAdvise) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD dwAspect, DWORD* pdwStatus) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE* pLogpal) = 0;
};
PLATFORM_INTERFACE_ID(IOleObject, "00000112-0000-0000-C000-000000000046");
using LPOLEOBJECT = IOleObject*;

struct IOleWindow : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetWindow(HWND* phwnd) = 0;
    virtual HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL fEnterMode) = 0;
};
PLATFORM_INTERFACE_ID(IOleWindow, "00000114-0000-0000-C000-000000000046");

struct IOleInPlaceObject : IOleWindow {
    virtual HRESULT STDMETHODCALLTYPE InPlaceDeactivate() = 0;
    virtual HRESULT STDMETHODCALLTYPE UIDeactivate() = 0;
    // Both rectangles are in the container window's client coordinates; the clip rectangle limits
    // what the control may show of its position rectangle.
    virtual HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReactivateAndUndo() = 0;
};
PLATFORM_INTERFACE_ID(IOleInPlaceObject, "00000113-0000-0000-C000-000000000046");
using LPOLEINPLACEOBJECT = IOleInPlaceObject*;

struct IOleInPlaceSite : IOleWindow {
    virtual HRESULT STDMETHODCALLTYPE CanInPlaceActivate() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnInPlaceActivate() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnUIActivate() = 0;
    // Besides the frame and document pointers, this fills the control's position and clip
    // rectangles and the frame information.
    virtual HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
                                                       LPRECT lprcPosRect, LPRECT lprcClipRect,
                                                       LPOLEINPLACEFRAMEINFO lpFrameInfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE Scroll(SIZE scrollExtant) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL fUndoable) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() = 0;
    virtual HRESULT STDMETHODCALLTYPE DiscardUndoState() = 0;
    virtual HRESULT STDMETHODCALLTYPE DeactivateAndUndo() = 0;
    // The control asks to move or resize; the container answers by calling SetObjectRects with the
    // rectangle it grants.
    virtual HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT lprcPosRect) = 0;
};
PLATFORM_INTERFACE_ID(IOleInPlaceSite, "00000119-0000-0000-C000-000000000046");
using LPOLEINPLACESITE = IOleInPlaceSite*;
