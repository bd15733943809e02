/*
 * Holds process-wide database settings: two public flags, plus a mutex-guarded record of the first
 * connection string, the retry policy and an optional pause hook. A RetryGate copies the policy
 * when constructed, so a later policy change reaches only gates made afterwards, and counts its
 * retries against that copy.
 */
#include "nfutil/database_settings.h"

#include <mutex>

#include "nfutil/event_log_reporter.h"
#include "wineventlog.h"
#include "winsync.h"

namespace nfutil {

bool ResolveDsnConnections = false;
bool TraceDatabaseCalls = false;

namespace {

struct SharedState {
    std::mutex lock;
    _bstr_t firstConnectionString;
    DatabaseRetryPolicy policy;
    std::function<void(DWORD)> pause;
};

SharedState& Shared() {
    static SharedState* state = new SharedState;  // outlives static destructors: worker threads may still read it
    return *state;
}

}  // namespace

_bstr_t FirstConnectionString() {
    std::lock_guard guard(Shared().lock);
    return Shared().firstConnectionString;
}

void SetFirstConnectionString(const _bstr_t& text) {
    std::lock_guard guard(Shared().lock);
    Shared().firstConnectionString = text;
}

void SetDatabaseRetryPolicy(const DatabaseRetryPolicy& policy) {
    std::lock_guard guard(Shared().lock);
    Shared().policy = policy;
    // A policy of 0 or fewer attempts is stored as 1.
    if (Shared().policy.maximumAttempts < 1) Shared().policy.maximumAttempts = 1;
}

DatabaseRetryPolicy GetDatabaseRetryPolicy() {
    std::lock_guard guard(Shared().lock);
    return Shared().policy;
}

void SetRetryPauseForTesting(std::function<void(DWORD)> pause) {
    std::lock_guard guard(Shared().lock);
    Shared().pause = std::move(pause);
}

RetryGate::RetryGate(const char16_t* what) : what_(what), policy_(GetDatabaseRetryPolicy()) {}

// Once attempts_ reaches maximumAttempts, each further call logs the last error and returns false
// without pausing.
bool RetryGate::Retry(const _bstr_t& lastError) {
    if (attempts_ >= policy_.maximumAttempts) {
        LogToEventLog(EVENTLOG_ERROR_TYPE, u"" __FILE__, __LINE__, u"%s: giving up after %d attempts: %s", what_,
                      attempts_, lastError.length() ? static_cast<const char16_t*>(lastError) : u"");
        return false;
    }
    ++attempts_;
    // The hook is copied under the lock and called outside it, so a long pause never blocks
    // threads reading the settings.
    std::function<void(DWORD)> pause;
    {
        std::lock_guard guard(Shared().lock);
        pause = Shared().pause;
    }
    if (pause)
        pause(policy_.pauseMilliseconds);
    else
        Sleep(policy_.pauseMilliseconds);
    return true;
}

}  // namespace nfutil
