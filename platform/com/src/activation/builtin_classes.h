#pragma once
// Classes of the platform's own layers, creatable without a module.
#include "objbase.h"

namespace platform::com {

// The factory registered for clsid, or nullptr.
BuiltinClassFactory FindBuiltinClass(REFCLSID clsid);

// A class object (IClassFactory) over a built-in factory function, asked for riid.
HRESULT GetBuiltinClassObject(BuiltinClassFactory factory, REFIID riid, void** ppv);

}  // namespace platform::com
