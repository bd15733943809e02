#pragma once
// The control's own settings, under HKEY_CURRENT_USER\Software\Orvix\Sonitrak\DayView (text
// values): "OldestMediaDays" (how many days back from today's midnight recordings reach;
// default 7), "TrustedCAFile" (a CA file trusted besides the system's store),
// "ConnectTimeoutSeconds" (default 5) and "ReplyTimeoutSeconds" (default 30).
#include <string>

namespace dayview {

inline constexpr char16_t kSettingsKey[] = u"Software\\Orvix\\Sonitrak\\DayView";

struct Settings {
    long oldestMediaDays = 7;
    std::string trustedCaFile;
    long connectTimeoutSeconds = 5;
    long replyTimeoutSeconds = 30;
};

// Values that are missing or do not read as a sane number keep their default.
Settings ReadSettings();

}  // namespace dayview
