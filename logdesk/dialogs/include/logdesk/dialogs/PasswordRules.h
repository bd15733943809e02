#pragma once
// The rules a new back-end password must keep. Returns the text that says which rule is broken,
// or an empty text when the password passes all of them.
#include <string>

namespace logdesk {

std::u16string BrokenPasswordRule(const std::u16string& password, const std::u16string& userName,
                                  const std::u16string& firstName, const std::u16string& lastName);

}  // namespace logdesk
