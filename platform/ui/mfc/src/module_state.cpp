// Module states: one per module, the program's the default, switched per thread by
// AFX_MANAGE_STATE.
#include <dlfcn.h>
#include <link.h>

#include <map>
#include <memory>
#include <mutex>

#include "afxwin.h"
#include "ui_platform.h"
#include "utf.h"

namespace {

struct States {
    std::mutex lock;
    // Per-module states keyed by the module's link map, guarded by lock.
    std::map<const void*, std::unique_ptr<AFX_MODULE_STATE>> byModule;
};
States& TheStates() {
    // Allocated once and never destroyed, so lookups still work while the program shuts down.
    static auto* s = new States;
    return *s;
}

// The state this thread switched to through AFX_MAINTAIN_STATE; null means the program's state.
thread_local AFX_MODULE_STATE* t_current = nullptr;

// The loaded object that holds the address; nullptr outside every module.
const link_map* ModuleOf(const void* address) {
    Dl_info info;
    link_map* map = nullptr;
    // dladdr1 with RTLD_DL_LINKMAP reports the link map of the loaded object containing the
    // address.
    if (!address || !dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP)) return nullptr;
    return map;
}

const link_map* ProgramModule() {
    static const link_map* program = [] {
        link_map* map = nullptr;
        // dlopen(nullptr) with RTLD_NOLOAD opens the main program without loading anything; its
        // link map is read once and the handle closed.
        if (void* self = dlopen(nullptr, RTLD_LAZY | RTLD_NOLOAD)) {
            if (dlinfo(self, RTLD_DI_LINKMAP, &map) != 0) map = nullptr;
            dlclose(self);
        }
        return map;
    }();
    return program;
}

// "/opt/x/libnetlisten.so.1" -> "netlisten".
std::u16string ModuleName(const link_map* module) {
    // A null module or name gives an empty string; "lib" is cut only when something follows it,
    // and the name is cut at its first dot only when it does not start with one.
    std::string path = module && module->l_name ? module->l_name : "";
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.rfind("lib", 0) == 0 && name.size() > 3) name.erase(0, 3);
    if (auto dot = name.find('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    return platform::Utf8ToUtf16(name);
}

}  // namespace

void AFX_MODULE_STATE::SetAppName(std::u16string_view name) {
    m_appNameW.assign(name);
    m_appNameA = platform::Utf16ToUtf8(m_appNameW);
    // These pointers point into this state's own strings and stay valid until the next SetAppName.
    m_lpszCurrentAppNameW = m_appNameW.c_str();
    m_lpszCurrentAppNameA = m_appNameA.c_str();
}

AFX_MODULE_STATE* AfxGetAppModuleState() {
    static AFX_MODULE_STATE* state = [] {
        auto* s = new AFX_MODULE_STATE;
        s->SetAppName(platform::ApplicationName());
        return s;
    }();
    return state;
}

AFX_MODULE_STATE* AfxModuleStateOf(const void* addressInModule) {
    const link_map* module = ModuleOf(addressInModule);
    // Addresses outside every module, or in the program itself, share the program's state; each
    // library gets its own state, created under the lock on first lookup and named from its file.
    if (!module || module == ProgramModule()) return AfxGetAppModuleState();
    auto& s = TheStates();
    std::lock_guard lock(s.lock);
    auto& state = s.byModule[module];
    if (!state) {
        state = std::make_unique<AFX_MODULE_STATE>();
        state->SetAppName(ModuleName(module));
    }
    return state.get();
}

AFX_MODULE_STATE* AfxGetModuleState() { return t_current ? t_current : AfxGetAppModuleState(); }

// Saves the current state and switches; the destructor restores it, so nested scopes unwind in
// reverse order.
AFX_MAINTAIN_STATE::AFX_MAINTAIN_STATE(AFX_MODULE_STATE* state) : m_pPrevModuleState(t_current) {
    t_current = state;
}

AFX_MAINTAIN_STATE::~AFX_MAINTAIN_STATE() { t_current = m_pPrevModuleState; }

const char16_t* AfxGetAppNameW() { return AfxGetModuleState()->m_lpszCurrentAppNameW; }
const char* AfxGetAppNameA() { return AfxGetModuleState()->m_lpszCurrentAppNameA; }
