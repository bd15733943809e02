/*
 * Keeps a ContextState per soap context as a runtime plug-in, made on first StateOf and found
 * again by its id.
 */
#include "ContextState.h"

#include <memory>
#include <new>

namespace logdesk::service::detail {
namespace {

constexpr const char* kPluginId = "logdesk-call-layer";

int CopyState(struct soap*, struct soap_plugin* target, struct soap_plugin* source) {
    // A copied context gets copies of the bounds, hooks and texts, but CallWatchdog's copy
    // constructor gives it its own idle watch.
    auto copy = std::unique_ptr<ContextState>(new (std::nothrow) ContextState(*static_cast<ContextState*>(source->data)));
    target->data = copy.release();
    return target->data ? SOAP_OK : SOAP_EOM;
}

void DeleteState(struct soap*, struct soap_plugin* plugin) {
    // The temporary deletes the state at the end of the statement; its watchdog's destructor joins
    // the watch thread.
    std::unique_ptr<ContextState>(static_cast<ContextState*>(plugin->data));
    plugin->data = nullptr;
}

int CreateState(struct soap*, struct soap_plugin* plugin, void*) {
    plugin->id = kPluginId;
    plugin->data = std::unique_ptr<ContextState>(new (std::nothrow) ContextState).release();
    plugin->fcopy = CopyState;
    plugin->fdelete = DeleteState;
    return plugin->data ? SOAP_OK : SOAP_EOM;
}

}  // namespace

ContextState* FindState(struct soap* soap) {
    return soap ? static_cast<ContextState*>(soap_lookup_plugin(soap, kPluginId)) : nullptr;
}

ContextState* StateOf(struct soap* soap) {
    if (!soap) return nullptr;
    if (ContextState* state = FindState(soap)) return state;
    if (soap_register_plugin(soap, CreateState) != SOAP_OK) return nullptr;
    return FindState(soap);
}

}  // namespace logdesk::service::detail
