/*
 * Registers the built-in Connection, Command, Recordset and Parameter classes with their factory
 * functions exactly once per process; every call returns true.
 */
#include <mutex>

#include "connection_object.h"
#include "objbase.h"

namespace platform::ado {

bool RegisterClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::RegisterBuiltinClass(__uuidof(Connection), &CreateConnectionObject);
        platform::RegisterBuiltinClass(__uuidof(Command), &CreateCommandObject);
        platform::RegisterBuiltinClass(__uuidof(Recordset), &CreateRecordsetObject);
        platform::RegisterBuiltinClass(__uuidof(Parameter), &CreateParameterObject);
    });
    return true;
}

}  // namespace platform::ado
