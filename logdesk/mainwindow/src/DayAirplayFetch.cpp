// The day's airplays from the service.
#include "logdesk/mainwindow/DayListBuilder.h"
#include "logdesk/service/DataSetReader.h"
#include "logdesk/service/ServiceCalls.h"
#include "logdesk/session/ServiceErrors.h"
#include "logdesk/session/ServiceSession.h"
#include "utf.h"

namespace logdesk {
namespace {

// Month/day/year with a 24-hour clock, converted to UTF-8 for the request's string fields.
std::string RequestTime(const COleDateTime& time) { return platform::Utf16ToUtf8(time.Format("%m/%d/%Y %H:%M:%S")); }

void ReadInt(const service::DataSetRow& row, const char* column, int& field) {
    // A missing column leaves the field as it was, here the AirplayRow default.
    if (row.Find(column)) field = static_cast<int>(row.Long(column));
}

void ReadTime(const service::DataSetRow& row, const char* column, COleDateTime& field) {
    if (const auto* found = row.Find(column)) {
        // A column without text reads as no date.
        field = ParseXsdDateTime(found->value ? found->value->c_str() : "");
    }
}

}  // namespace

// Yields one row per data set row, in the reader's order. The station comes from the argument; any
// time or id column absent from a row keeps its default.
std::vector<AirplayRow> ReadDayAirplays(int station, const char* dataSet) {
    std::vector<AirplayRow> rows;
    const std::vector<service::DataSetRow> read = service::ReadDataSetRows(dataSet);
    rows.reserve(read.size());
    for (const service::DataSetRow& columns : read) {
        AirplayRow row;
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
    const std::string start = RequestTime(from);
    const std::string end = RequestTime(to);
    _ns1__get_airplay_with_titles2 request;
    logdesk::SetCredentials(request);
    request.station_id = station;
    // The request only borrows these buffers, so start and end must outlive the SOAP call, as they
    // do here as locals.
    request.start_no_earlier_than_2_string = const_cast<char*>(start.c_str());
    request.start_no_later_than_3_string = const_cast<char*>(end.c_str());
    _ns1__get_airplay_with_titles2Response response;
    const char* endpoint = g_bstrEndpoint;
    const int result = soap_call___ns1__get_airplay_with_titles2(g_pSoap, endpoint, nullptr, &request, response);
    // A nonzero SOAP result is thrown, not returned as an empty list.
    if (result != 0) ThrowServiceCallError("get_airplay_with_titles2 failed", result);
    return ReadDayAirplays(station, response.get_airplay_with_titles2Result ? response.get_airplay_with_titles2Result->__any
                                                                            : nullptr);
}

}  // namespace logdesk
