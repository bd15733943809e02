/*
 * Looks up ODBC data sources by name in odbc.ini. UTF-16 arguments are converted to UTF-8 for the
 * lookup, and results are converted back to UTF-16. A null or empty name fails without any lookup.
 */
#include "odbcdatasources.h"

#include "odbc_session.h"
#include "utf.h"

namespace platform::ado {

bool DataSourceExists(const char16_t* dsn) {
    if (!dsn || !*dsn) return false;
    // Every data source section names its driver; a section without one cannot be opened.
    std::string driver;
    return odbc::ReadDataSourceValue(platform::Utf16ToUtf8(dsn), "Driver", driver);
}

// When the key is absent, value is left untouched and false is returned.
bool ReadDataSourceValue(const char16_t* dsn, const char16_t* valueName, std::u16string& value) {
    if (!dsn || !*dsn || !valueName || !*valueName) return false;
    std::string text;
    if (!odbc::ReadDataSourceValue(platform::Utf16ToUtf8(dsn), platform::Utf16ToUtf8(valueName), text)) return false;
    value = platform::Utf8ToUtf16(text);
    return true;
}

// The driver comes first from the source's entry in the "ODBC Data Sources" section, then from the
// source's own Driver key; driver is unchanged when both lookups fail.
bool ReadDataSourceDriver(const char16_t* dsn, std::u16string& driver) {
    if (!dsn || !*dsn) return false;
    std::string text;
    if (odbc::ReadDataSourceValue("ODBC Data Sources", platform::Utf16ToUtf8(dsn), text) ||
        odbc::ReadDataSourceValue(platform::Utf16ToUtf8(dsn), "Driver", text)) {
        driver = platform::Utf8ToUtf16(text);
        return true;
    }
    return false;
}

}  // namespace platform::ado
