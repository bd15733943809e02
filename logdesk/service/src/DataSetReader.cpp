/*
 * Reads a data-set answer's literal XML into rows of named column texts. ReadDataSetRows refuses
 * text over kMaxDataSetBytes and parses the rest with tinyxml2. It takes the root's first child
 * element as the data set, each of that element's child elements as a row, and each of a row's
 * child elements as a column. DataSetRow then finds a column by name, gives its text, or turns
 * that text into a number through DecimalLong.
 */
#include "logdesk/service/DataSetReader.h"

#include <climits>
#include <cstring>
#include <string>

#include <tinyxml2.h>

namespace logdesk::service {

// This is a linear search, so with duplicate column names the first one wins; it returns nullptr
// when no column has the name.
const DataSetColumn* DataSetRow::Find(std::string_view name) const {
    for (const DataSetColumn& column : columns)
        if (column.name == name) return &column;
    return nullptr;
}

// Only a missing column gives nullopt; a column that was present without text still yields its
// stored value.
std::optional<std::string> DataSetRow::Text(std::string_view name) const {
    const DataSetColumn* column = Find(name);
    if (!column) return std::nullopt;
    return column->value;
}

// A missing column and a column reading "0" both give 0; the caller cannot tell them apart here.
long DataSetRow::Long(std::string_view name) const {
    const std::optional<std::string> text = Text(name);
    return text ? DecimalLong(*text) : 0;
}

// Skips leading whitespace (space and '\t' through '\r'), takes one optional sign, then reads
// digits up to the first non-digit and ignores the rest. For example, "  -42abc" gives -42, and
// text with no digits gives 0.
long DecimalLong(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // value*10+digit exceeds LONG_MAX exactly when value > (LONG_MAX-digit)/10, so the test
        // runs before the multiply can overflow; the result then clamps to LONG_MAX, or LONG_MIN
        // when negative, which also covers "-" followed by LONG_MIN's magnitude.
        if (value > (LONG_MAX - digit) / 10) return negative ? LONG_MIN : LONG_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

std::vector<DataSetRow> ReadDataSetRows(const char* literalXml) {
    std::vector<DataSetRow> rows;
    // A null pointer gives no rows rather than an error.
    if (!literalXml) return rows;
    const std::size_t length = std::strlen(literalXml);
    // The size is checked before parsing, so oversized text never reaches the parser.
    if (length > kMaxDataSetBytes) {
        constexpr std::size_t kMebibyte = std::size_t{1} << 20;
        // The size in the message is rounded up to whole MiB: a text of 1 MiB plus one byte is
        // reported as 2 MiB.
        throw DataSetRefused("The service's answer holds a data set of " +
                                 std::to_string((length + kMebibyte - 1) / kMebibyte) + " MiB, more than the " +
                                 std::to_string(kMaxDataSetBytes / kMebibyte) +
                                 " MiB the workstation reads at once. Ask for less at a time (a shorter period or "
                                 "fewer stations).");
    }
    // Entities are processed and whitespace is kept as written, so column values keep their
    // spaces.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    // Text that is not well-formed gives no rows, whatever tinyxml2 read before the fault.
    if (document.Parse(literalXml) != tinyxml2::XML_SUCCESS) return rows;
    const tinyxml2::XMLElement* root = document.RootElement();
    const tinyxml2::XMLElement* dataSet = root ? root->FirstChildElement() : nullptr;
    // A document with no root, or a root with no child element, gives no rows.
    if (!dataSet) return rows;
    // A row is any child element of the data set, whatever its name; text and comments between
    // rows are passed over by the element-only iteration.
    for (const tinyxml2::XMLElement* row = dataSet->FirstChildElement(); row; row = row->NextSiblingElement()) {
        // The row is added before its columns are read, so an empty row element still gives a row
        // with no columns.
        DataSetRow& out = rows.emplace_back();
        for (const tinyxml2::XMLElement* column = row->FirstChildElement(); column;
             column = column->NextSiblingElement()) {
            // Each column element gets an entry even when it holds no text, so its value stays at
            // its default.
            DataSetColumn& cell = out.columns.emplace_back();
            cell.name = column->Name();
            const tinyxml2::XMLNode* node = column->FirstChild();
            while (node && node->ToComment()) node = node->NextSibling();
            // Only the first node after any comments counts, and only if it is text (tinyxml2
            // gives CDATA as text too); a child element first means no value.
            if (node && node->ToText()) cell.value = node->Value();
        }
    }
    return rows;
}

}  // namespace logdesk::service
