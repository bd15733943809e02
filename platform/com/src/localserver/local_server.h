#pragma once
// Where a local server's class listens: a Unix-domain socket in the owner-only platform root.
#include <string>

#include "objbase.h"

namespace platform::com {

std::string LocalServerSocketPath(REFCLSID clsid);

// The class object of a class served by a program of its own (HKCR\CLSID\{clsid}\LocalServer32),
// starting the program when nobody serves the class yet.
HRESULT GetLocalServerClassObject(REFCLSID clsid, REFIID riid, void** ppv);

}  // namespace platform::com
