// The module: the registration script of the song plug-in's class and type library, its string
// resources (under this module's own instance), the object map and the exported entry points.
#include "MusicInterface.h"
#include "com_module.h"
#include "dialog_template.h"
#include "resource.h"
#include "winprocess.h"

namespace songchooser {

const char kMusicInterfaceScript[] = R"(HKCR
{
	Orvix.SonitrakMusicPickListSoap.1 = s 'MusicInterfaceSoap Class'
	{
		CLSID = s '{F0D2EC2F-C577-42F2-8702-7D195AB63613}'
	}
	Orvix.SonitrakMusicPickListSoap = s 'MusicInterfaceSoap Class'
	{
		CLSID = s '{F0D2EC2F-C577-42F2-8702-7D195AB63613}'
		CurVer = s 'Orvix.SonitrakMusicPickListSoap.1'
	}
	NoRemove CLSID
	{
		ForceRemove {F0D2EC2F-C577-42F2-8702-7D195AB63613} = s 'MusicInterfaceSoap Class'
		{
			ProgID = s 'Orvix.SonitrakMusicPickListSoap.1'
			VersionIndependentProgID = s 'Orvix.SonitrakMusicPickListSoap'
			ForceRemove 'Programmable'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Free'
			}
			TypeLib = s '{6C54BB37-998D-4453-BC9A-6C49853DEB77}'
		}
	}
}
)";

const char* MusicInterfaceScript() { return kMusicInterfaceScript; }

namespace {

const char anchor = 0;

const platform::ResourceRegistration registration([] {
    const auto module = reinterpret_cast<HINSTANCE>(platform::ModuleFromAddress(&anchor));
    platform::RegisterString(module, IDS_ARTIST_CAPTION, u"Artist");
    platform::RegisterString(module, IDS_TITLE_CAPTION, u"Title");
    platform::RegisterString(module, IDS_HITLEDGER_ARTIST_CAPTION, u"Hitledger Artist");
    platform::RegisterString(module, IDS_HITLEDGER_TITLE_CAPTION, u"Hitledger Title");
});

}  // namespace

}  // namespace songchooser

// The plug-in's own type library (only the coclass) and the shared Chooserdefs library whose
// dispatch table the object answers with.
SONITRAK_COM_MODULE_SCRIPT(R"(HKCR
{
	NoRemove TypeLib
	{
		ForceRemove {6C54BB37-998D-4453-BC9A-6C49853DEB77}
		{
			'1.0' = s 'Songchooser 1.0 Type Library'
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

using songchooser::CMusicInterface;
OBJECT_ENTRY_AUTO(CLSID_MusicInterfaceSoap, CMusicInterface)

SONITRAK_COM_MODULE_ENTRY_POINTS()
