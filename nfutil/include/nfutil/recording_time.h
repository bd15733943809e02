#pragma once
// Recording times as 64-bit FILETIME ticks (100 ns since 1601). A UTC time counts UTC; a local
// time counts the local wall-clock reading stored without any zone change. 0 means "no time"
// and converts to 0 both ways.
#include <string>

#include "wintime.h"

namespace nfutil {

// zone NULL: the process's current zone. Every 100-ns tick below the millisecond is kept.
ULONGLONG UtcToLocal(ULONGLONG utc, const TIME_ZONE_INFORMATION* zone = nullptr);
ULONGLONG LocalToUtc(ULONGLONG local, const TIME_ZONE_INFORMATION* zone = nullptr);

struct DateTimeTextOptions {
    DWORD timeFlags = 0;
    const char* timeFormat = nullptr;  // NULL: the locale's form for the flags
    DWORD dateFlags = DATE_SHORTDATE;
    const char* dateFormat = nullptr;
    const char* separator = "  ";
    LCID locale = LOCALE_USER_DEFAULT;
    const TIME_ZONE_INFORMATION* zone = nullptr;
    bool alreadyLocal = false;  // t is local already: shown without a zone change
};

// The date, the separator and the time of t (narrow text, at most 127 characters); 0 gives
// "---------  --------", and a date the locale cannot format the decimal value of t.
std::string DateTimeText(ULONGLONG t, const DateTimeTextOptions& options = {});

}  // namespace nfutil
