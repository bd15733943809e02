// Any bytes as "SpotPickList.config": a host or nothing, never a failure.
#include <cstddef>
#include <cstdint>
#include <string>

#include "SpotSearchHost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string host =
        spotchooser::SpotSearchHostFromXml(std::string(reinterpret_cast<const char*>(data), size));
    if (!host.empty() && (host.front() == u' ' || host.back() == u' ')) __builtin_trap();
    return 0;
}
