// A test COM module whose registration script is wrong, for regsvr's failure report.
#include "atlbase.h"
#include "atlcom.h"
#include "com_module.h"
#include "sample_thing.h"

namespace {

// Its id differs from CLSID_SampleThing and CLSID_SampleBroken, so registering or removing this
// class touches neither of their keys.
DEFINE_GUID_TEXT(CLSID_SampleMisregistered, "3C5A7B93-5E1D-4B6A-9C2E-7F0A1B2C3D4E");

constexpr char kBrokenScript[] = R"(HKCR
{
	NoRemove CLSID
	{
		ForceRemove {3C5A7B93-5E1D-4B6A-9C2E-7F0A1B2C3D4E} = s 'Misregistered Class'
		{
			InprocServer32 = s %MODULE%
		}
	}
}
)";

class ATL_NO_VTABLE CSampleMisregistered : public CComObjectRootEx<CComMultiThreadModel>,
                                           public CComCoClass<CSampleMisregistered, &CLSID_SampleMisregistered>,
                                           public ISampleThing {
public:
    DECLARE_REGISTRY_SCRIPT(kBrokenScript)
    BEGIN_COM_MAP(CSampleMisregistered)
    COM_INTERFACE_ENTRY(ISampleThing)
    END_COM_MAP()
    HRESULT STDMETHODCALLTYPE Add(LONG, LONG, LONG*) override { return E_NOTIMPL; }
    // Add and Fail both return E_NOTIMPL without touching their arguments.
    HRESULT STDMETHODCALLTYPE Fail() override { return E_NOTIMPL; }
};

}  // namespace

// Adds the class to the module's object map, which ATL walks to run each class's registration
// script and to supply class factories.
OBJECT_ENTRY_AUTO(CLSID_SampleMisregistered, CSampleMisregistered)

SONITRAK_COM_MODULE_ENTRY_POINTS()
