#pragma once
// Threading helpers of the filter base classes: critical sections, events and the worker
// thread with its request/reply handshake.
#include <atomic>
#include <mutex>

#include "winsync.h"
#include "wintypes.h"

// Recursive, as the platform's critical section.
class CCritSec {
public:
    CCritSec() = default;
    CCritSec(const CCritSec&) = delete;
    CCritSec& operator=(const CCritSec&) = delete;
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

class CAutoLock {
public:
    explicit CAutoLock(CCritSec* plock) : m_pLock(plock) { m_pLock->Lock(); }
    ~CAutoLock() { m_pLock->Unlock(); }
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

private:
    CCritSec* m_pLock;
};

// A kernel event (so it can be waited on together with others).
class PLATFORM_API CAMEvent {
public:
    explicit CAMEvent(BOOL fManualReset = FALSE, HRESULT* phr = nullptr);
    ~CAMEvent();
    CAMEvent(const CAMEvent&) = delete;
    CAMEvent& operator=(const CAMEvent&) = delete;
    operator HANDLE() const { return m_hEvent; }
    void Set() { SetEvent(m_hEvent); }
    void Reset() { ResetEvent(m_hEvent); }
    BOOL Wait(DWORD dwTimeout = INFINITE) { return WaitForSingleObject(m_hEvent, dwTimeout) == WAIT_OBJECT_0; }
    BOOL Check() { return Wait(0); }

protected:
    HANDLE m_hEvent = nullptr;
};

// A worker thread driven by requests: CallWorker sends one and waits for the worker's Reply.
// The thread handle is set by Create and taken by Close under m_AccessLock, the lock a request
// is sent under, and ThreadExists may be asked from any thread: a seek on another thread asks
// it while a stop closes the thread.
class PLATFORM_API CAMThread {
public:
    explicit CAMThread(HRESULT* phr = nullptr);
    virtual ~CAMThread();
    CAMThread(const CAMThread&) = delete;
    CAMThread& operator=(const CAMThread&) = delete;

    BOOL Create();
    DWORD CallWorker(DWORD dwParam);
    // Waits for the thread to end and closes it. A request sent meanwhile finds no thread.
    void Close();
    BOOL ThreadExists() const { return m_hThread.load() != nullptr; }

    // For the worker.
    DWORD GetRequest();
    BOOL CheckRequest(DWORD* pParam);
    void Reply(DWORD dw);
    HANDLE GetRequestHandle() const { return m_EventSend; }
    DWORD GetRequestParam() const { return m_dwParam; }

    virtual DWORD ThreadProc() = 0;

    CCritSec m_AccessLock;  // held while a request is sent
    CCritSec m_WorkerLock;

protected:
    CAMEvent m_EventSend;
    CAMEvent m_EventComplete;
    DWORD m_dwParam = 0;
    DWORD m_dwReturnVal = 0;
    std::atomic<HANDLE> m_hThread{nullptr};

private:
    static DWORD InitialThreadProc(LPVOID pv);
};
