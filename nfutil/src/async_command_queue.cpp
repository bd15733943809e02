/*
 * Runs database commands one at a time on a single worker thread that holds its own connection.
 * QueueCommand appends to commands_ under lock_ and signals workEvent_. The worker wakes, opens
 * the connection if it is absent or closed, then takes commands from the front and runs each
 * through RunQueued, which passes a recordset or null to the completion callback. A failed open is
 * retried, with a pause, up to the retry policy's count; after the last attempt every waiting
 * command is failed. The destructor sets stop_, wakes the worker and waits for it before clearing
 * the queue.
 */
#include "nfutil/async_command_queue.h"

#include <exception>

#include "comdef.h"
#include "nfutil/database_command.h"
#include "nfutil/database_connection.h"
#include "nfutil/event_log_reporter.h"
#include "nfutil/secret_mask.h"
#include "objbase.h"
#include "wineventlog.h"
#include "winhandle.h"
#include "winlasterror.h"
#include "winsync.h"

namespace nfutil {

ASyncCommandQueue::ASyncCommandQueue(const _bstr_t& connectionString) : connectionString_(connectionString) {
    // Auto-reset and initially unsignalled: several SetEvent calls before the worker waits count
    // as one wake, so the worker drains the whole queue on each wake.
    workEvent_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!workEvent_) _com_issue_error(HRESULT_FROM_WIN32(GetLastError()));
    // The constructor throws here, so the destructor will not run; the event is closed by this
    // block instead.
    try {
        worker_ = std::make_shared<CallbackThread>([this] { return ThreadProc(); }, 0);
    } catch (...) {
        CloseHandle(workEvent_);
        throw;
    }
}

ASyncCommandQueue::~ASyncCommandQueue() {
    // stop_ is set before the signal so the woken worker sees it. Wait(INFINITE) returns only
    // after ThreadProc does, so no callback runs after the queue is cleared and the event closed.
    stop_ = true;
    SetEvent(workEvent_);
    worker_->Wait(INFINITE);
    worker_.reset();
    commands_.clear();
    CloseHandle(workEvent_);
}

void ASyncCommandQueue::QueueCommand(const _CommandPtr& command, LONG options, ErrorCallback onError,
                                     CompletionCallback onComplete, int longRunningSeconds) {
    {
        std::lock_guard guard(lock_);
        // Once the destructor has begun, new commands are dropped and their callbacks are never
        // called.
        if (stop_) return;
        commands_.push_back({command, options, std::move(onError), std::move(onComplete), longRunningSeconds});
    }
    SetEvent(workEvent_);
}

DWORD ASyncCommandQueue::WorkerThreadId() const { return worker_ ? worker_->ThreadId() : 0; }

bool ASyncCommandQueue::OpenWorkerConnection(_ConnectionPtr& connection, int attempt, int maximumAttempts) {
    try {
        const HRESULT hr = connection.CreateInstance(__uuidof(Connection));
        if (FAILED(hr)) _com_issue_error(hr);
        connection->Open(connectionString_, _bstr_t(u""), _bstr_t(u""), adConnectUnspecified);
        return true;
    } catch (const _com_error& error) {
        const std::u16string masked = MaskConnectionStringSecrets(
            connectionString_.length() ? static_cast<const char16_t*>(connectionString_) : u"");
        const _bstr_t text = DatabaseErrorText(connection, error, _bstr_t((u"Could not open " + masked).c_str()));
        const bool lastAttempt = attempt >= maximumAttempts;
        // The command waiting first hears of it; a caller that gives up drops that command, and
        // after the last attempt its answer no longer matters.
        QueuedCommand first;
        bool dropped = false;
        {
            std::lock_guard guard(lock_);
            // A copy is taken so the callback runs without holding the lock.
            if (!commands_.empty() && commands_.front().onError) first = commands_.front();
        }
        // onError returning true means the caller gives up on the command; on the last attempt the
        // command is dropped either way.
        if (first.onError && (first.onError(text) || lastAttempt)) {
            std::lock_guard guard(lock_);
            if (!commands_.empty() && commands_.front().command == first.command) {
                commands_.pop_front();
                dropped = true;
            }
        }
        // When the front command has no error callback, or nothing is queued, the failure goes to
        // the event log instead.
        if (!first.onError)
            LogToEventLog(EVENTLOG_ERROR_TYPE, u"" __FILE__, __LINE__, u"Command queue could not open its connection: %s",
                          static_cast<const char16_t*>(text));
        // A dropped command still gets a completion with no recordset, so its caller is not left
        // waiting.
        if (dropped && first.onComplete) first.onComplete(nullptr);
        if (lastAttempt) {
            LogToEventLog(EVENTLOG_ERROR_TYPE, u"" __FILE__, __LINE__,
                          u"Command queue could not open its connection: giving up after %d attempts: %s", attempt,
                          static_cast<const char16_t*>(text));
            // Each command still queued hears the error text and then gets a completion with no
            // records.
            FailWaitingCommands(text);
        }
        return false;
    }
}

