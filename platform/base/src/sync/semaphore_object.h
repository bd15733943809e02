#pragma once
// What ReleaseSemaphore needs of both kinds of semaphore: the in-process one and the named one
// shared between processes.

#include "winhandle.h"

namespace platform {

class SemaphoreObject : public Waitable {
public:
    // Adds `count`; false with the last error set (ERROR_TOO_MANY_POSTS past the maximum).
    virtual bool Release(LONG count, LONG* previous) = 0;
};

}  // namespace platform
