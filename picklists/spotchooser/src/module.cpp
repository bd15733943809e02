// The module: the registration script of the spot plug-in's class and type library, its string
// resources, the object map and the exported entry points.
#include "VexaInterface.h"
#include "com_module.h"
#include "dialog_template.h"
#include "picklists/common/Registration.h"
#include "resource.h"
#include "winprocess.h"

namespace spotchooser {
namespace {

const picklists::PickListScripts& Scripts() {
    static const picklists::PickListScripts scripts({"Orvix.SonitrakSpotsPickListSoap", "SpotsInterfaceSoap Class",
                                                      "{EF96D136-E171-48C7-BDBB-AE77D062AE7D}", "Both",
                                                      "{68602E03-88C7-44D2-B7FF-7C5FBF5991FA}",
                                                      "Spotchooser 1.0 Type Library"});
    return scripts;
}

const char anchor = 0;

const platform::ResourceRegistration registration([] {
    const auto module = reinterpret_cast<HINSTANCE>(platform::ModuleFromAddress(&anchor));
    platform::RegisterString(module, IDS_ACCOUNT_CAPTION, u"Account");
    platform::RegisterString(module, IDS_PARENT_CAPTION, u"Parent");
    platform::RegisterString(module, IDS_CLASS_CAPTION, u"Class");
    platform::RegisterString(module, IDS_RESEARCH_CAPTION, u"&Research");
});

}  // namespace

const char* SpotsInterfaceScript() { return Scripts().Class(); }

}  // namespace spotchooser

// The plug-in's own type library and the shared Chooserdefs library.
SONITRAK_COM_MODULE_SCRIPT(spotchooser::Scripts().Module())

using spotchooser::CVexaInterface;
OBJECT_ENTRY_AUTO(CLSID_SpotsInterfaceSoap, CVexaInterface)

SONITRAK_COM_MODULE_ENTRY_POINTS()
