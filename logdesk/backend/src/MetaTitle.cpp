/*
 * Builds meta title rows from the service's data-set rows and wraps three service calls for the
 * items of a meta title. ReadMetaTitleRow turns one data-set row into a MetaTitleRow, and
 * GetSonitrakIDsForMetaTitle applies it to each row of its response, in order. The untitle and
 * retitle calls send an item ID, the user and the application name, and return nothing. Every
 * request gets its credentials from SetCredentials before its own members are filled.
 */
#include "logdesk/backend/MetaTitle.h"

#include "logdesk/backend/Call.h"

namespace logdesk::backend {
namespace {

// Sets the optional only when the column has text, converting it with Wide. A missing or valueless
// column leaves the field as it was, which in a freshly built row is an empty optional.
void ReadText(const service::DataSetRow& row, const char* column, std::optional<std::u16string>& field) {
    if (auto text = row.Text(column)) field = Wide(*text);
}

}  // namespace

// Columns are read one by one, so any column absent from the row leaves its member at the
// MetaTitleRow default. The "class" column lands in className.
MetaTitleRow ReadMetaTitleRow(const service::DataSetRow& columns) {
    MetaTitleRow row;
    ReadInt(columns, "meta_title_id", row.meta_title_id);
    ReadInt(columns, "review_state", row.review_state);
    ReadInt(columns, "hits", row.hits);
    ReadInt(columns, "sonitrak_id", row.sonitrak_id);
    ReadText(columns, "station", row.station);
    ReadText(columns, "reported_format", row.reported_format);
    ReadText(columns, "source_type", row.source_type);
    ReadInt(columns, "segment_type_id", row.segment_type_id);
    ReadText(columns, "segment_type", row.segment_type);
    ReadInt(columns, "title_id", row.title_id);
    ReadText(columns, "artistAccount", row.artistAccount);
    ReadText(columns, "titleParent", row.titleParent);
    ReadText(columns, "class", row.className);
    ReadText(columns, "titler", row.titler);
    ReadText(columns, "verifier", row.verifier);
    // Unlike the text columns, a creation_date column that is present but has no value is not
    // skipped: an empty string is handed to ParseXsdDateTime.
    if (const auto* found = columns.Find("creation_date"))
        row.creation_date = ParseXsdDateTime(found->value ? found->value->c_str() : "");
    ReadInt(columns, "fpSeconds", row.fpSeconds);
    ReadInt(columns, "minAirplaySeconds", row.minAirplaySeconds);
    ReadInt(columns, "maxAirplaySeconds", row.maxAirplaySeconds);
    ReadInt(columns, "audioAvailable", row.audioAvailable);
    ReadText(columns, "alternate_format", row.alternate_format);
    ReadInt(columns, "title_ancestor", row.title_ancestor);
    ReadInt(columns, "IsDR", row.IsDR);
    return row;
}

// The bool is sent as 1 or 0. The returned vector keeps the service's row order and is empty when
// the result has no rows.
std::vector<MetaTitleRow> GetSonitrakIDsForMetaTitle(int metaTitleId, bool verifier) {
    _ns1__GetSonitrakIDsForMetaTitle request;
    SetCredentials(request);
    request.metaTitleID = metaTitleId;
    request.verifier = verifier ? 1 : 0;
    _ns1__GetSonitrakIDsForMetaTitleResponse response;
    CallOrThrow(soap_call___ns1__GetSonitrakIDsForMetaTitle, request, response,
                "Could not retrieve the items of the meta title");
    std::vector<MetaTitleRow> rows;
    for (const auto& columns : RowsOf(response.GetSonitrakIDsForMetaTitleResult)) rows.push_back(ReadMetaTitleRow(columns));
    return rows;
}

void UntitleSonitrakIDAndDescendants2(int stid, int userId) {
    _ns1__UntitleSonitrakIDAndDescendants2 request;
    SetCredentials(request);
    request.sonitrakID = stid;
    request.user_id = userId;
    request.application_name = ApplicationName();
    _ns1__UntitleSonitrakIDAndDescendants2Response response;
    CallOrThrow(soap_call___ns1__UntitleSonitrakIDAndDescendants2, request, response, "Untitling item failed");
}

// Uses CallOrShow rather than the CallOrThrow of the other two calls. The audio row supplies both
// the station and the audio window.
void RetitleSonitrakIDAndDescendants(int stid, SegmentType newSegmentType, int newTitleId, const COleDateTime& started,
                                     const COleDateTime& ended, const AirplayRow& audio, int userId) {
    // The four time strings are locals because the request holds pointers into them through
    // data(). They must stay alive until the call below returns.
    std::string start = ServiceTime(started), end = ServiceTime(ended);
    std::string audioStart = ServiceTime(audio.start), audioEnd = ServiceTime(audio.end);
    _ns1__RetitleSonitrakIDAndDescendants request;
    SetCredentials(request);
    request.sonitrakID = stid;
    request.newSegmentType = newSegmentType;
    request.newTitleID = newTitleId;
    request.dtStartProcess = start.data();
    request.dtEndProcess = end.data();
    request.audioStationID = audio.station_id;
    request.dtAudioStart = audioStart.data();
    request.dtAudioEnd = audioEnd.data();
    request.user_id = userId;
    request.application_name = ApplicationName();
    _ns1__RetitleSonitrakIDAndDescendantsResponse response;
    CallOrShow(soap_call___ns1__RetitleSonitrakIDAndDescendants, request, response, "Re-titling item failed");
}

}  // namespace logdesk::backend
