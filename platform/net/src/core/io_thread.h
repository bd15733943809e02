#pragma once
// The layer's one I/O thread: it finishes pending overlapped operations and records selected
// network events when their descriptors become ready, since no kernel does either here.
// Started on first need; it polls every socket with pending work plus its own wake descriptor.

namespace platform::net {

// Makes the I/O thread look at the socket table again (starting it when needed).
void WakeIoThread();
// The same when the thread runs already; nothing otherwise.
void NudgeIoThread();

}  // namespace platform::net
