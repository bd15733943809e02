/*
 * Builds an OLE DB connection string from an ODBC data source's registered values. It returns an
 * empty string when the data source is missing or has no usable Server. Otherwise it gives
 * Provider and Data Source, followed by Initial Catalog, Failover_Partner and either integrated
 * security or a user ID when those values are present.
 */
#include <string>

#include "nfutil/database_connection.h"
#include "odbcdatasources.h"

namespace nfutil {
namespace {

// Values as the platform's 260-character registry buffer holds them: longer ones count as
// missing.
constexpr std::size_t kValueCapacity = 260;

bool ReadValue(const char16_t* dsn, const char16_t* name, std::u16string& value) {
    return platform::ado::ReadDataSourceValue(dsn, name, value) && value.size() < kValueCapacity;
}

// Folds only ASCII A to Z; every other character must match exactly.
bool EqualsNoCase(const std::u16string& text, const char16_t* other) {
    const std::u16string right(other);
    if (text.size() != right.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t a = text[i], b = right[i];
        if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a - u'A' + u'a');
        if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b - u'A' + u'a');
        if (a != b) return false;
    }
    return true;
}

}  // namespace

_bstr_t BuildConnectionStringFromDsn(const _bstr_t& dsnName) {
    const char16_t* dsn = dsnName.length() ? static_cast<const char16_t*>(dsnName) : u"";
    if (!platform::ado::DataSourceExists(dsn)) return _bstr_t(u"");

    std::u16string provider = u"SQLOLEDB";
    std::u16string driver;
    // The default SQLOLEDB stays when the driver is unreadable, too long or named "SQL Server" in
    // any ASCII case; any other driver name becomes the provider as read.
    if (platform::ado::ReadDataSourceDriver(dsn, driver) && driver.size() < kValueCapacity &&
        !EqualsNoCase(driver, u"SQL Server"))
        provider = driver;

    std::u16string server;
    if (!ReadValue(dsn, u"Server", server)) return _bstr_t(u"");
    std::u16string result = u"Provider=" + provider + u";Data Source=" + server;
    std::u16string value;
    if (ReadValue(dsn, u"Database", value)) result += u";Initial Catalog=" + value;
    if (ReadValue(dsn, u"Failover_Partner", value)) result += u";Failover_Partner=" + value;
    // "yes" in any ASCII case adds SSPI and skips LastUser; any other value falls through to User
    // ID. No password is ever added.
    if (ReadValue(dsn, u"Trusted_Connection", value) && EqualsNoCase(value, u"Yes"))
        result += u";Integrated Security=SSPI";
    else if (ReadValue(dsn, u"LastUser", value))
        result += u";User ID=" + value;
    return _bstr_t(result.c_str());
}

}  // namespace nfutil
