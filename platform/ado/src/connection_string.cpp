/*
 * Turns an ADO connection string into an ODBC one. Split breaks the text into trimmed key/value
 * pairs. When a Provider key is present, the pairs are rewritten as ODBC keywords behind a DRIVER
 * entry; otherwise the text passes through unchanged. In both cases, non-empty user id and
 * password arguments are appended last.
 */
#include "connection_string.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace platform::ado {
namespace {

// Each byte goes through unsigned char so that bytes above 127 never reach tolower as negative
// values; used for case-insensitive key and provider matching.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Strips spaces and tabs at both ends, e.g. " a b\t" gives "a b"; an all-blank string gives empty.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// key=value pairs separated by ";"; a value in braces may hold ";".
std::vector<std::pair<std::string, std::string>> Split(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t equals = text.find('=', i);
        const std::size_t semicolon = text.find(';', i);
        // A segment with no "=" before its ";" is skipped, so "junk;a=1" resumes at "a=1"; with
        // neither "=" nor ";" left, parsing stops.
        if (equals == std::string::npos || (semicolon != std::string::npos && semicolon < equals)) {
            if (semicolon == std::string::npos) break;
            i = semicolon + 1;
            continue;
        }
        std::string key = Trim(text.substr(i, equals - i));
        std::size_t valueStart = equals + 1;
        std::string value;
        // A braced value keeps its braces and runs to the first "}", so "PWD={a;b};X=1" gives
        // "{a;b}" and resumes after the next ";"; an unclosed brace takes the rest of the text.
        if (valueStart < text.size() && text[valueStart] == '{') {
            const std::size_t close = text.find('}', valueStart);
            const std::size_t end = close == std::string::npos ? text.size() : close + 1;
            value = text.substr(valueStart, end - valueStart);
            const std::size_t next = text.find(';', end);
            i = next == std::string::npos ? text.size() : next + 1;
        } else {
            const std::size_t end = text.find(';', valueStart);
            // Unbraced values are trimmed and end at the next ";" or the end of the text.
            value = Trim(text.substr(valueStart, end == std::string::npos ? std::string::npos : end - valueStart));
            i = end == std::string::npos ? text.size() : end + 1;
        }
        // Pairs with an empty key, such as "=x", are dropped; duplicate keys are all kept in
        // order.
        if (!key.empty()) pairs.emplace_back(std::move(key), std::move(value));
    }
    return pairs;
}

// "abc" becomes "{abc}", while "{abc}" is left as it is.
std::string Braced(const std::string& value) {
    if (!value.empty() && value.front() == '{') return value;
    return "{" + value + "}";
}

}  // namespace

std::string OdbcConnectionString(const std::string& adoString, const std::string& userId, const std::string& password) {
    const auto pairs = Split(adoString);
    std::string provider;
    // With several Provider keys, the last one wins.
    for (const auto& [key, value] : pairs)
        if (Lower(key) == "provider") provider = value;

    std::string result;
    const auto add = [&result](const std::string& key, const std::string& value) {
        if (!result.empty()) result += ';';
        result += key + '=' + value;
    };
    // Without a provider, the original text is the result, and the add calls below append to it
    // with ";".
    if (provider.empty()) {
        result = adoString;
    } else {
        const std::string lowerProvider = Lower(provider);
        bool hasDsn = false;
        for (const auto& [key, value] : pairs)
            if (Lower(key) == "dsn") hasDsn = true;
        // An msdasql provider with a DSN key gets no DRIVER, leaving the DSN to choose. Otherwise
        // sqloledb* and msdasql* map to "SQL Server", and any other provider is itself the driver,
        // e.g. "Provider=MyDrv" gives "DRIVER={MyDrv}".
        if (!(lowerProvider.rfind("msdasql", 0) == 0 && hasDsn))
            add("DRIVER", Braced(lowerProvider.rfind("sqloledb", 0) == 0 || lowerProvider.rfind("msdasql", 0) == 0
                                     ? std::string("SQL Server")
                                     : provider));
        // Example: "Provider=SQLOLEDB;Data Source=srv;Initial Catalog=db" gives "DRIVER={SQL
        // Server};SERVER=srv;DATABASE=db". Integrated Security becomes Trusted_Connection=Yes
        // whatever its value, and unknown keys are copied as given.
        for (const auto& [key, value] : pairs) {
            const std::string lower = Lower(key);
            if (lower == "provider") continue;
            if (lower == "data source") add("SERVER", value);
            else if (lower == "initial catalog") add("DATABASE", value);
            else if (lower == "user id") add("UID", value);
            else if (lower == "password") add("PWD", value);
            else if (lower == "integrated security") add("Trusted_Connection", "Yes");
            else add(key, value);
        }
    }
    // These come after any UID or PWD taken from the string, so both can appear; only the password
    // is braced.
    if (!userId.empty()) add("UID", userId);
    if (!password.empty()) add("PWD", Braced(password));
    return result;
}

}  // namespace platform::ado
