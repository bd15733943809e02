#pragma once
// The proxy/stub modules of the interfaces the layer does not carry itself, found through
// HKCR\Interface\{IID}\ProxyStubClsid32.
#include "rpcproxy.h"

namespace platform::com {

// The class object that makes riid's proxy and runs its stub; nullptr when riid has no
// registered proxy/stub or its class object cannot be had. A factory once found is kept, with
// its module loaded, for the life of the process.
IPSFactoryBuffer* ProxyStubFactory(REFIID riid);

}  // namespace platform::com
