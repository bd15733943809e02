#pragma once
// What every service call does around the generated stubs, so the wire form, the result codes
// and the context's memory hold to the service's rules whatever the runtime does by itself.

#include "stdsoap2.h"

namespace logdesk::service {

// Makes a context speak to the service: the request header lines exactly as the service
// expects them (no Accept-Encoding), narrow strings taken as UTF-8, no SIGPIPE on plain
// sockets. Idempotent; BeginCall
// applies it, so any context used through the call functions holds to it.
void PrepareContext(struct soap* soap);

// Start of a call: frees everything the previous call on this context decoded (its strings,
// data sets, byte buffers and fault), so memory stays flat over a session. Callers copy what
// they need from a response before the next call. When the previous reply carried a SOAP
// header, this request carries an empty one.
void BeginCall(struct soap* soap);

// The reply of a one-way request (after its soap_send___ns1__ call): 0 for a success status,
// with or without a body; else the runtime's code. A SOAP header in the reply's envelope is kept
// for the next request, as any reply's is, and a reply without one leaves none; nothing else of
// the body is read.
int ReceiveEmptyResponse(struct soap* soap);

// End of a call: the result code the callers see. A SOAP fault (code 12 from the runtime) is
// classified by its fault code whatever prefix the service bound the envelope namespace to:
// Receiver/Server 2, Sender/Client 1, MustUnderstand 8, VersionMismatch 39, any other 12.
int EndCall(struct soap* soap, int result);

// The result code for a fault code text as the runtime stored it ("SOAP-ENV:Server",
// "\"http://...soap-envelope\":Receiver"); 12 when the code is not exactly one of the envelope
// namespace's codes ("SOAP-ENV:Client.Auth", "Server" without a prefix, an undeclared prefix).
int FaultResultForCode(const char* code);

// The fault code text of the context's last fault (SOAP 1.2 Value or SOAP 1.1 faultcode), or
// null when the context holds no fault. Makes nothing.
const char* LastFaultCode(const struct soap* soap);

}  // namespace logdesk::service
