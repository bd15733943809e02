#pragma once
// The process's connection to one hive database, opened on first use and again whenever the
// platform root changes, the process forks, or the previous connection met a damaged file.

#include <sqlite3.h>

#include <functional>

#include "hive.h"

namespace platform::reg {

// Runs `body` inside one transaction on the hive (BEGIN IMMEDIATE when `write`), committing
// when it returns ERROR_SUCCESS and rolling back otherwise. SQLite failures map to Win32 codes.
LONG RunInHive(HiveId hive, bool write, const std::function<LONG(sqlite3*)>& body);

// The Win32 code for a SQLite result.
LONG ErrorFromSqlite(int rc);

}  // namespace platform::reg
