#pragma once
// Server-side stubs: one call of a method of an exported interface pointer, its arguments read
// from the request and its results written to the reply.
#include "rpcproxy.h"
#include "wire.h"

namespace platform::com {

// Runs the method; returns its HRESULT (the reply's results are written to `reply`), or
// RPC_E_SERVERFAULT for requests that do not parse and interfaces that have no stub here.
// Exported for the layer's fuzz target only.
PLATFORM_API HRESULT RunStub(StubSite& site, IUnknown* pointer, REFIID riid, uint32_t slot, wire::Reader& arguments,
                wire::Writer& reply);

}  // namespace platform::com
