/*
 * Wraps the service calls made at startup: checking the login, reading the accepted application
 * version range, the user's rights, the stations with their markets, the format, market and
 * media-set choice lists, and each station's audio retention. Every function puts the credentials
 * on a generated request before sending it through the shared soap context, then reads the
 * answered data set rows column by column with ReadInt and ReadText into plain records.
 * ReadChoices turns id and name rows into choice entries, and ChoicesWithAll puts an "ALL" entry
 * in front of the rows for the format and market lists.
 */
#include "logdesk/backend/StartupLoads.h"

#include "logdesk/backend/Call.h"

namespace logdesk::backend {

namespace {

// Entries of (id column, name column) rows; with `minusOneIsAll` the entry of id -1 stands for all.
void ReadChoices(const std::vector<service::DataSetRow>& rows, const char* idColumn, const char* nameColumn,
                 std::vector<ChoiceEntry>& entries, bool minusOneIsAll) {
    // Each row adds one entry after whatever `entries` already holds, so a caller can put an entry
    // first.
    for (const service::DataSetRow& row : rows) {
        ChoiceEntry entry;
        ReadInt(row, idColumn, entry.id);
        ReadText(row, nameColumn, entry.name);
        // Only when `minusOneIsAll` is set does id -1 become the all entry. GetMediaSets sets it.
        // ChoicesWithAll passes false because it adds its own all entry with id 0.
        entry.isAll = minusOneIsAll && entry.id == -1;
        entries.push_back(entry);
    }
}

// A list the service answers, after an entry for all of them.
template <class Request, class Response, class Result>
std::vector<ChoiceEntry> ChoicesWithAll(int (*call)(struct soap*, const char*, const char*, Request*, Response&),
                                        Request& request, Result* Response::*result, const char* failure,
                                        const char* idColumn, const char* nameColumn) {
    // The credentials go on the caller's request, so callers fill only their own members. The
    // request stays alive for the whole call.
    SetCredentials(request);
    Response response;
    CallOrThrow(call, request, response, failure);
    // The leading entry has id 0 and isAll set, so the service's rows start at index 1. A row with
    // id -1 is not treated as all here.
    std::vector<ChoiceEntry> entries{ChoiceEntry{0, _bstr_t(u"ALL"), true}};
    // `result` is a member pointer that picks the response's data set, so one template serves
    // every list operation.
    ReadChoices(RowsOf(response.*result), idColumn, nameColumn, entries, false);
    return entries;
}

}  // namespace

int Verify() {
    _ns1__Verify request;
    SetCredentials(request);
    _ns1__VerifyResponse response;
    // The stub is called directly instead of through CallOrThrow, so that a nonzero gSOAP code
    // gets the verify-specific text with the endpoint. VerifyResult is returned only when the code
    // is 0.
    const int result = soap_call___ns1__Verify(g_pSoap, Endpoint(), nullptr, &request, response);
    if (result != 0) throw ShownCallError(VerifyFailedText(g_pSoap, result, EndpointText()));
    return response.VerifyResult;
}

VersionRange GetApplicationVersion() {
    _ns1__GetApplicationVersion request;
    SetCredentials(request);
    request.applicationName = ApplicationName();
    _ns1__GetApplicationVersionResponse response;
    CallOrShow(soap_call___ns1__GetApplicationVersion, request, response, "Could not retrieve application version");
    VersionRange range;
    const auto rows = RowsOf(response.GetApplicationVersionResult);
    // With no rows, both bounds keep their default-constructed values.
    if (rows.empty()) return range;
    // Only the first row is read. A missing minVersion or maxVersion column is parsed as an empty
    // string.
    range.minimum.Parse(Wide(rows[0].Text("minVersion").value_or(std::string())));
    range.maximum.Parse(Wide(rows[0].Text("maxVersion").value_or(std::string())));
    return range;
}

UserRights GetUserInfo() {
    _ns1__get_user_info request;
    SetCredentials(request);
    // The user asked about is the logged-in user name, narrowed for the request.
    request.userName2 = Narrow(g_bstrUserName);
    _ns1__get_user_infoResponse response;
    const int result = soap_call___ns1__get_user_info(g_pSoap, Endpoint(), nullptr, &request, response);
    // A failed call and a successful call with no rows both end up in the same ShownCallError. In
    // the second case the reported code is 0.
    const auto rows = result == 0 ? RowsOf(response.get_user_infoResult) : std::vector<service::DataSetRow>();
    if (rows.empty())
        throw ShownCallError(ServiceCallShownText("Could not retrieve user info", result, EndpointText()));
    const service::DataSetRow& row = rows[0];
    UserRights rights;
    ReadInt(row, "user_id", rights.user_id);
    // A right changes only when its column is present. It then becomes true only for the exact
    // text "true", so "True" or "1" gives false. Absent columns keep UserRights's defaults.
    const auto flag = [&](const char* column, bool& field) {
        if (row.Find(column)) field = row.Text(column).value_or(std::string()) == "true";
    };
    flag("EnableProgrammingTitleCreation", rights.EnableProgrammingTitleCreation);
    flag("EnableSpotTitleCreation", rights.EnableSpotTitleCreation);
    flag("EnableCleanupTitles", rights.EnableCleanupTitles);
    flag("EnableVerifyMusic", rights.EnableVerifyMusic);
    flag("EnableVerifySpots", rights.EnableVerifySpots);
    flag("EnableVerifyJunk", rights.EnableVerifyJunk);
    flag("EnableVerifyVerifier", rights.EnableVerifyVerifier);
    flag("EnableAltFingerprinting", rights.EnableAltFingerprinting);
    flag("EnableImportEdit", rights.EnableImportEdit);
    flag("EnableDayViewTitling", rights.EnableDayViewTitling);
    ReadText(row, "firstname", rights.firstname);
    ReadText(row, "lastname", rights.lastname);
    return rights;
}

std::vector<StationRecord> GetAllStationsWithMarkets3() {
    _ns1__get_all_stations_with_markets3 request;
    SetCredentials(request);
    _ns1__get_all_stations_with_markets3Response response;
    CallOrThrow(soap_call___ns1__get_all_stations_with_markets3, request, response,
                "Could not retrieve all stations with markets (3)");
    std::vector<StationRecord> stations;
    // One record per row, in the order the service answers.
    for (const service::DataSetRow& row : RowsOf(response.get_all_stations_with_markets3Result)) {
        StationRecord station;
        ReadInt(row, "station_id", station.station_id);
        ReadText(row, "station", station.station);
        ReadInt(row, "market_id", station.market_id);
        ReadText(row, "market", station.market);
        ReadInt(row, "mediaset_id", station.mediaset_id);
        ReadInt(row, "processing_config_id", station.processing_config_id);
        ReadInt(row, "format_id", station.format_id);
        ReadText(row, "format", station.format);
        ReadInt(row, "original_market_id", station.original_market_id);
        ReadText(row, "original_market", station.original_market);
        stations.push_back(station);
    }
    return stations;
}

std::vector<ChoiceEntry> GetAllFormats2() {
    // The subset of formats the workstation lists.
    constexpr int kListedFormats = 2;
    _ns1__get_all_formats2 request;
    request.subset = kListedFormats;
    // Answers the ALL entry first, then one entry per format row of the chosen subset.
    return ChoicesWithAll(soap_call___ns1__get_all_formats2, request,
                          &_ns1__get_all_formats2Response::get_all_formats2Result, "Could not retrieve all formats (2)",
                          "format_id", "format");
}

std::vector<ChoiceEntry> GetAllMarkets() {
    _ns1__get_all_markets request;
    // Same shape as the formats list: the ALL entry, then one entry per market row.
    return ChoicesWithAll(soap_call___ns1__get_all_markets, request,
                          &_ns1__get_all_marketsResponse::get_all_marketsResult, "Could not retrieve all markets",
                          "market_id", "market");
}

std::vector<ChoiceEntry> GetMediaSets() {
    _ns1__GetMediaSets request;
    SetCredentials(request);
    _ns1__GetMediaSetsResponse response;
    CallOrThrow(soap_call___ns1__GetMediaSets, request, response, "Could not retrieve media sets");
    std::vector<ChoiceEntry> mediaSets;
    // Unlike the two lists above, no entry is put in front; a row with id -1 is flagged as the all
    // entry instead.
    ReadChoices(RowsOf(response.GetMediaSetsResult), "mediaset_id", "description", mediaSets, true);
    return mediaSets;
}

std::map<int, int> GetAudioRetentionForStations() {
    _ns1__GetAudioRetentionForStations request;
    SetCredentials(request);
    _ns1__GetAudioRetentionForStationsResponse response;
    CallOrThrow(soap_call___ns1__GetAudioRetentionForStations, request, response,
                "Could not retrieve audio retention for stations");
    std::map<int, int> retention;
    for (const service::DataSetRow& row : RowsOf(response.GetAudioRetentionForStationsResult)) {
        // Both values start at 0, so a column that ReadInt leaves unfilled maps to 0.
        int station = 0, hours = 0;
        ReadInt(row, "station_id", station);
        ReadInt(row, "min_hours_audio_retention", hours);
        // A repeated station_id overwrites the earlier one, so the last row wins.
        retention[station] = hours;
    }
    return retention;
}

}  // namespace logdesk::backend
