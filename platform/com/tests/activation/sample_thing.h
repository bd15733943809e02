#pragma once
// The interface and class ids of the test COM module (sample_module.cpp), shared by the module,
// the client program and the tests.
#include "unknwn.h"

struct ISampleThing : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Add(LONG a, LONG b, LONG* sum) = 0;
    // Sets error info (kSampleFailDescription) and fails with kSampleFailResult.
    virtual HRESULT STDMETHODCALLTYPE Fail() = 0;
};
PLATFORM_INTERFACE_ID(ISampleThing, "3C5A7B90-5E1D-4B6A-9C2E-7F0A1B2C3D4E");

// A creatable class with a ProgID, a version-independent ProgID and error info.
DEFINE_GUID_TEXT(CLSID_SampleThing, "3C5A7B91-5E1D-4B6A-9C2E-7F0A1B2C3D4E");
// A class whose FinalConstruct always fails with kSampleBrokenResult; not aggregatable.
DEFINE_GUID_TEXT(CLSID_SampleBroken, "3C5A7B92-5E1D-4B6A-9C2E-7F0A1B2C3D4E");

inline constexpr char16_t kSampleProgId[] = u"Sonitrak.SampleThing.1";
inline constexpr char16_t kSampleVersionIndependentProgId[] = u"Sonitrak.SampleThing";
inline constexpr char16_t kSampleFailDescription[] = u"The sample thing refused the request";
inline constexpr HRESULT kSampleFailResult = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x0201);
inline constexpr HRESULT kSampleBrokenResult = HRESULT_FROM_WIN32(10092);