void ASyncCommandQueue::FailWaitingCommands(const _bstr_t& text) {
    // The queue is swapped out under the lock, so the callbacks run unlocked.
    std::deque<QueuedCommand> waiting;
    {
        std::lock_guard guard(lock_);
        waiting.swap(commands_);
    }
    for (const QueuedCommand& queued : waiting) {
        if (queued.onError) queued.onError(text);
        if (queued.onComplete) queued.onComplete(nullptr);
    }
}

void ASyncCommandQueue::RunQueued(_ConnectionPtr& connection, const QueuedCommand& queued) {
    _CommandPtr command = queued.command;
    bool completing = false;  // the completion callback has been called
    try {
        // With no completion callback no recordset is wanted, so adExecuteNoRecords is added.
        if (!queued.onComplete) {
            ExecuteCommand(connection, command, queued.options | adExecuteNoRecords, queued.onError,
                           queued.longRunningSeconds);
        } else {
            const _RecordsetPtr recordset =
                ExecuteCommand(connection, command, queued.options, queued.onError, queued.longRunningSeconds);
            // Marks that onComplete has been entered; the null completion below runs only while
            // this is false.
            completing = true;
            queued.onComplete(recordset);
        }
        return;
    } catch (const _com_error& error) {
        // A command whose snapshot could not be read; the queue goes on with the next, and the
        // caller hears of it with no records.
        LogToEventLog(EVENTLOG_ERROR_TYPE, u"" __FILE__, __LINE__, u"Command queue: %s",
                      static_cast<const char16_t*>(DatabaseErrorText(connection, error, u" execution error")));
        completing = false;
    } catch (const std::exception& error) {
        // Anything else a command or its callbacks throw ends that command only: the worker must
        // live on, or every later command would be taken and never run.
        LogToEventLog(EVENTLOG_ERROR_TYPE, u"" __FILE__, __LINE__, u"Command queue: a command failed: %S", error.what());
    } catch (...) {
        LogToEventLog(EVENTLOG_ERROR_TYPE, u"" __FILE__, __LINE__, u"Command queue: a command failed");
    }
    // The null completion is guarded on its own, so a callback that throws cannot end the worker.
    if (!queued.onComplete || completing) return;
    try {
        queued.onComplete(nullptr);
    } catch (...) {
        LogToEventLog(EVENTLOG_ERROR_TYPE, u"" __FILE__, __LINE__, u"Command queue: a completion callback failed");
    }
}

DWORD ASyncCommandQueue::ThreadProc() {
    // The connection lives in the inner block so that it is released before CoUninitialize.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    {
        _ConnectionPtr connection;
        int openAttempts = 0;  // failed opens since the last success or the last giving up
        while (!stop_) {
            WaitForSingleObject(workEvent_, INFINITE);
            for (;;) {
                if (stop_) break;
                {
                    std::lock_guard guard(lock_);
                    if (commands_.empty()) {
                        openAttempts = 0;  // attempts count only while a command waits for them
                        break;
                    }
                }
                if (!connection || connection->GetState() == adStateClosed) {
                    // The policy is read before each attempt. For example, with maximumAttempts 3,
                    // attempts 1 and 2 pause and try again, and attempt 3 fails every waiting
                    // command and resets the count.
                    const DatabaseRetryPolicy policy = GetDatabaseRetryPolicy();
                    if (!OpenWorkerConnection(connection, ++openAttempts, policy.maximumAttempts)) {
                        if (openAttempts >= policy.maximumAttempts) {
                            // Given up: the waiting commands are gone; the next one opens afresh.
                            openAttempts = 0;
                            break;
                        }
                        // Try again after a pause; the destructor's signal ends the pause early.
                        WaitForSingleObject(workEvent_, policy.pauseMilliseconds);
                        // The pause ends early on any signal, from QueueCommand or the destructor.
                        // The re-signal makes the outer wait return at once for the next attempt.
                        SetEvent(workEvent_);
                        break;
                    }
                    openAttempts = 0;
                }
                QueuedCommand queued;
                {
                    std::lock_guard guard(lock_);
                    if (commands_.empty()) break;
                    queued = commands_.front();
                    commands_.pop_front();
                }
                // Runs outside the lock, so callbacks can queue further commands.
                RunQueued(connection, queued);
            }
        }
    }
    CoUninitialize();
    return 0;
}

}  // namespace nfutil
