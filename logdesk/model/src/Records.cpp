/*
 * Builds the value records and reads the service's time texts. The airplay row's constructor marks
 * both of its times valid, and a review list entry takes its counts from a review row.
 * ParseXsdDateTime turns the UTF-8 text into UTF-16, makes the first T a space, and cuts the zone
 * suffix and then the fraction. It tries the fixed service form first and hands anything else to
 * VarDateFromStr with the user locale.
 */
#include "logdesk/model/Records.h"

#include <new>

#include "comdef.h"
#include "oleauto.h"
#include "utf.h"

namespace logdesk {

AirplayRow::AirplayRow(int stationId, int stid, SegmentType segmentType, int sourceId, int titleId,
                       const COleDateTime& startTime, const COleDateTime& endTime)
    : station_id(stationId), start(startTime), end(endTime), sonitrak_id(stid), segment_type_id(segmentType),
      source_id(sourceId), title_id(titleId) {
    // Whatever status the given times carried, both become valid and keep their values; the test
    // builds a row from an invalid 5.0 and expects valid.
    start.SetStatus(COleDateTime::valid);
    end.SetStatus(COleDateTime::valid);
}

// The row's station and start time are not carried; removed, visited and the field lists keep
// their defaults.
ReviewListEntry::ReviewListEntry(const ReviewRow& row)
    : stid(row.sonitrak_id), titleId(row.title_id), reviewed(row.reviewed), hits(row.frequency),
      timesReviewed(row.num_times_reviewed), segmentType(row.segment_type_id), metaTitleId(row.meta_title_id),
      stidsTitled(row.numStidsTitled), airplays(row.numAirplays), xcRoot(row.xcRoot), spotImport(row.spot_import),
      isDR(row.IsDR) {}

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The zone suffix a service time may carry: "Z", or a sign, two digits, ":" and two digits.
std::size_t ZoneSuffixLength(const std::u16string& text) {
    if (!text.empty() && text.back() == u'Z') return 1;
    // With no Z, fewer than six characters means no suffix. For "2024-03-05 14:30:00-05:00" (25
    // characters) the check starts at index 19, the minus sign, and returns 6.
    if (text.size() < 6) return 0;
    const std::size_t at = text.size() - 6;
    const bool shaped = (text[at] == u'+' || text[at] == u'-') && IsDigit(text[at + 1]) && IsDigit(text[at + 2]) &&
                        text[at + 3] == u':' && IsDigit(text[at + 4]) && IsDigit(text[at + 5]);
    return shaped ? 6 : 0;
}

int Digits(const std::u16string& text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) value = value * 10 + (text[at + i] - u'0');
    return value;
}

// The service's own form "yyyy-mm-dd hh:mm:ss" read without the general parser (a day of
// airplays is tens of thousands of these); false leaves the text to the parser.
bool ReadServiceForm(const std::u16string& text, COleDateTime& time) {
    static constexpr char16_t kShape[] = u"0000-00-00 00:00:00";
    if (text.size() != 19) return false;
    for (std::size_t i = 0; i < 19; ++i) {
        // A '0' in the shape stands for any ASCII digit, so "2024-3-5 14:30:00" fails here on
        // length and goes to the general parser.
        if (kShape[i] == u'0' ? !IsDigit(text[i]) : text[i] != kShape[i]) return false;
    }
    COleDateTime read;
    if (read.SetDateTime(Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2), Digits(text, 11, 2),
                         Digits(text, 14, 2), Digits(text, 17, 2)) != 0)
        return false;
    time = read;
    return true;
}

}  // namespace

COleDateTime ParseXsdDateTime(const char* text) {
    std::u16string wide;
    try {
        wide = platform::Utf8ToUtf16(text ? text : "");
    } catch (const std::bad_alloc&) {
        _com_issue_error(E_OUTOFMEMORY);
    }
    if (const std::size_t t = wide.find(u'T'); t != std::u16string::npos) wide[t] = u' ';
    // The zone goes before the fraction: ".987-05:00" leaves ".987", which the cut at the last dot
    // then drops without rounding.
    wide.resize(wide.size() - ZoneSuffixLength(wide));
    if (const std::size_t dot = wide.rfind(u'.'); dot != std::u16string::npos) wide.resize(dot);

    COleDateTime time;
    if (ReadServiceForm(wide, time)) return time;
    DATE value = 0;
    const HRESULT hr = VarDateFromStr(wide.c_str(), LOCALE_USER_DEFAULT, 0, &value);
    if (SUCCEEDED(hr)) return COleDateTime(value);
    if (hr == E_OUTOFMEMORY) _com_issue_error(hr);
    // DISP_E_TYPEMISMATCH gives 0 and any other failure -1.0; both are marked invalid.
    time = COleDateTime(hr == DISP_E_TYPEMISMATCH ? 0.0 : -1.0);
    time.SetStatus(COleDateTime::invalid);
    return time;
}

}  // namespace logdesk
