#pragma once
// One slot of the session's connect limit, held for the life of the object: the named
// semaphore (shared by every process of the platform root; the platform returns the slot of a
// process that dies while holding it) is opened or created with the count kConnectLimit and
// waited for at most the given time. When it cannot be opened the connect goes ahead unlimited;
// when no slot came free in time, TimedOut() says so and the connect must not go ahead.
#include "sockets/sockets.h"
#include "winsync.h"

namespace sockets {

class ConnectLimitSlot {
public:
    // A set `cancel` event (none: null) ends the wait too: Cancelled() says so.
    explicit ConnectLimitSlot(DWORD timeoutMs, HANDLE cancel = nullptr) {
        m_semaphore = CreateSemaphoreW(nullptr, kConnectLimit, kConnectLimit, kConnectLimitSemaphoreName);
        if (!m_semaphore) return;
        const HANDLE waits[] = {m_semaphore, cancel};
        const DWORD waited = WaitForMultipleObjects(cancel ? 2 : 1, waits, FALSE, timeoutMs);
        m_held = waited == WAIT_OBJECT_0;
        m_timedOut = waited == WAIT_TIMEOUT;
        m_cancelled = waited == WAIT_OBJECT_0 + 1;
    }
    ~ConnectLimitSlot() {
        if (!m_semaphore) return;
        if (m_held) ReleaseSemaphore(m_semaphore, 1, nullptr);
        CloseHandle(m_semaphore);
    }
    ConnectLimitSlot(const ConnectLimitSlot&) = delete;
    ConnectLimitSlot& operator=(const ConnectLimitSlot&) = delete;

    bool TimedOut() const { return m_timedOut; }
    bool Cancelled() const { return m_cancelled; }

private:
    HANDLE m_semaphore = nullptr;
    bool m_held = false;
    bool m_timedOut = false;
    bool m_cancelled = false;
};

}  // namespace sockets
