#pragma once
// The stored form of the account password: sealed with CryptProtectData for the current user
// and written as base64, so the configuration file never holds it in clear.
#include <string>
#include <string_view>

namespace chooserconf {

// The attribute value for a password ("" stays ""); false when it cannot be sealed, and then
// nothing may be written.
bool ProtectPassword(std::u16string_view password, std::string& stored);
// The password from an attribute value. A value that is not a sealed password (a file written
// by hand) is taken as the password itself.
std::u16string RevealPassword(std::string_view stored);

}  // namespace chooserconf
