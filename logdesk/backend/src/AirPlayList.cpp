/*
 * Reads the airplays of one item or of one title into list rows, each with whether it has audio.
 * Also asks the service for an item's titler and verifier names, a title's airplay counts, a new
 * item for a retitle, and the move of one airplay to another item. Every call fills the session
 * credentials first, then calls the stub. The two list reads share ReadAirPlayListRow through
 * ReadRows, which steps `progress` via ReadCounted, and only the title list reads the creation
 * date.
 */
#include "logdesk/backend/AirPlayList.h"

#include "logdesk/backend/Call.h"

namespace logdesk::backend {
namespace {

// A missing column leaves `field` unchanged; a column present without a value is parsed as an
// empty text.
void ReadTime(const service::DataSetRow& row, const char* column, COleDateTime& field) {
    if (const auto* found = row.Find(column)) field = ParseXsdDateTime(found->value ? found->value->c_str() : "");
}

std::vector<AirPlayListRow> ReadRows(const std::vector<service::DataSetRow>& rows, bool titleMode,
                                     RowProgress& progress) {
    return ReadCounted(rows, progress, [&](const service::DataSetRow& row) { return ReadAirPlayListRow(row, titleMode); });
}

}  // namespace

// Fields whose columns are absent keep the row's defaults; audioExists becomes true only for the
// exact text "true", so "True" or "1" read as false.
AirPlayListRow ReadAirPlayListRow(const service::DataSetRow& columns, bool titleMode) {
    AirPlayListRow row;
    ReadInt(columns, "station_id", row.airplay.station_id);
    ReadTime(columns, "start_time", row.airplay.start);
    ReadTime(columns, "end_time", row.airplay.end);
    ReadInt(columns, "sonitrak_id", row.airplay.sonitrak_id);
    ReadInt(columns, "segment_type_id", row.airplay.segment_type_id);
    ReadInt(columns, "source_id", row.airplay.source_id);
    if (auto name = columns.Text("name")) row.stationName = Wide(*name);
    if (auto audio = columns.Text("audioExists")) row.audioExists = *audio == "true";
    // Only the title list asks for this column, so the item list leaves creationDate at its
    // default.
    if (titleMode) ReadTime(columns, "creation_date", row.creationDate);
    return row;
}

void GetTitlerVerifierForSonitrakID(int stid, std::u16string& titler, std::u16string& verifier) {
    _ns1__GetTitlerVerifierForSonitrakID request;
    SetCredentials(request);
    request.sonitrakID = stid;
    _ns1__GetTitlerVerifierForSonitrakIDResponse response;
    CallOrThrow(soap_call___ns1__GetTitlerVerifierForSonitrakID, request, response,
                "Could not retrieve titler and verifier for sonitrak ID");
    const auto rows = RowsOf(response.GetTitlerVerifierForSonitrakIDResult);
    // With no row, and for each name column that is absent, the caller's strings keep what they
    // held.
    if (rows.empty()) return;
    if (auto name = rows[0].Text("titlerName")) titler = Wide(*name);
    if (auto name = rows[0].Text("verifierName")) verifier = Wide(*name);
}

AirplayCounts GetCountAirplaysForTitle(int titleId, SegmentType segmentType) {
    _ns1__GetCountAirplaysForTitle request;
    SetCredentials(request);
    request.titleID = titleId;
    request.segmentType = segmentType;
    _ns1__GetCountAirplaysForTitleResponse response;
    CallOrThrow(soap_call___ns1__GetCountAirplaysForTitle, request, response,
                "Could not retrieve airplay counts for title");
    const auto rows = RowsOf(response.GetCountAirplaysForTitleResult);
    AirplayCounts counts;
    // An answer with no row gives the default counts rather than reading any column.
    if (rows.empty()) return counts;
    counts.withAudio = static_cast<int>(rows[0].Long("countAirplaysWithAudio"));
    counts.noAudio = static_cast<int>(rows[0].Long("countAirplaysNoAudio"));
    counts.imports = static_cast<int>(rows[0].Long("countImports"));
    return counts;
}

std::vector<AirPlayListRow> GetAllAirplaysForSonitrakId(int stid, RowProgress& progress) {
    _ns1__get_all_airplays_for_sonitrak_id_with_audio_indicator request;
    SetCredentials(request);
    request.sonitrakID = stid;
    _ns1__get_all_airplays_for_sonitrak_id_with_audio_indicatorResponse response;
    CallOrThrow(soap_call___ns1__get_all_airplays_for_sonitrak_id_with_audio_indicator, request, response,
                "get_all_airplays_for_sonitrak_id_with_audio_indicator failed");
    return ReadRows(RowsOf(response.get_all_airplays_for_sonitrak_id_with_audio_indicatorResult), false, progress);
}

std::vector<AirPlayListRow> GetAllAirplaysForTitle(int titleId, SegmentType segmentType, bool onlyWithAudio,
                                                   RowProgress& progress) {
    _ns1__get_all_airplays_for_title_with_audio_indicator3 request;
    SetCredentials(request);
    request.titleID = titleId;
    request.segmentType = segmentType;
    // Imported airplays are always asked for; onlyWithAudio goes as 1 or 0.
    request.imports = 1;
    request.onlyWithAudio = onlyWithAudio ? 1 : 0;
    _ns1__get_all_airplays_for_title_with_audio_indicator3Response response;
    CallOrThrow(soap_call___ns1__get_all_airplays_for_title_with_audio_indicator3, request, response,
                "get_all_airplays_for_title_with_audio_indicator3 failed");
    return ReadRows(RowsOf(response.get_all_airplays_for_title_with_audio_indicator3Result), true, progress);
}

int CreateNewSTIDForRetitles(SegmentType segmentType, int newTitleId, int oldStid, int userId) {
    _ns1__CreateNewSTIDForRetitles request;
    SetCredentials(request);
    request.segment_type_id = segmentType;
    request.title_id = newTitleId;
    request.old_sonitrak_id = oldStid;
    request.user_id = userId;
    // The application name goes with this write, as with ChangeAirplaySTID below; the read calls
    // above send none.
    request.application_name = ApplicationName();
    _ns1__CreateNewSTIDForRetitlesResponse response;
    CallOrShow(soap_call___ns1__CreateNewSTIDForRetitles, request, response,
               "Create new sonitrak ID for retitles failed.");
    // The service's answer is returned as it stands, with no check of its value.
    return response.CreateNewSTIDForRetitlesResult;
}

void ChangeAirplaySTID(const AirplayRow& airplay, int newStid, int userId) {
    // The request holds a pointer into `start`'s buffer, so the text must live until the call
    // returns; it is formatted as "%m/%d/%Y %H:%M:%S".
    std::string start = ServiceTime(airplay.start);
    _ns1__ChangeAirplaySTID request;
    SetCredentials(request);
    request.station_id = airplay.station_id;
    request.dtStartTimeStr = start.data();
    request.old_sonitrak_id = airplay.sonitrak_id;
    request.new_sonitrak_id = newStid;
    request.user_id = userId;
    request.application_name = ApplicationName();
    _ns1__ChangeAirplaySTIDResponse response;
    CallOrShow(soap_call___ns1__ChangeAirplaySTID, request, response, "Change airplay STID failed.");
}

}  // namespace logdesk::backend
