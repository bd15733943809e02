#pragma once
// Process-wide state that must outlive every static destructor: kernel objects may still be
// released while the process exits (a handle left open, a thread ending late), and they reach
// this state from their destructors. It is built on first use in static storage and never
// destroyed; the process's end reclaims it.

#include <new>

namespace platform {

template <class T>
T& ProcessStatic() {
    alignas(T) static unsigned char storage[sizeof(T)];
    static T* const object = ::new (static_cast<void*>(storage)) T();
    return *object;
}

}  // namespace platform
