#pragma once
// The per-thread record of the database call each thread made last (while TraceDatabaseCalls is
// true), kept for a debugger or a crash dump to show what a stuck thread was doing.

#include "comutil.h"
#include "wintypes.h"

namespace nfutil {

// Records text as the calling thread's current call, replacing the earlier one.
void TraceCall(const _bstr_t& text);
// The last call recorded for a thread; empty when none.
_bstr_t TracedCall(DWORD threadId);

}  // namespace nfutil

using nfutil::TraceCall;
