/*
 * Splits an item's airplay through the service and reads the rows the service answers with. It
 * also asks for related items to be cross-checked again and clears an item's fingerprint from
 * every station. Both split operations go through SendSplit, which sends the old and new airplay
 * windows. SendSplit then hands the answer's data set to ReadSplitRows, which separates the item's
 * own row from the others.
 */
#include "logdesk/backend/Split.h"

#include "logdesk/backend/Call.h"

namespace logdesk::backend {
namespace {

// Serves both split operations, which differ only in request type, response type, call function
// and the member pointer that picks the result out of the response.
template <class Request, class Response, class Send, class Result>
SplitResult SendSplit(Send call, Result result, const AirplayRow& oldRow, const AirplayRow& newRow, int userId,
                      int sequence) {
    // The array holds old start, old end, new start and new end in that order. The request points
    // into these strings, so they must outlive the call.
    std::string times[4] = {ServiceTime(oldRow.start), ServiceTime(oldRow.end), ServiceTime(newRow.start),
                            ServiceTime(newRow.end)};
    Request request;
    SetCredentials(request);
    request.sonitrakID = oldRow.sonitrak_id;
    request.stationID = oldRow.station_id;
    request.oldStartTimeString = times[0].data();
    request.oldEndTimeString = times[1].data();
    request.newStartTimeString = times[2].data();
    request.newEndTimeString = times[3].data();
    request.userID = userId;
    request.sourceID = kSourceWindow;
    request.verifyVerifierSequence = sequence;
    constexpr const char* kRefused = "Error changing times of suspect in Airplay database table.\r\n";
    Response response;
    // A failed call throws the same text as a refused split, so the two cases look alike to the
    // user.
    if (call(g_pSoap, Endpoint(), nullptr, &request, response) != 0) throw ShownCallError(kRefused);
    const auto* data = response.*result;
    // A null result is passed on as a null data set.
    SplitResult split = ReadSplitRows(data ? data->__any : nullptr);
    // An answer that names no row as the item's own made no split the item can go on with.
    if (split.stid == 0) throw ShownCallError(kRefused);
    return split;
}

}  // namespace

// A row whose "main" column is non-zero supplies split.stid and is left out of rows; every other
// row is collected. For example, rows with sonitrak_id 55 (main 1), 56 and 57 give stid 55 and two
// rows. When several rows are marked main, the last one wins.
SplitResult ReadSplitRows(const char* dataSet) {
    SplitResult split;
    for (const auto& row : service::ReadDataSetRows(dataSet)) {
        AirplayRow airplay;
        ReadInt(row, "station_id", airplay.station_id);
        if (row.Find("start_time")) airplay.start = ParseXsdDateTime(row.Text("start_time").value_or("").c_str());
        if (row.Find("end_time")) airplay.end = ParseXsdDateTime(row.Text("end_time").value_or("").c_str());
        ReadInt(row, "sonitrak_id", airplay.sonitrak_id);
        ReadInt(row, "segment_type_id", airplay.segment_type_id);
        ReadInt(row, "source_id", airplay.source_id);
        ReadInt(row, "frequency", airplay.frequency);
        if (row.Find("main") && row.Long("main") != 0)
            split.stid = airplay.sonitrak_id;
        else
            split.rows.push_back(airplay);
    }
    return split;
}

std::vector<int> ReCrossCheckRelated2(int stid, int userId, int verifyVerifierSequence) {
    _ns1__ReCrossCheckRelated2 request;
    SetCredentials(request);
    request.sonitrak_id = stid;
    request.user_id = userId;
    request.application_name = ApplicationName();
    request.verifyVerifierSequence = verifyVerifierSequence;
    _ns1__ReCrossCheckRelated2Response response;
    CallOrShow(soap_call___ns1__ReCrossCheckRelated2, request, response, "Error setting items to be recrosschecked.");
    std::vector<int> stids;
    for (const auto& row : RowsOf(response.ReCrossCheckRelated2Result)) {
        // Starts at 0 for each row, so each data-set row adds exactly one entry, in order.
        int related = 0;
        ReadInt(row, "sonitrak_id", related);
        stids.push_back(related);
    }
    return stids;
}

void RemoveFingerprintFromAllStations(int stid) {
    _ns1__SonitrakFingerprint_RemoveFromAllStations request;
    SetCredentials(request);
    request.sonitrakID = stid;
    _ns1__SonitrakFingerprint_RemoveFromAllStationsResponse response;
    CallOrShow(soap_call___ns1__SonitrakFingerprint_RemoveFromAllStations, request, response,
               "Error clearing Sonitrak Fingerprint object");
}

// Uses the DiscoverySplit operation; DiscoverySplitOldMethod differs only in the operation it
// calls.
SplitResult DiscoverySplit(const AirplayRow& oldRow, const AirplayRow& newRow, int userId, int verifyVerifierSequence) {
    return SendSplit<_ns1__DiscoverySplit, _ns1__DiscoverySplitResponse>(
        soap_call___ns1__DiscoverySplit, &_ns1__DiscoverySplitResponse::DiscoverySplitResult, oldRow, newRow, userId,
        verifyVerifierSequence);
}

SplitResult DiscoverySplitOldMethod(const AirplayRow& oldRow, const AirplayRow& newRow, int userId,
                                    int verifyVerifierSequence) {
    return SendSplit<_ns1__DiscoverySplitOldMethod, _ns1__DiscoverySplitOldMethodResponse>(
        soap_call___ns1__DiscoverySplitOldMethod, &_ns1__DiscoverySplitOldMethodResponse::DiscoverySplitOldMethodResult,
        oldRow, newRow, userId, verifyVerifierSequence);
}

}  // namespace logdesk::backend
