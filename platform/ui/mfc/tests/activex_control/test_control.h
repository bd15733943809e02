#pragma once
// The ids of the ActiveX control the hosting tests embed (activex_control.cpp): its dispatch
// interface, its event interface and what each member does.
#include "oaidl.h"

// Dispatch ids of ITestControl.
enum TestControlDispid : DISPID {
    kDispDescribe = 1,     // Describe(BSTR, I4, DATE, BOOL, R8) -> BSTR "text|number|date|flag|real"
    kDispCaption = 2,      // BSTR property, painted in the control's window
    kDispValue = 3,        // I4 property
    kDispFail = 4,         // fails with kTestControlFailDescription in its error info
    kDispFireChanged = 5,  // FireChanged(I4, BSTR, DATE): fires event Changed with the same values
    kDispDouble = 6,       // Double(I4*): doubles the value in place
    kDispFireAsk = 7,      // fires event Ask(I4* answer) with 0; Value becomes the sink's answer
};

// Dispatch ids of the event interface.
enum TestControlEventDispid : DISPID {
    kEventChanged = 1,  // Changed(I4 value, BSTR text, DATE when)
    kEventClicked = 2,  // Clicked(I4 x, I4 y): a left click in the control's window
    kEventAsk = 3,      // Ask(I4* answer): the sink writes its answer
};

struct ITestControl : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE Describe(BSTR text, LONG number, DATE when, VARIANT_BOOL flag, double real,
                                               BSTR* result) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Caption(BSTR* caption) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Caption(BSTR caption) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Value(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Value(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Fail() = 0;
    virtual HRESULT STDMETHODCALLTYPE FireChanged(LONG value, BSTR text, DATE when) = 0;
    virtual HRESULT STDMETHODCALLTYPE Double(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE FireAsk() = 0;
};
PLATFORM_INTERFACE_ID(ITestControl, "6DBC42A3-9794-4A40-AA5F-EC7BD72D49BB");

// The default source (event) dispinterface.
DEFINE_GUID_TEXT(DIID_DTestControlEvents, "A8D243DD-5867-4DBB-A4F6-3CF558095A82");
DEFINE_GUID_TEXT(CLSID_TestControl, "BB20FD3A-55DC-474D-87DC-29DC6695B35F");

inline constexpr char16_t kTestControlClsidText[] = u"{BB20FD3A-55DC-474D-87DC-29DC6695B35F}";
inline constexpr char16_t kTestControlProgId[] = u"Sonitrak.TestControl";
inline constexpr char16_t kTestControlFailDescription[] = u"The test control refused the call.";
inline constexpr HRESULT kTestControlFailResult = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x0301);
// The colour the control fills its window with (COLORREF 0x00BBGGRR).
inline constexpr COLORREF kTestControlColour = 0x00E08020;
// The window class of the control's window.
inline constexpr char16_t kTestControlWindowClass[] = u"SonitrakTestControl";
