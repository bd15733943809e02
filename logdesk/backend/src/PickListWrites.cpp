/*
 * Wraps service calls that read and write per-item values: the audio track map ID, the DR flag and
 * a title change across the items of a title. It also counts the items of a title for two segment
 * types. Each single-purpose call has a short overload that supplies a fixed failure text and,
 * where needed, ApplicationName(), then forwards to the full form.
 */
#include "logdesk/backend/PickListWrites.h"

#include "logdesk/backend/Call.h"

namespace logdesk::backend {

// Forwards with a fixed failure text. Callers that need their own message use the two-argument
// form.
int GetAudioTrackMapIdForSonitrakId(int stid) {
    return GetAudioTrackMapIdForSonitrakId(stid, "Could not retrieve audio track map ID for sonitrak ID");
}

int GetAudioTrackMapIdForSonitrakId(int stid, const char* failure) {
    _ns1__GetAudioTrackMapIDForSonitrakID request;
    SetCredentials(request);
    request.sonitrakID = stid;
    _ns1__GetAudioTrackMapIDForSonitrakIDResponse response;
    CallOrThrow(soap_call___ns1__GetAudioTrackMapIDForSonitrakID, request, response, failure);
    // The service's integer result is returned as is, with no check of its value.
    return response.GetAudioTrackMapIDForSonitrakIDResult;
}

void SetAudioTrackMapIdForSonitrakId(int stid, int trackMap) {
    SetAudioTrackMapIdForSonitrakId(stid, trackMap, "Set audio track map ID for sonitrak ID failed");
}

void SetAudioTrackMapIdForSonitrakId(int stid, int trackMap, const char* failure) {
    _ns1__SetAudioTrackMapIDForSonitrakID request;
    SetCredentials(request);
    request.sonitrakID = stid;
    request.audioTrackMapID = trackMap;
    _ns1__SetAudioTrackMapIDForSonitrakIDResponse response;
    CallOrThrow(soap_call___ns1__SetAudioTrackMapIDForSonitrakID, request, response, failure);
}

void SetIsDRForSonitrakIdWithProductivity(int stid, int isDR, int userId) {
    SetIsDRForSonitrakIdWithProductivity(stid, isDR, userId, ApplicationName(), "Error setting DR data");
}

// The application name is copied into a local string so the request can point at a writable
// buffer. That buffer lives until the call returns.
void SetIsDRForSonitrakIdWithProductivity(int stid, int isDR, int userId, const std::string& applicationName,
                                          const char* failure) {
    // Start and end of processing are both set to the same current time. The recorded span is
    // therefore zero length.
    std::string now = ServiceTime(COleDateTime::GetCurrentTime());
    std::string application = applicationName;
    _ns1__SetIsDRForSonitrakIDWithProductivity request;
    SetCredentials(request);
    request.sonitrakID = stid;
    request.isDR = isDR;
    request.user_id = userId;
    request.dtStartProcessStr = now.data();
    request.dtEndProcessStr = now.data();
    request.application_name = application.data();
    _ns1__SetIsDRForSonitrakIDWithProductivityResponse response;
    CallOrShow(soap_call___ns1__SetIsDRForSonitrakIDWithProductivity, request, response, failure);
}

int GetNumSonitrakIdsForTitleId(int titleId, SegmentType segmentType1, SegmentType segmentType2) {
    _ns1__get_num_sonitrak_ids_for_title_id request;
    SetCredentials(request);
    request.title_id = titleId;
    request.segment_type1 = segmentType1;
    request.segment_type2 = segmentType2;
    _ns1__get_num_sonitrak_ids_for_title_idResponse response;
    CallOrShow(soap_call___ns1__get_num_sonitrak_ids_for_title_id, request, response,
               "Error getting number of fingerprints for title");
    // When no number comes back, FirstNumber's fallback of -1 is returned. Any value is narrowed
    // to int.
    return static_cast<int>(FirstNumber(RowsOf(response.get_num_sonitrak_ids_for_title_idResult), -1));
}

// Sends both segment types, the old and new title IDs and the two flags in one call. newspaper and
// deleteTitle go out unchanged as the request's newspaper and delete_title.
void ChangeTitleForSonitrakId2(int oldId, SegmentType segmentType1, SegmentType segmentType2, int newId, bool newspaper,
                               bool deleteTitle, int userId) {
    _ns1__ChangeTitleForSonitrakID2 request;
    SetCredentials(request);
    request.oldID = oldId;
    request.segment_type1 = segmentType1;
    request.segment_type2 = segmentType2;
    request.newID = newId;
    request.user_id = userId;
    request.application_name = ApplicationName();
    request.newspaper = newspaper;
    request.delete_title = deleteTitle;
    _ns1__ChangeTitleForSonitrakID2Response response;
    CallOrShow(soap_call___ns1__ChangeTitleForSonitrakID2, request, response, "Change Title ID for Sonitrak ID failed");
}

}  // namespace logdesk::backend
