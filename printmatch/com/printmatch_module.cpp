// The Printmatch module: its registration and its four entry points.
#include "com_module.h"
#include "printmatch_object.h"

namespace printmatch {

// The class with its ProgIDs; the AppID, type library and interface entries are the module's.
const char kPrintmatchClassScript[] = R"(HKCR
{
	Northfold.Printmatch.2 = s 'Printmatch Class'
	{
		CLSID = s '{A460137F-4BD9-4573-926E-4F958CD028AC}'
	}
	Northfold.Printmatch = s 'Printmatch Class'
	{
		CLSID = s '{A460137F-4BD9-4573-926E-4F958CD028AC}'
		CurVer = s 'Northfold.Printmatch.2'
	}
	NoRemove CLSID
	{
		ForceRemove {A460137F-4BD9-4573-926E-4F958CD028AC} = s 'Printmatch Class'
		{
			ProgID = s 'Northfold.Printmatch.2'
			VersionIndependentProgID = s 'Northfold.Printmatch'
			ForceRemove 'Programmable'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Free'
			}
			val AppID = s '%APPID%'
			'TypeLib' = s '{56A0CE63-21E0-4E92-8D74-CCA9CC32BA5A}'
		}
	}
}
)";

}  // namespace printmatch

SONITRAK_COM_MODULE_REPLACEMENT(u"APPID", u"{FC9F8E93-1BC0-4691-AC52-AF1425BD1C1C}")

// Dual interfaces cross apartments and processes through the automation marshaler
// {00020424-...} described by the type library.
SONITRAK_COM_MODULE_SCRIPT(R"(HKCR
{
	NoRemove AppID
	{
		'%APPID%' = s 'Printmatch'
		'Printmatch.DLL'
		{
			val AppID = s '%APPID%'
		}
	}
	NoRemove TypeLib
	{
		ForceRemove {56A0CE63-21E0-4E92-8D74-CCA9CC32BA5A}
		{
			'1.0' = s 'PrintmatchLib'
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
		ForceRemove {165997B2-5E89-45DA-ACE4-0FDA6CDA1268} = s 'IPrintmatch'
		{
			ProxyStubClsid32 = s '{00020424-0000-0000-C000-000000000046}'
			TypeLib = s '{56A0CE63-21E0-4E92-8D74-CCA9CC32BA5A}'
			{
				val Version = s '1.0'
			}
		}
	}
}
)")

using printmatch::CPrintmatch;
OBJECT_ENTRY_AUTO(CLSID_Printmatch, CPrintmatch)

SONITRAK_COM_MODULE_ENTRY_POINTS()
