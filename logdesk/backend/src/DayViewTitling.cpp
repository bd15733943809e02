/*
 * Sends the writes of titling from the day view: retitling an item, inserting an airplay entry and
 * adding a fingerprint. It also counts the newspaper spots that carry a title. Each call sets the
 * session credentials, formats any times into strings that stay alive across the call, and returns
 * the service's answer.
 */
#include "logdesk/backend/DayViewTitling.h"

#include "logdesk/backend/Call.h"

namespace logdesk::backend {

// Uses the default failure text; the other overload lets callers word it themselves.
bool RetitleSonitrakId5(int stid, int titleId, SegmentType segmentType, int userId) {
    return RetitleSonitrakId5(stid, titleId, segmentType, userId, "Error retitling sonitrak ID");
}

bool RetitleSonitrakId5(int stid, int titleId, SegmentType segmentType, int userId, const char* failure) {
    _ns1__retitle_sonitrak_id5 request;
    SetCredentials(request);
    request.sonitrak_id = stid;
    request.title_id = titleId;
    request.segment_type = segmentType;
    request.user_id = userId;
    // The format id always goes as 0 from this call.
    request.newFormatID = 0;
    _ns1__retitle_sonitrak_id5Response response;
    CallOrShow(soap_call___ns1__retitle_sonitrak_id5, request, response, failure);
    // The result is true only when the answer's first number is non-zero; 0 is the fallback
    // FirstNumber is given, so an answer read as 0 gives false.
    return FirstNumber(RowsOf(response.retitle_sonitrak_id5Result), 0) != 0;
}

int InsertAirplayEntry2(int stationId, SegmentType segmentType, int titleId, const COleDateTime& start,
                        const COleDateTime& end) {
    std::string startText = ServiceTime(start), endText = ServiceTime(end);
    _ns1__InsertAirplayEntry2 request;
    SetCredentials(request);
    request.station_id = stationId;
    request.start_time_string = startText.data();
    request.end_time_string = endText.data();
    request.segment_type_id = segmentType;
    // The source is always kSourceWindow here, while AddFingerprint2 takes its source from the
    // caller.
    request.source_id = kSourceWindow;
    request.title_id = titleId;
    _ns1__InsertAirplayEntry2Response response;
    CallOrThrow(soap_call___ns1__InsertAirplayEntry2, request, response, "Could not insert airplay entry (2)");
    return response.InsertAirplayEntry2Result;
}

int AddFingerprint2(int stationId, int stid, int titleId, SegmentType segmentType, int sourceId, const COleDateTime& start,
                    const COleDateTime& end) {
    // Start and end are formatted before the request so its pointers stay valid through the call.
    std::string startText = ServiceTime(start), endText = ServiceTime(end);
    _ns1__SonitrakFingerprint_Add2 request;
    SetCredentials(request);
    request.sonitrakID = stid;
    request.titleID = titleId;
    request.segTypeID = segmentType;
    request.sourceID = sourceId;
    request.stationID = stationId;
    request.startStr = startText.data();
    request.endStr = endText.data();
    _ns1__SonitrakFingerprint_Add2Response response;
    CallOrShow(soap_call___ns1__SonitrakFingerprint_Add2, request, response, "Sonitrak Fingerprint Add (2) failed");
    return response.SonitrakFingerprint_Add2Result;
}

int GetNumNewspaperSpotsWithTitle(int titleId) {
    _ns1__GetNumNewspaperSpotsWithTitle request;
    SetCredentials(request);
    request.titleID = titleId;
    _ns1__GetNumNewspaperSpotsWithTitleResponse response;
    CallOrThrow(soap_call___ns1__GetNumNewspaperSpotsWithTitle, request, response,
                "Could not retrieve number of newspaper spots with title");
    return response.GetNumNewspaperSpotsWithTitleResult;
}

}  // namespace logdesk::backend
