#pragma once
// Bounds on every service call of a context, so that a service that never answers, answers a
// byte at a time or sends without end cannot hold the workstation's one thread for ever.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "stdsoap2.h"

namespace logdesk::service {

struct CallBounds {
    int connectSeconds = 10;      // making the connection, TLS handshake included
    int sendReceiveSeconds = 30;  // any one wait for the service to take or give bytes
    int callSeconds = 60;         // the whole call, from its start to the last byte of the reply
    std::uint32_t maxReplyMegabytes = 64;  // a longer reply fails the call
};

// From now on every call on the context keeps to the bounds, whatever the connection does.
// Making the connection (looking the host name up, connecting to its addresses in turn, each
// with an equal share of what is left, and the TLS handshake) ends within the connect bound; at a
// deadline the socket is shut down, which ends any wait on it (a TLS record or handshake fed a
// byte at a time included). A compressed reply counts what it inflates to against the cap. A
// call that runs out fails with the runtime's code for a failed connection (28 while
// connecting, -1 once connected) like any other failed call. False when the runtime cannot keep
// the bounds for the context.
bool BoundCalls(struct soap* soap, const CallBounds& bounds);

// The start of a call (BeginCall's part): the whole-call bound counts from now.
void StartCallClock(struct soap* soap);

// How a host name becomes its numeric addresses: getaddrinfo's error code, 0 when found.
using NameResolver = std::function<int(const std::string& name, int port, std::vector<std::string>& addresses)>;
// Tests stand in for the system's resolver (an empty resolver puts it back).
void SetNameResolverForTesting(NameResolver resolver);

}  // namespace logdesk::service
