#pragma once
// Checks of what file permissions stop. Root passes every permission check, and CI runs as
// root: there such a check runs in a child process that has given root up first.
#include <chrono>
#include <functional>

namespace testsupport {

// The user and group such a check runs as when this process is root ("nobody" on Debian).
inline constexpr unsigned kUnprivilegedId = 65534;

// Runs `check`, whose assertions count for the running test, as a user without root's rights:
// in this process when it is not root. As root, in a forked child that has become user and
// group kUnprivilegedId, with a platform root and a TMPDIR that user owns; the failures it
// met are reported in this test where they were made. Skips the test, saying why, when root
// cannot give its rights up here; a child that has not ended within `limit` is killed and
// fails the test.
void RunUnprivileged(const std::function<void()>& check, std::chrono::milliseconds limit = std::chrono::seconds(30));

}  // namespace testsupport
