// The Clipkeeper module: its registration and its four entry points.
#include "clipkeeper_object.h"
#include "com_module.h"

namespace clipkeeper {

// The class with its ProgIDs, safe for scripting and initialising; the AppID, type library and
// interface entries are the module's.
const char kClipkeeperClassScript[] = R"(HKCR
{
	Northfold.SonitrakClipkeeper.3 = s 'SonitrakClipkeeper Class'
	{
		CLSID = s '{4AD16ECF-DE66-4355-A621-AA344817DE72}'
	}
	Northfold.SonitrakClipkeeper = s 'SonitrakClipkeeper Class'
	{
		CLSID = s '{4AD16ECF-DE66-4355-A621-AA344817DE72}'
		CurVer = s 'Northfold.SonitrakClipkeeper.3'
	}
	NoRemove CLSID
	{
		ForceRemove {4AD16ECF-DE66-4355-A621-AA344817DE72} = s 'SonitrakClipkeeper Class'
		{
			ProgID = s 'Northfold.SonitrakClipkeeper.3'
			VersionIndependentProgID = s 'Northfold.SonitrakClipkeeper'
			ForceRemove 'Programmable'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Free'
			}
			val AppID = s '%APPID%'
			'TypeLib' = s '{4D93CF18-B109-43E9-8771-9D61EAA67198}'
			'Implemented Categories'
			{
				{7DD95801-9882-11CF-9FA9-00AA006C42C4}
				{7DD95802-9882-11CF-9FA9-00AA006C42C4}
			}
		}
	}
}
)";

}  // namespace clipkeeper

// Supplies the value for %APPID% in both the class script and the module script below, so both
// name the same AppID.
SONITRAK_COM_MODULE_REPLACEMENT(u"APPID", u"{EDEC1D36-98AD-4B58-9BBF-28C77B1E24EC}")

SONITRAK_COM_MODULE_SCRIPT(R"(HKCR
{
	NoRemove AppID
	{
		'%APPID%' = s 'Clipkeeper'
		'Clipkeeper.DLL'
		{
			val AppID = s '%APPID%'
		}
	}
	NoRemove TypeLib
	{
		ForceRemove {4D93CF18-B109-43E9-8771-9D61EAA67198}
		{
			'1.0' = s 'ClipkeeperLib'
			{
				'0'
				{
					'win32' = s '%MODULE%'
				}
				'FLAGS' = s '0'
			}
		}
	}
	NoRemove Interface
	{
		ForceRemove {ED394708-BA19-461A-B475-80D9B552E3BF} = s 'ISonitrakClipkeeper'
		{
			ProxyStubClsid32 = s '{00020424-0000-0000-C000-000000000046}'
			TypeLib = s '{4D93CF18-B109-43E9-8771-9D61EAA67198}'
			{
				val Version = s '1.0'
			}
		}
	}
}
)")

using clipkeeper::CSonitrakClipkeeper;
// Adds the class to ATL's object map. The module's class factory then creates CSonitrakClipkeeper
// for CLSID_SonitrakClipkeeper, and registration runs the class script named by
// DECLARE_REGISTRY_SCRIPT.
OBJECT_ENTRY_AUTO(CLSID_SonitrakClipkeeper, CSonitrakClipkeeper)

SONITRAK_COM_MODULE_ENTRY_POINTS()
