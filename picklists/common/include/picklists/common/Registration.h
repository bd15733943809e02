#pragma once
// The registration scripts of a pick-list plug-in: its class (both ProgIDs, the class id with its
// in-process server and type library) and the module's type libraries (the plug-in's own, which
// holds only the coclass, and the shared Chooserdefs library whose dispatch table the object
// answers with).
#include <string>

namespace picklists {

struct PickListRegistration {
    const char* progId;           // version-independent; ".1" is the versioned one
    const char* description;      // the class's and both ProgIDs' default value
    const char* clsid;            // braced
    const char* threadingModel;
    const char* typeLibraryId;    // braced
    const char* typeLibraryName;  // the library's version text
};

std::string ClassScript(const PickListRegistration& registration);
std::string TypeLibraryScript(const PickListRegistration& registration);

// Both scripts of one module, made once (the registration macros keep their pointers).
class PickListScripts {
public:
    explicit PickListScripts(const PickListRegistration& registration)
        : m_class(ClassScript(registration)), m_module(TypeLibraryScript(registration)) {}
    const char* Class() const { return m_class.c_str(); }
    const char* Module() const { return m_module.c_str(); }

private:
    std::string m_class;
    std::string m_module;
};

}  // namespace picklists
