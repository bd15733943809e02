#include "module_table.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <vector>

#include "winlasterror.h"

namespace platform::com {

struct LoadedModule {
    void* handle = nullptr;
    LPFNGETCLASSOBJECT getClassObject = nullptr;
    LPFNCANUNLOADNOW canUnloadNow = nullptr;
    int users = 0;  // guarded by g_tableLock
};

namespace {

std::mutex g_tableLock;

// Path as registered -> module. Two spellings of one file share one entry (dlopen hands back
// the same handle for both).
std::map<std::string, std::shared_ptr<LoadedModule>>& Table() {
    static std::map<std::string, std::shared_ptr<LoadedModule>> table;
    return table;
}

}  // namespace

ModuleUse::ModuleUse(std::shared_ptr<LoadedModule> module) : module_(std::move(module)) {}

ModuleUse::~ModuleUse() { Reset(); }

ModuleUse& ModuleUse::operator=(ModuleUse&& other) noexcept {
    if (this != &other) {
        Reset();
        module_ = std::move(other.module_);
    }
    return *this;
}

void ModuleUse::Reset() {
    if (!module_) return;
    std::lock_guard lock(g_tableLock);
    --module_->users;
    module_.reset();
}

LPFNGETCLASSOBJECT ModuleUse::GetClassObject() const { return module_ ? module_->getClassObject : nullptr; }

HRESULT UseModule(const std::string& path, ModuleUse& use) {
    std::lock_guard lock(g_tableLock);
    auto& table = Table();
    if (auto found = table.find(path); found != table.end()) {
        ++found->second->users;
        use = ModuleUse(found->second);
        return S_OK;
    }

    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return CO_E_DLLNOTFOUND;
    }
    for (auto& [otherPath, module] : table) {
        if (module->handle == handle) {
            dlclose(handle);  // drop the extra reference this lookup took
            table.emplace(path, module);
            ++module->users;
            use = ModuleUse(module);
            return S_OK;
        }
    }
    auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(dlsym(handle, "DllGetClassObject"));
    if (!getClassObject) {
        dlclose(handle);
        SetLastError(ERROR_PROC_NOT_FOUND);
        return CO_E_ERRORINDLL;
    }
    auto module = std::make_shared<LoadedModule>();
    module->handle = handle;
    module->getClassObject = getClassObject;
    module->canUnloadNow = reinterpret_cast<LPFNCANUNLOADNOW>(dlsym(handle, "DllCanUnloadNow"));
    module->users = 1;
    table.emplace(path, module);
    use = ModuleUse(module);
    return S_OK;
}

void FreeUnusedModules() {
    // Ask outside the table lock: a module's DllCanUnloadNow may itself activate classes.
    std::vector<std::shared_ptr<LoadedModule>> candidates;
    {
        std::lock_guard lock(g_tableLock);
        for (auto& [path, module] : Table()) {
            if (module->users == 0 && module->canUnloadNow) {
                bool listed = false;
                for (auto& c : candidates) listed = listed || c == module;
                if (!listed) {
                    ++module->users;
                    candidates.push_back(module);
                }
            }
        }
    }
    std::vector<void*> unload;
    for (auto& module : candidates) {
        HRESULT answer = S_FALSE;
        try {
            answer = module->canUnloadNow();
        } catch (...) {
            answer = S_FALSE;
        }
        std::lock_guard lock(g_tableLock);
        --module->users;
        // Unload only when nobody took the module up again while it was asked.
        if (answer != S_OK || module->users != 0) continue;
        auto& table = Table();
        for (auto it = table.begin(); it != table.end();) {
            if (it->second == module)
                it = table.erase(it);
            else
                ++it;
        }
        unload.push_back(module->handle);
    }
    for (void* handle : unload) dlclose(handle);
}

}  // namespace platform::com
