// Request bodies as clients send them to the peers: masking reads only the bytes given, keeps
// everything but a secret element's text, and a masked body masks to itself.
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "request_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const std::string masked = backend::MaskedSecrets(body);
    if (backend::MaskedSecrets(masked) != masked) std::abort();
    if (masked.find('<') == std::string::npos && masked != body) std::abort();
    return 0;
}
