#pragma once
// Executes queued ADO commands one after another, in queue order, on a worker thread with a
// database connection of its own, through ExecuteCommand.

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "adodb.h"
#include "nfutil/callback_thread.h"
#include "nfutil/database_settings.h"

namespace nfutil {

// Receives the recordset an execution returned; NULL after a failure.
using CompletionCallback = std::function<void(_RecordsetPtr recordset)>;

class ASyncCommandQueue {
public:
    // Starts the worker, which opens its connection with connectionString when the first command
    // arrives. Failing to create the event or the thread raises _com_error.
    explicit ASyncCommandQueue(const _bstr_t& connectionString);
    // Ends the worker after the command it is executing; commands still queued are dropped.
    ~ASyncCommandQueue();
    ASyncCommandQueue(const ASyncCommandQueue&) = delete;
    ASyncCommandQueue& operator=(const ASyncCommandQueue&) = delete;

    // Adds a command to the end of the queue and wakes the worker. Without onComplete the command
    // runs with adExecuteNoRecords added to options. Ignored once the queue is being destroyed.
    void QueueCommand(const _CommandPtr& command, LONG options, ErrorCallback onError, CompletionCallback onComplete,
                      int longRunningSeconds);

    // The worker's thread id (for tests and diagnostics).
    DWORD WorkerThreadId() const;

private:
    struct QueuedCommand {
        _CommandPtr command;
        LONG options = 0;
        ErrorCallback onError;
        CompletionCallback onComplete;
        int longRunningSeconds = 0;
    };

    DWORD ThreadProc();
    // Runs one command and its callbacks; whatever they throw ends that command, not the worker.
    void RunQueued(_ConnectionPtr& connection, const QueuedCommand& queued);
    // Opens the worker's connection; on failure reports it and answers false. The failure of
    // the last attempt gives up: one record, and every waiting command is dropped.
    bool OpenWorkerConnection(_ConnectionPtr& connection, int attempt, int maximumAttempts);
    // Drops every waiting command, each told of the failure once.
    void FailWaitingCommands(const _bstr_t& text);

    std::atomic<bool> stop_{false};
    HANDLE workEvent_ = nullptr;
    _bstr_t connectionString_;
    std::mutex lock_;
    std::deque<QueuedCommand> commands_;
    std::shared_ptr<CallbackThread> worker_;
};

}  // namespace nfutil
