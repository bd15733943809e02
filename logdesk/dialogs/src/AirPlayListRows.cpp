/*
 * Decides which airplay rows the list shows and in what order. Filtering walks the rows in order,
 * remembering the last listed stid; comparison orders by the clicked column and breaks ties with
 * one common order, so equal keys sort the same way every time.
 */
#include "logdesk/dialogs/AirPlayListRows.h"

#include <cmath>

#include "utf.h"

namespace logdesk {
namespace {

// Whole seconds between two times, rounded half away from zero.
long long SecondsBetween(const COleDateTime& from, const COleDateTime& to) {
    // DATE counts days, so the difference times 86400 gives seconds; 1.5 rounds to 2 and -1.5 to
    // -2.
    return std::llround((static_cast<DATE>(to) - static_cast<DATE>(from)) * 86400.0);
}

int Sign(long long value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

int CompareNoCase(const std::u16string& a, const std::u16string& b) {
    // Only ASCII A to Z are folded to lower case.
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t x = lower(a[i]), y = lower(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    // On a shared prefix the shorter string comes first: "abc" before "abcd".
    return Sign(static_cast<long long>(a.size()) - static_cast<long long>(b.size()));
}

// Ties break by higher stid first, then earlier start, then station name.
int CommonOrder(const AirPlayListRow& a, const AirPlayListRow& b) {
    if (a.airplay.sonitrak_id != b.airplay.sonitrak_id) return a.airplay.sonitrak_id > b.airplay.sonitrak_id ? -1 : 1;
    if (const long long apart = SecondsBetween(b.airplay.start, a.airplay.start)) return Sign(apart);
    return CompareNoCase(a.stationName, b.stationName);
}

}  // namespace

// Imports are always listed and never change lastStid. Example with most-recent-only: stids 7, 7,
// 9 list the first 7 and 9; if that first 7 fails the audio filter, the second 7 is listed.
bool IsListedAirPlay(const AirPlayListRow& row, bool mostRecentOnly, bool audioOnly, int& lastStid) {
    if (row.IsImport()) return true;
    const bool listed = (!mostRecentOnly || row.airplay.sonitrak_id != lastStid) && (!audioOnly || row.audioExists);
    if (listed) lastStid = row.airplay.sonitrak_id;
    return listed;
}

int CompareAirPlayListRows(const AirPlayListRow& a, const AirPlayListRow& b, int column) {
    int order = 0;
    switch (column) {
    // Ascending puts unmarked rows before marked ones.
    case kChangeColumn: order = Sign(static_cast<int>(a.checked) - static_cast<int>(b.checked)); break;
    case kStidColumn: order = Sign(static_cast<long long>(a.airplay.sonitrak_id) - b.airplay.sonitrak_id); break;
    case kStationColumn: order = CompareNoCase(a.stationName, b.stationName); break;
    // The difference is a's start minus b's, so the earlier start comes first.
    case kStartColumn: order = Sign(SecondsBetween(b.airplay.start, a.airplay.start)); break;
    case kDurationColumn:
        order = Sign(SecondsBetween(a.airplay.start, a.airplay.end) - SecondsBetween(b.airplay.start, b.airplay.end));
        break;
    // An unknown column falls straight to the common order.
    default: break;
    }
    return order != 0 ? order : CommonOrder(a, b);
}

std::u16string DurationText(const AirplayRow& airplay) {
    // The span between start and end, shown as minutes and seconds.
    return (airplay.end - airplay.start).Format("%M:%S");
}

}  // namespace logdesk
