#pragma once
// The platform root the registry tool works on: the one SONITRAK_PLATFORM_ROOT names (a relative
// name is taken from the current folder), else the platform's default.
#include <optional>
#include <string>

namespace regtool {

// Why the tool cannot work on the root, naming the root it resolved to and how it got there;
// nothing when the root is an existing platform root (or an empty folder, one being made). The tool
// never makes a root of its own.
std::optional<std::string> MissingRootReason();

}  // namespace regtool
