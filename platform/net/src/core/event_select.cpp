// WSAEventSelect, WSAEnumNetworkEvents and WSAWaitForMultipleEvents: network events evaluated
// when asked for and by the I/O thread.
#include <algorithm>

#include "errors.h"
#include "io_thread.h"
#include "net_core.h"
#include "socket.h"
#include "winlasterror.h"

namespace platform::net {

int EventSelect(SOCKET handle, WSAEVENT event, LONG network_events) {
    SocketCall call(handle);
    if (!call.ok()) return SOCKET_ERROR;
    const LONG mask = network_events & FD_ALL_EVENTS;
    if (mask != 0 && !event) return Fail(WSAEINVAL);
    {
        std::lock_guard<std::mutex> guard(call->lock);
        // A new selection replaces the old one and starts a fresh record; the socket becomes
        // (and stays) non-blocking.
        call->select_event = mask != 0 ? event : nullptr;
        call->select_mask = mask;
        call->armed = FD_ALL_EVENTS;
        call->recorded = 0;
        std::fill(std::begin(call->event_errors), std::end(call->event_errors), 0);
        call->non_blocking = true;
        call->io_thread_muted = false;
        if (mask != 0 && call->EvaluateNetworkEventsLocked()) SetEvent(event);
    }
    if (mask != 0) WakeIoThread();
    SetLastError(0);
    return 0;
}

int EnumNetworkEvents(SOCKET handle, WSAEVENT event, WSANETWORKEVENTS* events) {
    SocketCall call(handle);
    if (!call.ok()) return SOCKET_ERROR;
    if (!events) return Fail(WSAEFAULT);
    bool wake = false;
    {
        std::lock_guard<std::mutex> guard(call->lock);
        call->EvaluateNetworkEventsLocked();
        if (event && !ResetEvent(event)) return Fail(WSAEINVAL);
        events->lNetworkEvents = call->recorded;
        for (int bit = 0; bit < FD_MAX_EVENTS; ++bit)
            events->iErrorCode[bit] = (call->recorded & (1 << bit)) ? call->event_errors[bit] : 0;
        call->recorded = 0;
        std::fill(std::begin(call->event_errors), std::end(call->event_errors), 0);
        call->io_thread_muted = false;
        wake = call->select_event != nullptr;
    }
    if (wake) WakeIoThread();
    SetLastError(0);
    return 0;
}

DWORD WaitForEvents(DWORD count, const WSAEVENT* events, BOOL wait_all, DWORD timeout, BOOL alertable) {
    if (count == 0 || count > WSA_MAXIMUM_WAIT_EVENTS || !events) {
        SetLastError(WSA_INVALID_PARAMETER);
        return WSA_WAIT_FAILED;
    }
    // A condition that holds now is seen now, not when the I/O thread gets to it.
    for (const SocketPtr& socket : AllSockets()) {
        std::lock_guard<std::mutex> guard(socket->lock);
        if (socket->closing || !socket->select_event) continue;
        if (std::find(events, events + count, socket->select_event) == events + count) continue;
        if (socket->EvaluateNetworkEventsLocked()) SetEvent(socket->select_event);
    }
    return WaitForMultipleObjectsEx(count, events, wait_all, timeout, alertable);
}

}  // namespace platform::net
