/*
 * Reads each bound as a DWORD under kBoundsKey for the current user. A value that cannot be read,
 * or that is 0, gives the default instead.
 */
#include "bounds.h"

#include "winreg.h"

namespace sockets {

namespace {

DWORD Setting(const char16_t* value, DWORD fallback) {
    DWORD data = 0;
    DWORD size = sizeof data;
    if (RegGetValueW(HKEY_CURRENT_USER, kBoundsKey, value, RRF_RT_REG_DWORD, nullptr, &data, &size) != ERROR_SUCCESS ||
        data == 0)
        return fallback;
    return data;
}

}  // namespace

DWORD ConnectSlotTimeoutMs() { return Setting(kConnectSlotTimeoutValue, kDefaultConnectSlotTimeoutMs); }

DWORD ProxyExchangeTimeoutMs() { return Setting(kProxyExchangeTimeoutValue, kDefaultProxyExchangeTimeoutMs); }

}  // namespace sockets
