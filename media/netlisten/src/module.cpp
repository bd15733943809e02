// The Netlisten module: the player class, its registration and the four entry points.
#include "com_module.h"
#include "sonitrak_netlisten.h"

namespace {

// Registry script for the player class: a versioned and a version-independent ProgID, and the
// class key with its in-process server filled in from %MODULE%, free threading and its type
// library.
constexpr char kNetlistenScript[] = R"(HKCR
{
	Orvix.SonitrakNetlisten.1 = s 'SonitrakNetlisten Class'
	{
		CLSID = s '{0098EE5A-A013-4BE2-BC53-50528199CF4B}'
	}
	Orvix.SonitrakNetlisten = s 'SonitrakNetlisten Class'
	{
		CLSID = s '{0098EE5A-A013-4BE2-BC53-50528199CF4B}'
		CurVer = s 'Orvix.SonitrakNetlisten.1'
	}
	NoRemove CLSID
	{
		ForceRemove {0098EE5A-A013-4BE2-BC53-50528199CF4B} = s 'SonitrakNetlisten Class'
		{
			ProgID = s 'Orvix.SonitrakNetlisten.1'
			VersionIndependentProgID = s 'Orvix.SonitrakNetlisten'
			'Implemented Categories'
			{
				{7DD95801-9882-11CF-9FA9-00AA006C42C4}
				{7DD95802-9882-11CF-9FA9-00AA006C42C4}
			}
			'Programmable'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Free'
			}
			'TypeLib' = s '{428C95CB-0427-48E6-A4A5-AB9C02C8A414}'
		}
	}
}
)";

}  // namespace

// bRegister chooses between adding and removing the script's keys. On removal ForceRemove drops
// the class key's whole subtree, while NoRemove keeps the shared CLSID parent.
HRESULT WINAPI CSonitrakNetlisten::UpdateRegistry(BOOL bRegister) {
    return ::platform::atl::ThisModule().UpdateRegistryFromScript(kNetlistenScript, bRegister);
}

OBJECT_ENTRY_AUTO(CLSID_SonitrakNetlisten, CSonitrakNetlisten)

SONITRAK_COM_MODULE_ENTRY_POINTS()
