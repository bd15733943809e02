#pragma once
// The waits a client connect keeps bounded whatever time-outs its caller gave: the wait for a
// slot of the session's connect limit, and each SOCKS attempt's exchange with a proxy. A DWORD
// value (milliseconds) under HKCU "Software\Orvix\Sockets" changes either; a missing value or 0
// keeps the default.
#include "wintypes.h"

namespace sockets {

inline constexpr char16_t kBoundsKey[] = u"Software\\Orvix\\Sockets";
inline constexpr char16_t kConnectSlotTimeoutValue[] = u"ConnectSlotTimeoutMs";
inline constexpr char16_t kProxyExchangeTimeoutValue[] = u"ProxyExchangeTimeoutMs";
// Longer than any connect that holds a slot legitimately takes (a look-up, the platform's bounded
// connect, a proxy exchange and its fallback).
inline constexpr DWORD kDefaultConnectSlotTimeoutMs = 120000;
// A proxy answers its few small messages at once or not at all.
inline constexpr DWORD kDefaultProxyExchangeTimeoutMs = 15000;

// The platform's blocking connect gives up after this long; a connect bounded by a deadline
// keeps to it too.
inline constexpr DWORD kConnectGiveUpMs = 21000;

DWORD ConnectSlotTimeoutMs();
DWORD ProxyExchangeTimeoutMs();

}  // namespace sockets
