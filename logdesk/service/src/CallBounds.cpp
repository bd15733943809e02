#include "logdesk/service/CallBounds.h"

#include <algorithm>
#include <chrono>

#include "ContextState.h"

namespace logdesk::service {
namespace {

using Clock = std::chrono::steady_clock;
using detail::ContextState;
using detail::FindState;

constexpr std::uint64_t kMegabyte = 1024 * 1024;

// A wait of at most `limitSeconds` that also ends with the call: the runtime's form, whole
// seconds when positive and microseconds when negative.
int WaitBound(int limitSeconds, Clock::duration left) {
    if (left >= std::chrono::seconds(limitSeconds)) return limitSeconds;
    if (left >= std::chrono::seconds(1)) return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(left).count());
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
    return -static_cast<int>(std::max<long long>(micros, 1));
}

// Each piece of I/O waits no longer than the call has left; none starts once it has run out.
int BoundedSend(struct soap* soap, const char* data, size_t length) {
    ContextState* state = FindState(soap);
    if (!state || !state->runtimeSend) return SOAP_EOF;
    const Clock::duration left = state->deadline - Clock::now();
    if (left <= Clock::duration::zero()) return SOAP_EOF;
    soap->send_timeout = WaitBound(state->bounds.sendReceiveSeconds, left);
    return state->runtimeSend(soap, data, length);
}

size_t BoundedReceive(struct soap* soap, char* buffer, size_t length) {
    ContextState* state = FindState(soap);
    if (!state || !state->runtimeReceive) return 0;
    const Clock::duration left = state->deadline - Clock::now();
    if (left <= Clock::duration::zero()) return 0;
    soap->recv_timeout = WaitBound(state->bounds.sendReceiveSeconds, left);
    const size_t got = state->runtimeReceive(soap, buffer, length);
    state->received += got;
    // A reply past the cap ends there, as a connection that closed too early would.
    return state->received > state->bounds.maxReplyMegabytes * kMegabyte ? 0 : got;
}

}  // namespace

bool BoundCalls(struct soap* soap, const CallBounds& bounds) {
    ContextState* state = detail::StateOf(soap);
    if (!state) return false;
    state->bounds = bounds;
    state->bounded = true;
    if (soap->fsend != BoundedSend) {
        state->runtimeSend = soap->fsend;
        soap->fsend = BoundedSend;
    }
    if (soap->frecv != BoundedReceive) {
        state->runtimeReceive = soap->frecv;
        soap->frecv = BoundedReceive;
    }
    soap->send_timeout = bounds.sendReceiveSeconds;
    soap->recv_timeout = bounds.sendReceiveSeconds;
    StartCallClock(soap);
    return true;
}

void StartCallClock(struct soap* soap) {
    ContextState* state = FindState(soap);
    if (!state || !state->bounded) return;
    state->deadline = Clock::now() + std::chrono::seconds(state->bounds.callSeconds);
    state->received = 0;
    soap->connect_timeout = std::min(state->bounds.connectSeconds, state->bounds.callSeconds);
}

}  // namespace logdesk::service
