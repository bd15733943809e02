// The module: the registration script of the song plug-in's class and type library, its string
// resources (under this module's own instance), the object map and the exported entry points.
#include "MusicInterface.h"
#include "com_module.h"
#include "dialog_template.h"
#include "picklists/common/Registration.h"
#include "resource.h"
#include "winprocess.h"

namespace songchooser {
namespace {

const picklists::PickListScripts& Scripts() {
    static const picklists::PickListScripts scripts({"Orvix.SonitrakMusicPickListSoap", "MusicInterfaceSoap Class",
                                                      "{F0D2EC2F-C577-42F2-8702-7D195AB63613}", "Free",
                                                      "{6C54BB37-998D-4453-BC9A-6C49853DEB77}",
                                                      "Songchooser 1.0 Type Library"});
    return scripts;
}

const char anchor = 0;

const platform::ResourceRegistration registration([] {
    const auto module = reinterpret_cast<HINSTANCE>(platform::ModuleFromAddress(&anchor));
    platform::RegisterString(module, IDS_ARTIST_CAPTION, u"Artist");
    platform::RegisterString(module, IDS_TITLE_CAPTION, u"Title");
    platform::RegisterString(module, IDS_HITLEDGER_ARTIST_CAPTION, u"Hitledger Artist");
    platform::RegisterString(module, IDS_HITLEDGER_TITLE_CAPTION, u"Hitledger Title");
});

}  // namespace

const char* MusicInterfaceScript() { return Scripts().Class(); }

}  // namespace songchooser

// The plug-in's own type library and the shared Chooserdefs library.
SONITRAK_COM_MODULE_SCRIPT(songchooser::Scripts().Module())

using songchooser::CMusicInterface;
OBJECT_ENTRY_AUTO(CLSID_MusicInterfaceSoap, CMusicInterface)

SONITRAK_COM_MODULE_ENTRY_POINTS()
