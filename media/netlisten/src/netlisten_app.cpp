/*
 * Serves a one-entry string table and derives the profile name from this module's own file path.
 */
#include "netlisten_app.h"

#include <filesystem>

#include "com_module.h"
#include "utf.h"

std::u16string CNetlistenApp::ResourceString(int id) {
    switch (id) {
    case kIdsVideoTitle: return u"Video";
    default: return {};
    }
}

std::string CNetlistenApp::ProfileBaseName() {
    // Its address lies inside this module, which is how its file is found.
    static const char anchor = 0;
    const std::string path = platform::Utf16ToUtf8(platform::atl::ModulePathOf(&anchor));
    std::string stem = std::filesystem::path(path).stem().string();
    if (stem.rfind("lib", 0) == 0) stem.erase(0, 3);
    return stem.empty() ? "netlisten" : stem;
}
