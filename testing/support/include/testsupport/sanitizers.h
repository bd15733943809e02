// Which sanitizer a test program was built with, for the few measurements a sanitizer makes
// meaningless: its allocator's peaks, or the seconds a call takes on a loaded machine.
#pragma once

namespace testsupport {

// GCC says so through its own macros, clang through __has_feature.
#if defined(__has_feature)
#define TESTSUPPORT_HAS_FEATURE(name) __has_feature(name)
#else
#define TESTSUPPORT_HAS_FEATURE(name) 0
#endif

#if defined(__SANITIZE_ADDRESS__) || TESTSUPPORT_HAS_FEATURE(address_sanitizer)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

#if defined(__SANITIZE_THREAD__) || TESTSUPPORT_HAS_FEATURE(thread_sanitizer)
inline constexpr bool kUnderThreadSanitizer = true;
#else
inline constexpr bool kUnderThreadSanitizer = false;
#endif

// Under a sanitizer every memory access is checked, a call runs several times slower, and on a
// loaded machine how much slower varies from one moment to the next: seconds measured there say
// nothing about the code. Bounds on elapsed time are checked in the plain build.
inline constexpr bool kElapsedTimeMeansSomething = !kUnderThreadSanitizer && !kUnderAddressSanitizer;

}  // namespace testsupport
