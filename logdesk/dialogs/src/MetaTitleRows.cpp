/*
 * Compares two meta-title rows by a numbered column and turns one column of a row into display
 * text, so a list can sort and show the same column numbers. Both functions switch on the same
 * numbers 1 to 20. Column 0 sorts by review_state but has no text. An unknown column compares
 * equal and shows as empty. Each comparison yields -1, 0 or 1, like the three-way overloads of
 * Order above them.
 */
#include "logdesk/dialogs/MetaTitleRows.h"

#include "utf.h"

namespace logdesk {
namespace {

int Order(long long a, long long b) { return a < b ? -1 : a > b ? 1 : 0; }

// A missing value sorts before a present one, and two missing values are equal. The has_value
// flags go through the long long overload, so false (0) comes before true (1).
int Order(const std::optional<std::u16string>& a, const std::optional<std::u16string>& b) {
    if (!a || !b) return Order(a.has_value(), b.has_value());
    // Compares UTF-16 code units one by one, so the order is case-sensitive and "Z" sorts before
    // "a".
    return a->compare(*b) < 0 ? -1 : a->compare(*b) > 0 ? 1 : 0;
}

int Order(const COleDateTime& a, const COleDateTime& b) {
    // Compares the dates as DATE values, which count days with the time of day as the fraction, so
    // a later moment is always larger.
    const DATE x = a, y = b;
    return x < y ? -1 : x > y ? 1 : 0;
}

// Builds the digits in ASCII with std::to_string and widens them to UTF-16, for example -5 becomes
// u"-5".
std::u16string Decimal(int value) { return platform::Utf8ToUtf16(std::to_string(value)); }

}  // namespace

int CompareMetaTitleRows(const MetaTitleRow& a, const MetaTitleRow& b, int column) {
    switch (column) {
    case 0: return Order(a.review_state, b.review_state);
    case 1: return Order(a.hits, b.hits);
    case 2: return Order(a.sonitrak_id, b.sonitrak_id);
    case 3: return Order(a.station, b.station);
    case 4: return Order(a.reported_format, b.reported_format);
    case 5: return Order(a.alternate_format, b.alternate_format);
    case 6: return Order(a.source_type, b.source_type);
    case 7: return Order(a.segment_type, b.segment_type);
    case 8: return Order(a.title_id, b.title_id);
    case 9: return Order(a.artistAccount, b.artistAccount);
    case 10: return Order(a.titleParent, b.titleParent);
    case 11: return Order(a.className, b.className);
    case 12: return Order(a.titler, b.titler);
    case 13: return Order(a.verifier, b.verifier);
    case 14: return Order(a.creation_date, b.creation_date);
    case 15: return Order(a.title_ancestor, b.title_ancestor);
    case 16: return Order(a.fpSeconds, b.fpSeconds);
    case 17: return Order(a.minAirplaySeconds, b.minAirplaySeconds);
    case 18: return Order(a.maxAirplaySeconds, b.maxAirplaySeconds);
    case 19: return Order(a.audioAvailable, b.audioAvailable);
    case 20: return Order(a.IsDR, b.IsDR);
    default: return 0;
    }
}

std::u16string MetaTitleColumnText(const MetaTitleRow& row, int column) {
    // An absent value and an empty string look the same in the list, though Order sorts them
    // apart.
    const auto text = [](const std::optional<std::u16string>& value) { return value.value_or(u""); };
    switch (column) {
    case 1: return Decimal(row.hits);
    case 2: return Decimal(row.sonitrak_id);
    case 3: return text(row.station);
    case 4: return text(row.reported_format);
    case 5: return text(row.alternate_format);
    case 6: return text(row.source_type);
    case 7: return text(row.segment_type);
    case 8: return Decimal(row.title_id);
    case 9: return text(row.artistAccount);
    case 10: return text(row.titleParent);
    case 11: return text(row.className);
    case 12: return text(row.titler);
    case 13: return text(row.verifier);
    case 14: return row.creation_date.Format();
    case 15: return Decimal(row.title_ancestor);
    case 16: return Decimal(row.fpSeconds);
    case 17: return Decimal(row.minAirplaySeconds);
    case 18: return Decimal(row.maxAirplaySeconds);
    case 19: return Decimal(row.audioAvailable);
    case 20: return Decimal(row.IsDR);
    default: return u"";
    }
}

}  // namespace logdesk
