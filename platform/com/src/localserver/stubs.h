#pragma once
// Server-side stubs: one call of a method of an exported interface pointer, its arguments read
// from the request and its results written to the reply.
#include "wire.h"

namespace platform::com {

// What a stub needs of the connection it serves: exporting the interface pointers a call hands
// out (CreateInstance, QueryInterface) and counting the client's LockServer calls.
class StubSite {
public:
    virtual uint64_t Export(IUnknown* pointer, REFIID riid) = 0;  // takes over the reference
    virtual void CountLock(IUnknown* factory, bool lock) = 0;

protected:
    ~StubSite() = default;
};

// Runs the method; returns its HRESULT (the reply's results are written to `reply`), or
// RPC_E_SERVERFAULT / RPC_E_INVALID_DATA-like failures for requests that do not parse.
HRESULT RunStub(StubSite& site, IUnknown* pointer, REFIID riid, uint32_t slot, wire::Reader& arguments,
                wire::Writer& reply);

}  // namespace platform::com
