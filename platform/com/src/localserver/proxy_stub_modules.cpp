// Found once per interface and kept: proxies made by a module may live as long as the process,
// so the module is never unloaded under them. An interface not (yet) registered is looked up
// again at its next use.
#include "proxy_stub_modules.h"

#include <cstring>
#include <map>
#include <mutex>

#include "../activation/module_table.h"
#include "../core/guid_text.h"
#include "winreg.h"

namespace platform::com {

namespace {

struct GuidLess {
    bool operator()(const GUID& a, const GUID& b) const { return std::memcmp(&a, &b, sizeof a) < 0; }
};

struct KnownFactory {
    IPSFactoryBuffer* factory = nullptr;
    ModuleUse module;
};

std::mutex g_lock;
std::map<GUID, KnownFactory, GuidLess>& Known() {
    static std::map<GUID, KnownFactory, GuidLess> known;
    return known;
}

}  // namespace

IPSFactoryBuffer* ProxyStubFactory(REFIID riid) {
    try {
        {
            std::lock_guard guard(g_lock);
            if (auto found = Known().find(riid); found != Known().end()) return found->second.factory;
        }
        // Loaded outside the lock, as the module table loads: a module's start-up may activate a
        // class across processes, which needs proxies of its own.
        CLSID clsid;
        if (FAILED(CoGetPSClsid(riid, &clsid))) return nullptr;
        KnownFactory known;
        void* factory = nullptr;
        if (FAILED(GetInprocClassObject(clsid, IID_IPSFactoryBuffer, &factory, known.module)) || !factory)
            return nullptr;
        known.factory = static_cast<IPSFactoryBuffer*>(factory);
        std::unique_lock guard(g_lock);
        auto [kept, added] = Known().try_emplace(riid, std::move(known));
        if (!added) {
            // Another thread found it meanwhile: one factory per interface is kept.
            guard.unlock();
            static_cast<IPSFactoryBuffer*>(factory)->Release();
        }
        return kept->second.factory;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace platform::com

extern "C" {

PLATFORM_API HRESULT CoGetPSClsid(REFIID riid, CLSID* pClsid) {
    if (!pClsid) return E_INVALIDARG;
    *pClsid = GUID_NULL;
    try {
        const auto text = platform::RegistryReadString(
            HKEY_CLASSES_ROOT, u"Interface\\" + platform::com::GuidToText(riid) + u"\\ProxyStubClsid32", u"");
        if (!text) return REGDB_E_IIDNOTREG;
        const auto clsid = platform::com::GuidFromText(*text);
        if (!clsid) return REGDB_E_INVALIDVALUE;
        *pClsid = *clsid;
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

}  // extern "C"
