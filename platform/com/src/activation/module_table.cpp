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

namespace {

// Takes up a module already in the table; false when the table has no module for the path or
// (with handle) for that handle.
bool TakeUp(const std::string& path, void* handle, ModuleUse& use) {
    auto& table = Table();
    std::shared_ptr<LoadedModule> module;
    if (auto found = table.find(path); found != table.end()) {
        module = found->second;
    } else if (handle) {
        for (auto& [otherPath, other] : table)
            if (other->handle == handle) module = other;
        if (module) table.emplace(path, module);
    }
    if (!module) return false;
    ++module->users;
    use = ModuleUse(module);
    return true;
}

}  // namespace

HRESULT UseModule(const std::string& path, ModuleUse& use) {
    use = ModuleUse();  // released before the table lock is taken, as releasing takes it too
    {
        std::lock_guard lock(g_tableLock);
        if (TakeUp(path, nullptr, use)) return S_OK;
    }

    // Loaded outside the table lock: the module's static constructors may activate classes.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return CO_E_DLLNOTFOUND;
    }
    auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(dlsym(handle, "DllGetClassObject"));
    auto canUnloadNow = reinterpret_cast<LPFNCANUNLOADNOW>(dlsym(handle, "DllCanUnloadNow"));

    std::unique_lock lock(g_tableLock);
    // Another thread may have loaded it meanwhile, or it is known by another spelling: the
    // table keeps one reference per module, so drop the one this call took.
    if (TakeUp(path, handle, use)) {
        lock.unlock();
        dlclose(handle);
        return S_OK;
    }
    if (!getClassObject) {
        lock.unlock();
        dlclose(handle);
        SetLastError(ERROR_PROC_NOT_FOUND);
        return CO_E_ERRORINDLL;
    }
    auto module = std::make_shared<LoadedModule>();
    module->handle = handle;
    module->getClassObject = getClassObject;
    module->canUnloadNow = canUnloadNow;
    module->users = 1;
    Table().emplace(path, module);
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
