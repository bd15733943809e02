/*
 * Keeps the last text that each thread traced, keyed by thread id, so that another thread can ask
 * what a given thread was last doing. A thread that never traced reads as empty text.
 */
#include "nfutil/call_trace.h"

#include <map>
#include <mutex>

#include "winsync.h"

namespace nfutil {
namespace {

struct CallTable {
    std::mutex lock;
    std::map<DWORD, _bstr_t> calls;
};

CallTable& Table() {
    static CallTable* table = new CallTable;  // outlives static destructors: any thread may trace at exit
    return *table;
}

}  // namespace

void TraceCall(const _bstr_t& text) {
    CallTable& table = Table();
    std::lock_guard guard(table.lock);
    // Each call replaces that thread's earlier text; entries are never removed.
    table.calls[GetCurrentThreadId()] = text;
}

_bstr_t TracedCall(DWORD threadId) {
    CallTable& table = Table();
    std::lock_guard guard(table.lock);
    const auto found = table.calls.find(threadId);
    return found == table.calls.end() ? _bstr_t(u"") : found->second;
}

}  // namespace nfutil
