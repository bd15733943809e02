#pragma once
// Data-set results as rows of named columns. The result's literal content (the data set after
// its schema) is one XML document: its document element's first child element is the data
// set, every child element of that is a row (whatever its name), every child element of a row
// a column. Text is UTF-8. The rows are copies: they outlive the call that decoded them.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace logdesk::service {

struct DataSetColumn {
    std::string name;
    std::optional<std::string> value;  // none when the element's first non-comment node is no text
};

class DataSetRow {
public:
    std::vector<DataSetColumn> columns;

    // The first column of that exact name (letter case matters), or null.
    const DataSetColumn* Find(std::string_view name) const;
    // Its text, or none when the column is missing or has no text.
    std::optional<std::string> Text(std::string_view name) const;
    // Its text read as atol reads decimal text (leading blanks, sign, digits); 0 when missing.
    long Long(std::string_view name) const;
};

// The longest data-set text read. tinyxml2's document and the row copies take up to about 50
// times the text (rows of one-character columns; rows as the service sends them about 10), so
// a reading stays within 1 GiB. The longest real answers (a title's 20,000 airplays) are some
// MiB.
inline constexpr std::size_t kMaxDataSetBytes = std::size_t{16} << 20;

// A data set too large to read. Its text says so and what to do; a caller that shows a failed
// call at once shows this the same way.
class DataSetRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the rows of a data-set result's literal content; null, malformed or element-less text
// gives no rows. Text longer than kMaxDataSetBytes is not read: DataSetRefused says so.
std::vector<DataSetRow> ReadDataSetRows(const char* literalXml);

// atol's reading of decimal text, without the C library's undefined overflow.
long DecimalLong(std::string_view text);

}  // namespace logdesk::service
