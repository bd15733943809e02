#pragma once
// The in-process server modules this process has loaded: each module is loaded once, kept in
// the table while in use, and unloaded only by CoFreeUnusedLibraries.
#include <memory>
#include <string>

#include "objbase.h"

namespace platform::com {

struct LoadedModule;

// Keeps a module from being unloaded while its entry points or its class objects are in use.
class ModuleUse {
public:
    ModuleUse() = default;
    explicit ModuleUse(std::shared_ptr<LoadedModule> module);
    ~ModuleUse();
    ModuleUse(ModuleUse&& other) noexcept = default;
    ModuleUse& operator=(ModuleUse&& other) noexcept;
    ModuleUse(const ModuleUse&) = delete;
    ModuleUse& operator=(const ModuleUse&) = delete;

    LPFNGETCLASSOBJECT GetClassObject() const;

private:
    void Reset();
    std::shared_ptr<LoadedModule> module_;
};

// Loads (or finds) the module at the UTF-8 path. CO_E_DLLNOTFOUND when it cannot be loaded,
// CO_E_ERRORINDLL when it has no DllGetClassObject.
HRESULT UseModule(const std::string& path, ModuleUse& use);

// The class object of an in-process class: a built-in class, else from the module that
// HKCR\CLSID\{clsid}\InprocServer32 names (an absolute path), which `use` keeps loaded.
// REGDB_E_CLASSNOTREG when the class is neither.
HRESULT GetInprocClassObject(REFCLSID rclsid, REFIID riid, void** ppv, ModuleUse& use);

// Unloads every module not in use whose DllCanUnloadNow answers S_OK.
void FreeUnusedModules();

}  // namespace platform::com
