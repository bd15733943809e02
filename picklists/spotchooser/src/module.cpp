// The module: the registration script of the spot plug-in's class and type library, its string
// resources, the object map and the exported entry points.
#include "VexaInterface.h"
#include "com_module.h"
#include "dialog_template.h"
#include "resource.h"
#include "winprocess.h"

namespace spotchooser {

const char kSpotsInterfaceScript[] = R"(HKCR
{
	Orvix.SonitrakSpotsPickListSoap.1 = s 'SpotsInterfaceSoap Class'
	{
		CLSID = s '{EF96D136-E171-48C7-BDBB-AE77D062AE7D}'
	}
	Orvix.SonitrakSpotsPickListSoap = s 'SpotsInterfaceSoap Class'
	{
		CLSID = s '{EF96D136-E171-48C7-BDBB-AE77D062AE7D}'
		CurVer = s 'Orvix.SonitrakSpotsPickListSoap.1'
	}
	NoRemove CLSID
	{
		ForceRemove {EF96D136-E171-48C7-BDBB-AE77D062AE7D} = s 'SpotsInterfaceSoap Class'
		{
			ProgID = s 'Orvix.SonitrakSpotsPickListSoap.1'
			VersionIndependentProgID = s 'Orvix.SonitrakSpotsPickListSoap'
			ForceRemove 'Programmable'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Both'
			}
			TypeLib = s '{68602E03-88C7-44D2-B7FF-7C5FBF5991FA}'
		}
	}
}
)";

const char* SpotsInterfaceScript() { return kSpotsInterfaceScript; }

namespace {

const char anchor = 0;

const platform::ResourceRegistration registration([] {
    const auto module = reinterpret_cast<HINSTANCE>(platform::ModuleFromAddress(&anchor));
    platform::RegisterString(module, IDS_ACCOUNT_CAPTION, u"Account");
    platform::RegisterString(module, IDS_PARENT_CAPTION, u"Parent");
    platform::RegisterString(module, IDS_CLASS_CAPTION, u"Class");
    platform::RegisterString(module, IDS_RESEARCH_CAPTION, u"&Research");
});

}  // namespace

}  // namespace spotchooser

// The plug-in's own type library (only the coclass) and the shared Chooserdefs library whose
// dispatch table the object answers with.
SONITRAK_COM_MODULE_SCRIPT(R"(HKCR
{
	NoRemove TypeLib
	{
		ForceRemove {68602E03-88C7-44D2-B7FF-7C5FBF5991FA}
		{
			'1.0' = s 'Spotchooser 1.0 Type Library'
			{
				'0'
				{
					linux = s '%MODULE%'
				}
				FLAGS = s '0'
			}
		}
		{616263C8-B7D5-4DB8-A42E-FC0C920DB73F}
		{
			'1.0' = s 'Chooserdefs 1.0 Type Library'
			{
				'0'
				{
					linux = s '%MODULE%'
				}
				FLAGS = s '0'
			}
		}
	}
}
)")

using spotchooser::CVexaInterface;
OBJECT_ENTRY_AUTO(CLSID_SpotsInterfaceSoap, CVexaInterface)

SONITRAK_COM_MODULE_ENTRY_POINTS()
