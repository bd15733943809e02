/*
 * Keeps one ThreadQueue per thread in a process-wide map keyed by thread id. CurrentQueue makes
 * the queue on first use, and the thread_local holder removes it when the thread ends. Other
 * threads reach a queue only through QueueOfThread, under QueuesLock, and then use that queue's
 * own lock. To answer a send, the result and done are set under the sender's lock, the sender's
 * version is raised, and its waiters are woken.
 */
#include "queue.h"

#include <map>

#include "window.h"
#include "wintime.h"

namespace platform::ui {

void DestroyThreadWindows(DWORD thread);

namespace {

std::mutex& QueuesLock() {
    // Allocated and never freed, so it stays usable while thread_local holders are destroyed late
    // in process exit.
    static auto* lock = new std::mutex;
    return *lock;
}
std::map<DWORD, std::shared_ptr<ThreadQueue>>& Queues() {
    static auto* queues = new std::map<DWORD, std::shared_ptr<ThreadQueue>>;
    return *queues;
}

// Ends the thread's queue with the thread: its windows go, and senders waiting on it are released
// with a result of 0.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    // Windows go first, then alive is cleared and the pending sends are taken under the lock; they
    // are answered with 0 outside it, since CompleteSend locks each sender's own queue.
    ~QueueHolder() {
        if (!queue) return;
        DestroyThreadWindows(queue->thread);
        std::deque<std::shared_ptr<SentMessage>> pending;
        {
            std::lock_guard lock(queue->lock);
            queue->alive = false;
            pending.swap(queue->sent);
        }
        for (auto& s : pending) CompleteSend(*s, 0);
        std::lock_guard lock(QueuesLock());
        Queues().erase(queue->thread);
    }
};

thread_local QueueHolder t_holder;

}  // namespace

std::shared_ptr<ThreadQueue> CurrentQueue() {
    if (!t_holder.queue) {
        auto q = std::make_shared<ThreadQueue>();
        q->thread = GetCurrentThreadId();
        {
            std::lock_guard lock(QueuesLock());
            Queues()[q->thread] = q;
        }
        t_holder.queue = q;
    }
    return t_holder.queue;
}

std::shared_ptr<ThreadQueue> QueueOfThread(DWORD thread) {
    if (thread == GetCurrentThreadId()) return CurrentQueue();
    std::lock_guard lock(QueuesLock());
    auto it = Queues().find(thread);
    return it == Queues().end() ? nullptr : it->second;
}

void CompleteSend(SentMessage& s, LRESULT result) {
    // A send with no sender has nobody waiting, so there is nothing to answer.
    if (!s.sender) return;
    {
        std::lock_guard lock(s.sender->lock);
        s.result = result;
        s.done = true;
        // Raised under the lock, so a waiter that compares version before sleeping cannot miss
        // this answer.
        s.sender->version++;
    }
    s.sender->wake.notify_all();
}

void ReleaseSendsTo(ThreadQueue& q, HWND hwnd) {
    std::vector<std::shared_ptr<SentMessage>> released;
    {
        std::lock_guard lock(q.lock);
        // Matching sends are collected here and answered only after q.lock is released.
        for (auto it = q.sent.begin(); it != q.sent.end();) {
            if ((*it)->hwnd == hwnd) {
                released.push_back(std::move(*it));
                it = q.sent.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& s : released) CompleteSend(*s, 0);
}

void AbandonSends(ThreadQueue& q) {
    {
        std::lock_guard lock(q.lock);
        q.abandonSends = true;
        q.version++;
    }
    q.wake.notify_all();
}

void Poke(ThreadQueue& q) {
    {
        std::lock_guard lock(q.lock);
        q.version++;
    }
    q.wake.notify_all();
}

// Cut to 32 bits, so the count wraps after 2^32 ms, about 49.7 days.
DWORD NowTicks() { return static_cast<DWORD>(platform::SteadyMilliseconds()); }

}  // namespace platform::ui
