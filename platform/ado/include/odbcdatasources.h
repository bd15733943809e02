#pragma once
// ODBC data sources as this platform keeps them: in odbc.ini files read through unixODBC (the
// user file named by ODBCINI or ~/.odbc.ini, then odbc.ini in the folder ODBCSYSINI names or the
// system folder), in place of the platform's HKLM\Software\ODBC\ODBC.INI keys. Callers that read
// those keys on the platform read these functions instead:
//   HKLM\Software\ODBC\ODBC.INI\<dsn>, value V     ->  ReadDataSourceValue(dsn, V, text)
//   HKLM\Software\ODBC\ODBC.INI\ODBC Data Sources  ->  ReadDataSourceDriver(dsn, text)

#include <string>

#include "wintypes.h"

namespace platform::ado {

// True when the data source has its own section in odbc.ini.
PLATFORM_API bool DataSourceExists(const char16_t* dsn);
// A value of the data source's section; false when the section or the value is missing.
PLATFORM_API bool ReadDataSourceValue(const char16_t* dsn, const char16_t* valueName, std::u16string& value);
// The data source's driver name: its entry in [ODBC Data Sources] when that section lists it
// (as the platform's key does), else the section's own Driver value (as unixODBC keeps it).
PLATFORM_API bool ReadDataSourceDriver(const char16_t* dsn, std::u16string& driver);

}  // namespace platform::ado
