#pragma once
// The module object of an in-process COM server: its lock count (live objects + LockServer),
// its object map, its registration replacements, and the four exported entry points.
//
// Every module (shared library or program) has its own module object: ThisModule() and the
// state behind it are hidden symbols, compiled into each module from this header, so two
// modules loaded into one process never share a lock count or an object map.
//
// A deliverable module writes only its classes (atlcom.h), an OBJECT_ENTRY_AUTO line for each
// creatable class, and once, in one source file:
//     SONITRAK_COM_MODULE_ENTRY_POINTS()
// which exports DllGetClassObject, DllCanUnloadNow, DllRegisterServer and DllUnregisterServer.
// Optionally a module-wide registration script (AppID entries) and %NAME% replacements:
//     SONITRAK_COM_MODULE_SCRIPT(R"(HKCR { NoRemove AppID { ... } })")
//     SONITRAK_COM_MODULE_REPLACEMENT(u"APPID", u"{...}")

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "objbase.h"
#include "registrar.h"

#define PLATFORM_MODULE_LOCAL __attribute__((visibility("hidden")))

// The entry points every in-process server exports (declared here so that a module defining
// them itself exports them too).
extern "C" {
PLATFORM_API HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);
PLATFORM_API HRESULT DllCanUnloadNow();
PLATFORM_API HRESULT DllRegisterServer();
PLATFORM_API HRESULT DllUnregisterServer();
}

namespace platform::atl {

// The full path of the module (shared library or program) that holds address.
PLATFORM_API std::u16string ModulePathOf(const void* address);

struct ObjectEntry {
    const CLSID* clsid;
    HRESULT (*getClassObject)(REFIID riid, void** ppv);  // makes a class factory for the class
    HRESULT (*updateRegistry)(BOOL bRegister);
};

class PLATFORM_MODULE_LOCAL ComModule {
public:
    LONG Lock() { return __atomic_add_fetch(&lockCount_, 1, __ATOMIC_SEQ_CST); }
    LONG Unlock() { return __atomic_sub_fetch(&lockCount_, 1, __ATOMIC_SEQ_CST); }
    LONG GetLockCount() const { return __atomic_load_n(&lockCount_, __ATOMIC_SEQ_CST); }

    void AddObject(const ObjectEntry& entry) {
        std::lock_guard lock(mutex_);
        objects_.push_back(entry);
    }
    void AddReplacement(std::u16string_view name, std::u16string_view value) {
        std::lock_guard lock(mutex_);
        replacements_.push_back({std::u16string(name), std::u16string(value)});
    }
    void SetModuleScript(const char* script) { moduleScript_ = script; }

    // The path registered for %MODULE%: absolute, or empty when the module's path is unknown.
    std::u16string ModulePath() const { return ModulePathOf(reinterpret_cast<const void*>(&ModulePathAnchor)); }

    HRESULT GetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        try {
            for (const auto& entry : Objects())
                if (*entry.clsid == rclsid) return entry.getClassObject(riid, ppv);
            return CLASS_E_CLASSNOTAVAILABLE;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }

    HRESULT CanUnloadNow() const { return GetLockCount() == 0 ? S_OK : S_FALSE; }

    // Registers the module's script and then every class; stops at the first failure.
    HRESULT RegisterServer() {
        try {
            if (moduleScript_) {
                const HRESULT hr = UpdateRegistryFromScript(moduleScript_, TRUE);
                if (FAILED(hr)) return hr;
            }
            for (const auto& entry : Objects()) {
                const HRESULT hr = entry.updateRegistry(TRUE);
                if (FAILED(hr)) return hr;
            }
            return S_OK;
        } catch (...) {
            return E_FAIL;
        }
    }

    // Unregisters every class and then the module's script; a failure does not stop the rest,
    // and the first failure is the result.
    HRESULT UnregisterServer() {
        try {
            HRESULT result = S_OK;
            for (const auto& entry : Objects()) {
                const HRESULT hr = entry.updateRegistry(FALSE);
                if (FAILED(hr) && SUCCEEDED(result)) result = hr;
            }
            if (moduleScript_) {
                const HRESULT hr = UpdateRegistryFromScript(moduleScript_, FALSE);
                if (FAILED(hr) && SUCCEEDED(result)) result = hr;
            }
            return result;
        } catch (...) {
            return E_FAIL;
        }
    }

    // Runs a registration script with %MODULE% and the module's replacements.
    template <class Char>
    HRESULT UpdateRegistryFromScript(const Char* script, BOOL bRegister,
                                     const std::vector<RegistrarReplacement>& extra = {}) {
        try {
            std::vector<RegistrarReplacement> replacements = extra;
            std::u16string module = ModulePath();
            // Activation loads only absolute paths: register none other.
            if (module.empty() && bRegister) return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
            replacements.push_back({u"MODULE", std::move(module)});
            {
                std::lock_guard lock(mutex_);
                replacements.insert(replacements.end(), replacements_.begin(), replacements_.end());
            }
            return RunRegistrationScript(std::basic_string_view<Char>(script), bRegister != FALSE, replacements);
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }

private:
    static void ModulePathAnchor() {}

    std::vector<ObjectEntry> Objects() {
        std::lock_guard lock(mutex_);
        return objects_;
    }

    LONG lockCount_ = 0;
    std::mutex mutex_;
    std::vector<ObjectEntry> objects_;
    std::vector<RegistrarReplacement> replacements_;
    const char* moduleScript_ = nullptr;
};

// This module's module object.
PLATFORM_MODULE_LOCAL inline ComModule& ThisModule() {
    static ComModule module;
    return module;
}

// Static helpers behind the registration macros.
struct PLATFORM_MODULE_LOCAL ModuleScriptSetter {
    explicit ModuleScriptSetter(const char* script) { ThisModule().SetModuleScript(script); }
};
struct PLATFORM_MODULE_LOCAL ModuleReplacementAdder {
    ModuleReplacementAdder(std::u16string_view name, std::u16string_view value) {
        ThisModule().AddReplacement(name, value);
    }
};

}  // namespace platform::atl

#define PLATFORM_ATL_CONCAT_(a, b) a##b
#define PLATFORM_ATL_CONCAT(a, b) PLATFORM_ATL_CONCAT_(a, b)

#define SONITRAK_COM_MODULE_SCRIPT(script) \
    static const ::platform::atl::ModuleScriptSetter PLATFORM_ATL_CONCAT(sonitrakModuleScript_, __LINE__){script};

#define SONITRAK_COM_MODULE_REPLACEMENT(name, value)                                                   \
    static const ::platform::atl::ModuleReplacementAdder PLATFORM_ATL_CONCAT(sonitrakModuleReplacement_, \
                                                                             __LINE__){name, value};

#define SONITRAK_COM_MODULE_ENTRY_POINTS()                                                             \
    extern "C" PLATFORM_API HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {   \
        return ::platform::atl::ThisModule().GetClassObject(rclsid, riid, ppv);                       \
    }                                                                                                  \
    extern "C" PLATFORM_API HRESULT DllCanUnloadNow() { return ::platform::atl::ThisModule().CanUnloadNow(); } \
    extern "C" PLATFORM_API HRESULT DllRegisterServer() { return ::platform::atl::ThisModule().RegisterServer(); } \
    extern "C" PLATFORM_API HRESULT DllUnregisterServer() {                                           \
        return ::platform::atl::ThisModule().UnregisterServer();                                       \
    }
