#pragma once
// Threads and synchronisation: critical sections, interlocked operations, events, semaphores,
// mutexes, waits, alertable sleeps with APCs, and threads.
//
// Rules of this platform:
// - Waits block on condition variables; nothing polls, except a wait that includes a named
//   semaphore together with other handles or an alertable wait on one: such a wait re-checks
//   the semaphore every 10 ms. A plain WaitForSingleObject on a named semaphore blocks in the
//   kernel.
// - Names of events and mutexes are private to the process. Names of semaphores are shared by
//   every process of the user that uses the same platform root ("Local\" and "Global\" prefixes
//   are the same namespace): tests get private roots, so they never meet the user's semaphores.
//   A named semaphore lives in a System V semaphore set keyed from a file under
//   PlatformFolder("sync"); each slot a process holds returns automatically when the process
//   dies, however it dies. Its maximum count is at most 32767. ReleaseSemaphore's previous count
//   is read just after the release and may already include other processes' changes.
// - Creating an object under an existing name opens the existing one and sets
//   ERROR_ALREADY_EXISTS (a name held by another kind of object gives ERROR_INVALID_HANDLE);
//   a successful creation sets the last error to 0.
// - A mutex whose owner thread ends stays owned (no WAIT_ABANDONED here).
// - Threads: a stack size without STACK_SIZE_PARAM_IS_A_RESERVATION is a commit size and the
//   stack is at least 1 MB, as the platform reserves; with the flag it is the size asked
//   (at least the system minimum). SuspendThread works only on a thread that has not started
//   running (created suspended); on a running thread it fails with ERROR_NOT_SUPPORTED.
//   Thread ids are process-unique numbers, never reused.

#include "winhandle.h"
#include "wintypes.h"

// ---- Critical sections ----------------------------------------------------------------------
// Recursive: the owner may enter again and must leave as often as it entered.
struct CRITICAL_SECTION {
    alignas(8) unsigned char Lock[40];  // the underlying recursive mutex
    ULONG_PTR SpinCount;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;
using PCRITICAL_SECTION = CRITICAL_SECTION*;

extern "C" {
PLATFORM_API void InitializeCriticalSection(LPCRITICAL_SECTION section);
PLATFORM_API BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spin_count);
PLATFORM_API void EnterCriticalSection(LPCRITICAL_SECTION section);
PLATFORM_API BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
PLATFORM_API void LeaveCriticalSection(LPCRITICAL_SECTION section);
PLATFORM_API void DeleteCriticalSection(LPCRITICAL_SECTION section);
}

