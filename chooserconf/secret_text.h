#pragma once
// The stored form of the account password: sealed with CryptProtectData for the current user
// and written as base64, so the configuration file never holds it in clear.
#include <string>
#include <string_view>

#include "wintypes.h"

namespace chooserconf {

// The attribute value for a password ("" stays ""); false when it cannot be sealed, with the
// reason in *error, and then nothing may be written.
bool ProtectPassword(std::u16string_view password, std::string& stored, DWORD* error = nullptr);

// A stored attribute value as read back.
struct StoredPassword {
    std::u16string password;  // what the password edit shows
    // The value is in the sealed form but cannot be unsealed here (the data-protection key was
    // replaced or refused): never shown as the password, and kept as it is unless replaced.
    bool unreadable = false;
    DWORD error = 0;  // why, when unreadable
};

// The password from an attribute value. A value that is not in the sealed form (a file written
// by hand) is taken as the password itself.
StoredPassword RevealPassword(std::string_view stored);

}  // namespace chooserconf
