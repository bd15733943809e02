#pragma once
// Bounds on every service call of a context, so that a service that never answers, answers a
// byte at a time or sends without end cannot hold the workstation's one thread for ever.

#include <cstdint>

#include "stdsoap2.h"

namespace logdesk::service {

struct CallBounds {
    int connectSeconds = 10;      // making the connection, TLS handshake included
    int sendReceiveSeconds = 30;  // any one wait for the service to take or give bytes
    int callSeconds = 60;         // the whole call, from its start to the last byte of the reply
    std::uint32_t maxReplyMegabytes = 64;  // a longer reply fails the call
};

// From now on every call on the context keeps to the bounds, whatever the connection does: at a
// deadline its socket is shut down, which ends any wait on it (a TLS record or handshake fed a
// byte at a time included). A compressed reply counts what it inflates to against the cap. A
// call that runs out fails with the runtime's code for a failed connection (28 while
// connecting, -1 once connected) like any other failed call. False when the runtime cannot keep
// the bounds for the context.
bool BoundCalls(struct soap* soap, const CallBounds& bounds);

// The start of a call (BeginCall's part): the whole-call bound counts from now.
void StartCallClock(struct soap* soap);

}  // namespace logdesk::service
