#pragma once
// Process-wide settings of the library's database layer, for the program to set before its first
// database call, and the error callbacks its routines take.

#include <functional>

#include "adodb.h"
#include "comutil.h"

namespace nfutil {

// Receives the error description; true gives up, false tries again. Empty: log and give up.
using ErrorCallback = std::function<bool(const _bstr_t& description)>;
// Called before a retry with an absent text and the caller's connection, which it may replace or
// reopen; true gives up, false tries again.
using ReconnectCallback = std::function<bool(const char16_t* text, _ConnectionPtr& connection)>;

// When true, OpenConnection replaces "DSN=<name>" by BuildConnectionStringFromDsn(name).
extern bool ResolveDsnConnections;
// When true, the routines record each call's text in the call-trace table before making it.
extern bool TraceDatabaseCalls;

// The first "DSN=" connection string OpenConnection received (after resolution); empty until then.
_bstr_t FirstConnectionString();
void SetFirstConnectionString(const _bstr_t& text);

// Retries after a failure wait a while and stop after a number of attempts, whatever the
// callback answers: a callback that always answers "try again" would otherwise spin forever.
struct DatabaseRetryPolicy {
    DWORD pauseMilliseconds = 1000;  // before each retry
    int maximumAttempts = 10;        // attempts in all, the first included; at least 1
};
void SetDatabaseRetryPolicy(const DatabaseRetryPolicy& policy);
DatabaseRetryPolicy GetDatabaseRetryPolicy();
// Replaces the pause (Sleep) between attempts; an empty function restores it.
void SetRetryPauseForTesting(std::function<void(DWORD milliseconds)> pause);

// Counts the attempts of one retry loop: Retry() pauses and answers true while another attempt
// is allowed, else writes one error record naming what gave up and answers false.
class RetryGate {
public:
    explicit RetryGate(const char16_t* what);
    bool Retry(const _bstr_t& lastError);

private:
    const char16_t* what_;
    int attempts_ = 1;
    DatabaseRetryPolicy policy_;
};

}  // namespace nfutil
