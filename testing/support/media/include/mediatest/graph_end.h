#pragma once
// The end of a graph's run as a media test waits for it. Header only: the tests that include it
// link the DirectShow layer themselves; the GSM material does not need it.
#include <chrono>

#include "control.h"
#include "vfwmsgs.h"

namespace mediatest {

// The next completion or error event of the graph (0 when none comes within `limit`, 20 s
// unless told); its first parameter in `param1` when asked.
inline long WaitForGraphEnd(IMediaEvent* events, LONG_PTR* param1 = nullptr,
                            std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        long code = 0;
        LONG_PTR p1 = 0, p2 = 0;
        if (left.count() <= 0 || events->GetEvent(&code, &p1, &p2, static_cast<long>(left.count())) != S_OK) return 0;
        events->FreeEventParams(code, p1, p2);
        if (code == EC_COMPLETE || code == EC_ERRORABORT) {
            if (param1) *param1 = p1;
            return code;
        }
    }
}

}  // namespace mediatest
