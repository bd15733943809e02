#pragma once
// Platform helpers of the SOAP toolkit layer (mssoap.h declares the objects).
//
// Loading libplatform-soaptk registers the four toolkit classes as built-in classes. A module
// that creates them by class id alone names no symbol of the library, so every module that
// includes this header calls RegisterSoapClasses() once while it starts (below), which keeps
// the library linked.
#include <cstddef>

#include "mssoap.h"

namespace platform {

inline constexpr char16_t kSoapEnvelopeNamespace[] = u"http://schemas.xmlsoap.org/soap/envelope/";

// The largest reply the connector accepts; a longer one fails EndMessage before it is buffered.
inline constexpr std::size_t kMaxSoapReplyBytes = std::size_t{256} << 20;

// Where the workstation keeps the name of a CA file trusted besides the system's store (current
// user); the connector's TLS verification adds it when set.
inline constexpr char16_t kTrustedCaFileKey[] = u"Software\\Orvix\\Sonitrak\\Zodezoviz\\WebService";
inline constexpr char16_t kTrustedCaFileValue[] = u"TrustedCAFile";

PLATFORM_API void RegisterSoapClasses();

namespace soaptk_detail {
inline const bool kClassesRegistered = (RegisterSoapClasses(), true);
}  // namespace soaptk_detail

}  // namespace platform
