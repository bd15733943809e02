/*
 * Works out how long a save may wait: a registry slack, defaulting to sixty seconds, plus two
 * seconds for each recorded second.
 */
#include "save_wait.h"

#include <algorithm>

#include "wintypes.h"
#include "winerror.h"
#include "winreg.h"

namespace clipkeeper {

namespace {

constexpr std::chrono::seconds kDefaultSlack{60};
constexpr int64_t kSecondsPerRecordedSecond = 2;
// Far beyond any recording, and small enough to be added and waited on without overflow.
constexpr int64_t kLongestRecordedSeconds = int64_t{1} << 40;

}  // namespace

std::chrono::seconds SaveWaitSlack() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Northfold\\Clipkeeper", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return kDefaultSlack;
    DWORD value = 0, type = 0, size = sizeof value;
    const LSTATUS status =
        RegQueryValueExW(key, u"SaveWaitSeconds", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // A missing value, one of another type or size, or zero all fall back to the default.
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value || value == 0) return kDefaultSlack;
    return std::chrono::seconds(value);
}

std::chrono::seconds SaveWaitBound(int64_t recordedSeconds) {
    // Negative lengths count as zero and huge ones are capped. For example, 90 recorded seconds
    // with the default slack give 60 + 180 = 240 seconds.
    const int64_t recorded = std::clamp<int64_t>(recordedSeconds, 0, kLongestRecordedSeconds);
    return SaveWaitSlack() + std::chrono::seconds(recorded * kSecondsPerRecordedSecond);
}

}  // namespace clipkeeper