// ---- Interlocked operations (full barriers, as on the platform) ------------------------------
inline LONG InterlockedIncrement(LONG volatile* target) { return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedDecrement(LONG volatile* target) { return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedExchange(LONG volatile* target, LONG value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchangeAdd(LONG volatile* target, LONG value) {
    return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand) {
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}
inline LONGLONG InterlockedIncrement64(LONGLONG volatile* target) {
    return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST);
}
inline LONGLONG InterlockedDecrement64(LONGLONG volatile* target) {
    return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST);
}
inline LONGLONG InterlockedExchange64(LONGLONG volatile* target, LONGLONG value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LONGLONG InterlockedExchangeAdd64(LONGLONG volatile* target, LONGLONG value) {
    return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
inline LONGLONG InterlockedCompareExchange64(LONGLONG volatile* target, LONGLONG exchange, LONGLONG comparand) {
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}
inline PVOID InterlockedExchangePointer(PVOID volatile* target, PVOID value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline PVOID InterlockedCompareExchangePointer(PVOID volatile* target, PVOID exchange, PVOID comparand) {
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

// ---- Events, semaphores, mutexes, waits -------------------------------------------------------
#define STATUS_WAIT_0 0x00000000u
#define MAXIMUM_WAIT_OBJECTS 64
#define STILL_ACTIVE 259
#ifndef SYNCHRONIZE
#define SYNCHRONIZE 0x00100000u
#endif
#define EVENT_MODIFY_STATE 0x0002u
#define EVENT_ALL_ACCESS 0x001F0003u
#define SEMAPHORE_MODIFY_STATE 0x0002u
#define SEMAPHORE_ALL_ACCESS 0x001F0003u
#define MUTEX_ALL_ACCESS 0x001F0001u
#define CREATE_EVENT_MANUAL_RESET 0x00000001u
#define CREATE_EVENT_INITIAL_SET 0x00000002u

using PAPCFUNC = void (*)(ULONG_PTR parameter);

extern "C" {
PLATFORM_API HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manual_reset, BOOL initial_state, LPCWSTR name);
PLATFORM_API HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manual_reset, BOOL initial_state, LPCSTR name);
PLATFORM_API HANDLE OpenEventW(DWORD desired_access, BOOL inherit, LPCWSTR name);
PLATFORM_API HANDLE OpenEventA(DWORD desired_access, BOOL inherit, LPCSTR name);
PLATFORM_API BOOL SetEvent(HANDLE event);
PLATFORM_API BOOL ResetEvent(HANDLE event);
// Releases the threads waiting now (one for an auto-reset event) and leaves the event reset.
PLATFORM_API BOOL PulseEvent(HANDLE event);

PLATFORM_API HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES attributes, LONG initial_count, LONG maximum_count, LPCWSTR name);
PLATFORM_API HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initial_count, LONG maximum_count, LPCSTR name);
PLATFORM_API HANDLE OpenSemaphoreW(DWORD desired_access, BOOL inherit, LPCWSTR name);
PLATFORM_API HANDLE OpenSemaphoreA(DWORD desired_access, BOOL inherit, LPCSTR name);
// Fails with ERROR_TOO_MANY_POSTS when the count would pass the maximum (nothing changes).
PLATFORM_API BOOL ReleaseSemaphore(HANDLE semaphore, LONG release_count, LPLONG previous_count);

PLATFORM_API HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initial_owner, LPCWSTR name);
PLATFORM_API HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initial_owner, LPCSTR name);
// Fails with ERROR_NOT_OWNER when the calling thread does not own the mutex.
PLATFORM_API BOOL ReleaseMutex(HANDLE mutex);

PLATFORM_API DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
PLATFORM_API DWORD WaitForSingleObjectEx(HANDLE handle, DWORD milliseconds, BOOL alertable);
PLATFORM_API DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds);
PLATFORM_API DWORD WaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds,
                                            BOOL alertable);
PLATFORM_API void Sleep(DWORD milliseconds);
// Returns 0, or WAIT_IO_COMPLETION after running the thread's queued APCs when alertable.
PLATFORM_API DWORD SleepEx(DWORD milliseconds, BOOL alertable);
// Queues `function(parameter)` to run on the thread when it next waits alertably.
PLATFORM_API DWORD QueueUserAPC(PAPCFUNC function, HANDLE thread, ULONG_PTR parameter);
}

// ---- Threads ------------------------------------------------------------------------------------
#define CREATE_SUSPENDED 0x00000004u
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x00010000u

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);
using PTHREAD_START_ROUTINE = LPTHREAD_START_ROUTINE;

extern "C" {
PLATFORM_API HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stack_size, LPTHREAD_START_ROUTINE start,
                                 LPVOID parameter, DWORD creation_flags, LPDWORD thread_id);
// The C runtime's form: 0 on failure (errno set), else the thread handle.
PLATFORM_API uintptr_t _beginthreadex(void* security, unsigned stack_size, unsigned (*start)(void*), void* parameter,
                                      unsigned init_flags, unsigned* thread_id);
[[noreturn]] PLATFORM_API void ExitThread(DWORD exit_code);
[[noreturn]] PLATFORM_API void _endthreadex(unsigned exit_code);
PLATFORM_API BOOL GetExitCodeThread(HANDLE thread, LPDWORD exit_code);
// Return the previous suspend count, or (DWORD)-1 on failure.
PLATFORM_API DWORD ResumeThread(HANDLE thread);
PLATFORM_API DWORD SuspendThread(HANDLE thread);
PLATFORM_API DWORD GetCurrentThreadId();
PLATFORM_API DWORD GetCurrentProcessId();
}

#ifndef ERROR_NOT_OWNER
#define ERROR_NOT_OWNER 288L
#endif
