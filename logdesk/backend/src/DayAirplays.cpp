/*
 * Fetches a station's airplays between two times and reads them into airplay rows, and asks for
 * the earliest and last start times the station has. The two start-time calls share
 * StartTimeForStation. It sends the station, checks the call and turns the service's time_t into a
 * local wall-clock COleDateTime.
 */
#include "logdesk/backend/DayAirplays.h"

#include <ctime>

#include "logdesk/backend/Call.h"

namespace logdesk::backend {
namespace {

void ReadTime(const service::DataSetRow& row, const char* column, COleDateTime& field) {
    if (const auto* found = row.Find(column)) {
        // A column without text reads as no date.
        field = ParseXsdDateTime(found->value ? found->value->c_str() : "");
    }
}

// The service's time, read as the local wall-clock time of the computer (as data-set times are).
COleDateTime LocalWallClock(time_t time) {
    // localtime_r counts years from 1900 and months from 0, hence the +1900 and +1 when building
    // the COleDateTime; the other fields carry over unchanged.
    std::tm fields{};
    localtime_r(&time, &fields);
    return COleDateTime(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min,
                        fields.tm_sec);
}

// Request and Response are named by the caller, while `result` is a member pointer picking which
// time_t of the response is converted.
template <class Request, class Response, class Call>
COleDateTime StartTimeForStation(int station, const char* words, Call call, time_t Response::*result) {
    Request request;
    SetCredentials(request);
    request.station_id = station;
    Response response;
    CallOrThrow(call, request, response, words);
    return LocalWallClock(response.*result);
}

}  // namespace

std::vector<AirplayRow> ReadDayAirplays(int station, const char* dataSet) {
    std::vector<AirplayRow> rows;
    // Rows are read once into a vector so the output can be reserved to the same size.
    const std::vector<service::DataSetRow> read = service::ReadDataSetRows(dataSet);
    rows.reserve(read.size());
    for (const service::DataSetRow& columns : read) {
        AirplayRow row;
        // The data-set rows are not read for a station column here, so every row takes the station
        // the caller passed.
        row.station_id = station;
        ReadTime(columns, "start_time", row.start);
        ReadTime(columns, "end_time", row.end);
        ReadInt(columns, "sonitrak_id", row.sonitrak_id);
        ReadInt(columns, "segment_type_id", row.segment_type_id);
        ReadInt(columns, "title_id", row.title_id);
        ReadInt(columns, "source_id", row.source_id);
        rows.push_back(row);
    }
    return rows;
}

std::vector<AirplayRow> FetchDayAirplays(int station, const COleDateTime& from, const COleDateTime& to) {
    // The request points into these strings' buffers, so they must outlive the call.
    std::string start = ServiceTime(from);
    std::string end = ServiceTime(to);
    _ns1__get_airplay_with_titles2 request;
    SetCredentials(request);
    request.station_id = station;
    request.start_no_earlier_than_2_string = start.data();
    request.start_no_later_than_3_string = end.data();
    _ns1__get_airplay_with_titles2Response response;
    CallOrThrow(soap_call___ns1__get_airplay_with_titles2, request, response, "get_airplay_with_titles2 failed");
    const auto* result = response.get_airplay_with_titles2Result;
    // A response without a result passes a null data set to the reader.
    return ReadDayAirplays(station, result ? result->__any : nullptr);
}

COleDateTime GetEarliestStartTimeForStation(int station) {
    return StartTimeForStation<_ns1__GetEarliestStartTimeForStation, _ns1__GetEarliestStartTimeForStationResponse>(
        station, "Could not retrieve earliest start time for station", soap_call___ns1__GetEarliestStartTimeForStation,
        &_ns1__GetEarliestStartTimeForStationResponse::GetEarliestStartTimeForStationResult);
}

COleDateTime GetLastStartTimeForStation(int station) {
    return StartTimeForStation<_ns1__GetLastStartTimeForStation, _ns1__GetLastStartTimeForStationResponse>(
        station, "Could not retrieve last start time for station", soap_call___ns1__GetLastStartTimeForStation,
        &_ns1__GetLastStartTimeForStationResponse::GetLastStartTimeForStationResult);
}

}  // namespace logdesk::backend
