/*
 * Checks a candidate password against three rules in a fixed order and returns the message of the
 * first one broken, or an empty string when all pass. The password must be at least 8 UTF-16 code
 * units long. It must not contain the user, first or last name as a case-sensitive substring. It
 * must use at least 3 of the 4 character classes.
 */
#include "logdesk/dialogs/PasswordRules.h"

namespace logdesk {

namespace {

bool Contains(const std::u16string& password, const std::u16string& name) {
    // An empty name is skipped: it is in every text and would refuse every password.
    return !name.empty() && password.find(name) != std::u16string::npos;
}

// Counts how many classes appear at least once, from 0 to 4. Blanks and non-ASCII characters count
// toward none, so "abcdefgh" scores 1 and "abcDEF12" scores 3.
int ClassCount(const std::u16string& password) {
    bool upper = false, lower = false, digit = false, special = false;
    for (const char16_t c : password) {
        if (c >= u'A' && c <= u'Z') upper = true;
        else if (c >= u'a' && c <= u'z') lower = true;
        else if (c >= u'0' && c <= u'9') digit = true;
        else if (c >= 33 && c <= 126) special = true;  // the other printable ASCII, blank excluded
    }
    return int{upper} + int{lower} + int{digit} + int{special};
}

}  // namespace

std::u16string BrokenPasswordRule(const std::u16string& password, const std::u16string& userName,
                                  const std::u16string& firstName, const std::u16string& lastName) {
    // A length of 7 or less fails, so "abcDEF1" (7 units) is refused before any other rule is
    // tried.
    if (password.size() <= 7) return u"Password too short.";
    if (Contains(password, userName) || Contains(password, firstName) || Contains(password, lastName))
        return u"Password contains either username or first or last name.";
    // Names are checked before classes, so "JohnDoe1!" is refused for the name even though it has
    // 4 classes.
    if (ClassCount(password) < 3)
        return u"Password does not contain 3 out of: uppercase, lowercase, number, and special characters.";
    return {};
}

}  // namespace logdesk
