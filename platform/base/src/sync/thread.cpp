// Threads as kernel objects. Every thread that touches this layer gets a ThreadObject (made on
// first use for threads started elsewhere); it is signalled when the thread ends, through a
// thread_local holder whose destructor runs at the very end of the thread.

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>

#include "wait_internal.h"
#include "winlasterror.h"

namespace platform {
namespace {

std::atomic<DWORD> next_thread_id{1};

DWORD NewThreadId() { return next_thread_id.fetch_add(1); }

struct CurrentThreadHolder {
    std::shared_ptr<ThreadObject> object;
    ~CurrentThreadHolder() {
        if (object) object->MarkExited();
    }
};

thread_local CurrentThreadHolder current_thread;

struct StartBlock {
    std::shared_ptr<ThreadObject> object;
    LPTHREAD_START_ROUTINE start;
    LPVOID parameter;
};

void* ThreadMain(void* raw) {
    std::unique_ptr<StartBlock> start(static_cast<StartBlock*>(raw));
    current_thread.object = start->object;
    ThreadObject& self = *start->object;
    {
        std::unique_lock<std::mutex> lock(WaitLock());
        self.Block().wake.wait(lock, [&] { return self.suspend_count_ == 0; });
        self.running_ = true;
    }
    DWORD code = start->start(start->parameter);
    {
        std::lock_guard<std::mutex> guard(WaitLock());
        self.exit_code_ = code;
    }
    return nullptr;
}

// glibc carves the thread's static TLS out of the stack it is given; that can be large (the
// sanitizers' is hundreds of KB). Its private __pthread_get_minstack tells how much, the way
// other runtimes find out, so the size asked stays usable. Without it nothing is added.
std::size_t TlsAllowance() {
    static const std::size_t allowance = [] {
        using MinStack = std::size_t (*)(const pthread_attr_t*);
        auto min_stack = reinterpret_cast<MinStack>(dlsym(RTLD_DEFAULT, "__pthread_get_minstack"));
        if (!min_stack) return std::size_t{0};
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        std::size_t minimum = min_stack(&attributes);
        pthread_attr_destroy(&attributes);
        const auto floor = static_cast<std::size_t>(PTHREAD_STACK_MIN);
        return minimum > floor ? minimum - floor : std::size_t{0};
    }();
    return allowance;
}

// The platform reserves at least 1 MB unless the size is given as the reservation itself.
std::size_t StackSize(SIZE_T asked, DWORD flags) {
    constexpr std::size_t kDefaultReserve = 1024 * 1024;
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::size_t size = asked;
    if (!(flags & STACK_SIZE_PARAM_IS_A_RESERVATION)) {
        if (size == 0) return 0;  // the system default
        size = std::max(size, kDefaultReserve);
    }
    size = std::max<std::size_t>(size, PTHREAD_STACK_MIN) + TlsAllowance();
    return (size + page - 1) / page * page;
}

HANDLE StartThread(SIZE_T stack_size, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags, DWORD* id_out) {
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_shared<ThreadObject>(NewThreadId());
    object->suspend_count_ = (flags & CREATE_SUSPENDED) ? 1 : 0;
    HANDLE handle = InsertHandle(object);
    if (!handle) return nullptr;

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    int error = 0;
    if (std::size_t size = StackSize(stack_size, flags)) error = pthread_attr_setstacksize(&attributes, size);
    pthread_t thread;
    auto block = std::make_unique<StartBlock>(StartBlock{object, start, parameter});
    if (error == 0) error = pthread_create(&thread, &attributes, ThreadMain, block.get());
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        CloseHandle(handle);
        SetLastError(error == EAGAIN ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    block.release();  // the thread owns it now
    if (id_out) *id_out = object->Id();
    return handle;
}

}  // namespace

void ThreadObject::MarkExited() {
    Update([this] {
        exited_ = true;
        if (exit_code_ == STILL_ACTIVE) exit_code_ = 0;
        apcs_.clear();
    });
}

std::shared_ptr<ThreadObject> CurrentThreadReference() {
    if (!current_thread.object) {
        current_thread.object = std::make_shared<ThreadObject>(NewThreadId());
        current_thread.object->running_ = true;
    }
    return current_thread.object;
}

ThreadObject& CurrentThreadObject() { return *CurrentThreadReference(); }

}  // namespace platform

using namespace platform;

extern "C" {

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stack_size, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creation_flags, LPDWORD thread_id) {
    return StartThread(stack_size, start, parameter, creation_flags, thread_id);
}

uintptr_t _beginthreadex(void*, unsigned stack_size, unsigned (*start)(void*), void* parameter, unsigned init_flags,
                         unsigned* thread_id) {
    DWORD id = 0;
    // unsigned and DWORD are one type here, so the routine is a thread start routine as it is.
    HANDLE handle = StartThread(stack_size, start, parameter,
                                init_flags & ~STACK_SIZE_PARAM_IS_A_RESERVATION, &id);
    if (!handle) {
        errno = GetLastError() == ERROR_NOT_ENOUGH_MEMORY ? EAGAIN : EINVAL;
        return 0;
    }
    if (thread_id) *thread_id = id;
    return reinterpret_cast<uintptr_t>(handle);
}

void ExitThread(DWORD exit_code) {
    ThreadObject& self = CurrentThreadObject();
    {
        std::lock_guard<std::mutex> guard(WaitLock());
        self.exit_code_ = exit_code;
    }
    pthread_exit(nullptr);
}

void _endthreadex(unsigned exit_code) { ExitThread(exit_code); }

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exit_code) {
    auto object = ReferenceHandleAs<ThreadObject>(thread);
    if (!object) return FALSE;
    if (!exit_code) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(WaitLock());
    *exit_code = object->exited_ ? object->exit_code_ : STILL_ACTIVE;
    return TRUE;
}

DWORD ResumeThread(HANDLE thread) {
    auto object = ReferenceHandleAs<ThreadObject>(thread);
    if (!object) return static_cast<DWORD>(-1);
    std::lock_guard<std::mutex> guard(WaitLock());
    DWORD previous = object->suspend_count_;
    if (previous > 0 && --object->suspend_count_ == 0) object->Block().wake.notify_all();
    return previous;
}

DWORD SuspendThread(HANDLE thread) {
    auto object = ReferenceHandleAs<ThreadObject>(thread);
    if (!object) return static_cast<DWORD>(-1);
    std::lock_guard<std::mutex> guard(WaitLock());
    if (object->running_ || object->exited_) {
        // A running thread cannot be stopped at an arbitrary point here.
        SetLastError(ERROR_NOT_SUPPORTED);
        return static_cast<DWORD>(-1);
    }
    return object->suspend_count_++;
}

DWORD GetCurrentThreadId() { return CurrentThreadObject().Id(); }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

}  // extern "C"
