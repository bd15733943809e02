// Critical sections over a recursive pthread mutex kept inside the caller's structure.

#include <pthread.h>

#include <new>

#include "winsync.h"

namespace {

// The mutex is built in place inside the caller's Lock storage, so it must fit there in both size
// and alignment.
static_assert(sizeof(pthread_mutex_t) <= sizeof(CRITICAL_SECTION::Lock), "CRITICAL_SECTION too small");
static_assert(alignof(pthread_mutex_t) <= alignof(CRITICAL_SECTION), "CRITICAL_SECTION misaligned");

pthread_mutex_t* MutexOf(LPCRITICAL_SECTION section) {
    // std::launder is needed because the mutex was created by placement new in that byte storage.
    return std::launder(reinterpret_cast<pthread_mutex_t*>(section->Lock));
}

}  // namespace

extern "C" {

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
    InitializeCriticalSectionAndSpinCount(section, 0);
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spin_count) {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // Recursive, so a thread already inside may enter again; each Enter needs a matching Leave.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    auto* mutex = new (section->Lock) pthread_mutex_t;
    pthread_mutex_init(mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    // The spin count is only recorded.
    section->SpinCount = spin_count;
    return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_lock(MutexOf(section)); }

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
    return pthread_mutex_trylock(MutexOf(section)) == 0 ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_unlock(MutexOf(section)); }

// The section must not be held when deleted, and it must be initialized again before reuse.
void DeleteCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_destroy(MutexOf(section)); }

}  // extern "C"
