#pragma once
// Process-wide state that must outlive every static destructor: the I/O thread and threads still
// inside a socket call may run while the process exits. Built on first use in static storage and
// never destroyed; the process's end reclaims it.

#include <new>

namespace platform::net {

template <class T>
T& Immortal() {
    alignas(T) static unsigned char storage[sizeof(T)];
    static T* const object = ::new (static_cast<void*>(storage)) T();
    return *object;
}

}  // namespace platform::net
