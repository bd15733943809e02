// SIGPIPE: the one POSIX signal that a write to a socket raises, and that Windows has no
// counterpart of; ignored, the write returns EPIPE instead.
#include <csignal>

#include "winprocess.h"

namespace platform {

PLATFORM_API void TreatBrokenConnectionsAsErrors() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace platform
