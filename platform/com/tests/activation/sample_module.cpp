// The test COM module: built with sonitrak_com_module, registered by regsvr, created by
// CoCreateInstance in another process.
#include "atlbase.h"
#include "atlcom.h"
#include "com_module.h"
#include "sample_thing.h"

namespace {

// Registers the versioned ProgID, the version-independent one (whose CurVer names the versioned
// one) and the class key with ThreadingModel Both; the id and names must match CLSID_SampleThing,
// kSampleProgId and kSampleVersionIndependentProgId, which the client creates by.
constexpr char kSampleThingScript[] = R"(HKCR
{
	Sonitrak.SampleThing.1 = s 'SampleThing Class'
	{
		CLSID = s '{3C5A7B91-5E1D-4B6A-9C2E-7F0A1B2C3D4E}'
	}
	Sonitrak.SampleThing = s 'SampleThing Class'
	{
		CLSID = s '{3C5A7B91-5E1D-4B6A-9C2E-7F0A1B2C3D4E}'
		CurVer = s 'Sonitrak.SampleThing.1'
	}
	NoRemove CLSID
	{
		ForceRemove {3C5A7B91-5E1D-4B6A-9C2E-7F0A1B2C3D4E} = s 'SampleThing Class'
		{
			ProgID = s 'Sonitrak.SampleThing.1'
			VersionIndependentProgID = s 'Sonitrak.SampleThing'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Both'
			}
		}
	}
}
)";

// Writes only the class key, with no ProgID, so this class can be created by id alone.
constexpr char kSampleBrokenScript[] = R"(HKCR
{
	NoRemove CLSID
	{
		ForceRemove {3C5A7B92-5E1D-4B6A-9C2E-7F0A1B2C3D4E} = s 'SampleBroken Class'
		{
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Free'
			}
		}
	}
}
)";

class ATL_NO_VTABLE CSampleThing : public CComObjectRootEx<CComMultiThreadModel>,
                                   public CComCoClass<CSampleThing, &CLSID_SampleThing>,
                                   public ISupportErrorInfoImpl<&IID_ISampleThing>,
                                   public ISampleThing {
public:
    // DECLARE_PROTECT_FINAL_CONSTRUCT keeps the object alive while FinalConstruct hands its
    // controlling unknown to CoCreateFreeThreadedMarshaler.
    DECLARE_REGISTRY_SCRIPT(kSampleThingScript)
    DECLARE_PROTECT_FINAL_CONSTRUCT()
    DECLARE_GET_CONTROLLING_UNKNOWN()

    BEGIN_COM_MAP(CSampleThing)
    COM_INTERFACE_ENTRY(ISampleThing)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY_AGGREGATE(IID_IMarshal, m_pUnkMarshaler.p)
    END_COM_MAP()

    HRESULT FinalConstruct() { return CoCreateFreeThreadedMarshaler(GetControllingUnknown(), &m_pUnkMarshaler.p); }
    // Releases the inner marshaler created in FinalConstruct.
    void FinalRelease() { m_pUnkMarshaler.Release(); }

    HRESULT STDMETHODCALLTYPE Add(LONG a, LONG b, LONG* sum) override {
        // A null out-pointer gives E_POINTER and nothing is written; otherwise 2 and 3 give 5.
        if (!sum) return E_POINTER;
        *sum = a + b;
        return S_OK;
    }
    // Error() stores kSampleFailDescription as error info for IID_ISampleThing and returns
    // kSampleFailResult, which the client reads back through _com_error.
    HRESULT STDMETHODCALLTYPE Fail() override { return Error(kSampleFailDescription, IID_ISampleThing, kSampleFailResult); }

    // Inner unknown of the free-threaded marshaler; IMarshal queries are forwarded to it by the
    // aggregate entry in the COM map.
    CComPtr<IUnknown> m_pUnkMarshaler;
};

// FinalConstruct returns kSampleBrokenResult, a failure code, so every create call fails with that
// code.
class ATL_NO_VTABLE CSampleBroken : public CComObjectRootEx<CComMultiThreadModel>,
                                    public CComCoClass<CSampleBroken, &CLSID_SampleBroken>,
                                    public ISampleThing {
public:
    DECLARE_REGISTRY_SCRIPT(kSampleBrokenScript)
    DECLARE_NOT_AGGREGATABLE(CSampleBroken)

    BEGIN_COM_MAP(CSampleBroken)
    COM_INTERFACE_ENTRY(ISampleThing)
    END_COM_MAP()

    HRESULT FinalConstruct() { return kSampleBrokenResult; }

    // Add and Fail return E_UNEXPECTED; they are only reachable if FinalConstruct succeeds.
    HRESULT STDMETHODCALLTYPE Add(LONG, LONG, LONG*) override { return E_UNEXPECTED; }
    HRESULT STDMETHODCALLTYPE Fail() override { return E_UNEXPECTED; }
};

}  // namespace

// Both classes go into the object map, so one registration writes both scripts.
OBJECT_ENTRY_AUTO(CLSID_SampleThing, CSampleThing)
OBJECT_ENTRY_AUTO(CLSID_SampleBroken, CSampleBroken)

SONITRAK_COM_MODULE_ENTRY_POINTS()
