/*
 * Reads the control's settings from the current user's registry key, starting from the defaults in
 * Settings. Each number is changed only when its text parses completely and falls in the given
 * range.
 */
#include "settings.h"

#include <charconv>

#include "utf.h"
#include "winreg.h"

namespace dayview {
namespace {

void ReadNumber(const char16_t* name, long low, long high, long& value) {
    const auto text = platform::RegistryReadString(HKEY_CURRENT_USER, kSettingsKey, name);
    if (!text) return;
    const std::string narrow = platform::Utf16ToUtf8(*text);
    long read = 0;
    const auto [ptr, ec] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), read);
    // The whole text must be the number: "45s" and " 45" are both rejected, and the default stays.
    if (ec == std::errc() && ptr == narrow.data() + narrow.size() && read >= low && read <= high) value = read;
}

}  // namespace

Settings ReadSettings() {
    Settings s;
    ReadNumber(u"OldestMediaDays", 0, 36500, s.oldestMediaDays);
    ReadNumber(u"ConnectTimeoutSeconds", 1, 300, s.connectTimeoutSeconds);
    ReadNumber(u"ReplyTimeoutSeconds", 1, 3600, s.replyTimeoutSeconds);
    if (const auto ca = platform::RegistryReadString(HKEY_CURRENT_USER, kSettingsKey, u"TrustedCAFile"))
        s.trustedCaFile = platform::Utf16ToUtf8(*ca);
    return s;
}

}  // namespace dayview
