#pragma once
// One slot of the session's connect limit, held for the life of the object: the named
// semaphore (shared by every process of the platform root; the platform returns the slot of a
// process that dies while holding it) is opened or created with the count kConnectLimit and
// waited for without a time-out. When it cannot be opened the connect goes ahead unlimited.
#include "sockets/sockets.h"
#include "winsync.h"

namespace sockets {

class ConnectLimitSlot {
public:
    ConnectLimitSlot() {
        m_semaphore = CreateSemaphoreW(nullptr, kConnectLimit, kConnectLimit, kConnectLimitSemaphoreName);
        if (m_semaphore) m_held = WaitForSingleObject(m_semaphore, INFINITE) == WAIT_OBJECT_0;
    }
    ~ConnectLimitSlot() {
        if (!m_semaphore) return;
        if (m_held) ReleaseSemaphore(m_semaphore, 1, nullptr);
        CloseHandle(m_semaphore);
    }
    ConnectLimitSlot(const ConnectLimitSlot&) = delete;
    ConnectLimitSlot& operator=(const ConnectLimitSlot&) = delete;

private:
    HANDLE m_semaphore = nullptr;
    bool m_held = false;
};

}  // namespace sockets
