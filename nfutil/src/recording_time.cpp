/*
 * Converts tick counts between UTC and local time through a TIME_ZONE_INFORMATION, and formats
 * them as date and time text. A zero tick count means "no time" and passes through unchanged, or
 * prints as a dashed placeholder.
 */
#include "nfutil/recording_time.h"

#include <cstring>

namespace nfutil {

ULONGLONG UtcToLocal(ULONGLONG utc, const TIME_ZONE_INFORMATION* zone) {
    if (utc == 0) return 0;
    ULONGLONG local = 0;
    // A time the calendar cannot hold stays as it was rather than becoming "no time".
    return platform::UtcToLocalTicks(zone, utc, local) ? local : utc;
}

ULONGLONG LocalToUtc(ULONGLONG local, const TIME_ZONE_INFORMATION* zone) {
    // A null zone means the system's current one; if that cannot be read, the time is returned
    // unconverted.
    if (local == 0) return 0;
    TIME_ZONE_INFORMATION copy{};
    if (zone) {
        copy = *zone;
    } else if (GetTimeZoneInformation(&copy) == TIME_ZONE_ID_INVALID) {
        return local;
    }
    const LONG bias = copy.Bias;
    // Converting "UTC to local" with the seasonal biases negated subtracts them; the base bias
    // is added afterwards.
    copy.Bias = 0;
    copy.StandardBias = -copy.StandardBias;
    copy.DaylightBias = -copy.DaylightBias;
    const ULONGLONG shifted = UtcToLocal(local, &copy);
    // Bias is in minutes and a minute is 600,000,000 ticks: a Bias of 300 adds 180,000,000,000
    // ticks, which is five hours.
    return static_cast<ULONGLONG>(static_cast<LONGLONG>(shifted) + static_cast<LONGLONG>(bias) * 600'000'000LL);
}

std::string DateTimeText(ULONGLONG t, const DateTimeTextOptions& options) {
    if (t == 0) return "---------  --------";
    const ULONGLONG shown = options.alreadyLocal ? t : UtcToLocal(t, options.zone);
    const FILETIME fileTime = platform::TicksToFileTime(shown);
    SYSTEMTIME fields{};
    const bool haveFields = FileTimeToSystemTime(&fileTime, &fields) != FALSE;

    constexpr int kBufferSize = 128;
    char buffer[kBufferSize] = {};
    int written = haveFields ? GetDateFormatA(options.locale, options.dateFlags, &fields, options.dateFormat, buffer,
                                              kBufferSize)
                             : 0;
    // The count from GetDateFormatA includes the terminating null, so 11 written means a
    // 10-character date.
    const int dateLength = written > 0 ? written - 1 : 0;
    const bool emptyDateFormat = options.dateFormat != nullptr && options.dateFormat[0] == '\0';
    // An explicitly empty date format still yields text holding only the separator and the time.
    // Any other date failure falls back to the decimal tick count of t as given.
    if (haveFields && (dateLength > 0 || emptyDateFormat)) {
        std::string text(buffer, static_cast<std::size_t>(dateLength));
        // The separator is cut so that date and separator fit in 127 characters; the time gets the
        // room that remains.
        const std::size_t room = kBufferSize - 1 - text.size();
        text.append(options.separator ? options.separator : "", 0, room);
        char time[kBufferSize] = {};
        const int left = static_cast<int>(kBufferSize - text.size());
        written = left > 1 ? GetTimeFormatA(options.locale, options.timeFlags, &fields, options.timeFormat, time, left)
                           : 0;
        if (written > 1) text.append(time, static_cast<std::size_t>(written - 1));
        return text;
    }
    return std::to_string(static_cast<LONGLONG>(t));
}

}  // namespace nfutil
