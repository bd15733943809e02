#pragma once
// Secrets never reach a log in clear: passwords inside connection strings, and the values of
// parameters whose names say they hold one.

#include <string>

namespace nfutil {

// The text with the value of every "Password=" and "PWD=" key (any case) replaced by "****",
// those inside another key's quoted value ("Extended Properties=\"DSN=...;PWD=...\"") included.
std::u16string MaskConnectionStringSecrets(const std::u16string& text);

// True for parameter names that contain "password", "passwd", "pwd" or "secret" (any case).
bool IsSecretParameterName(const std::u16string& name);

inline constexpr char16_t kMaskedValue[] = u"****";

}  // namespace nfutil
