/*
 * Sends the title and review writes: setting an item's reviewed state, changing its segment type
 * and title, deleting airplays, changing a music title, unverifying a title, and re-cross-checking
 * an item. The generated requests hold raw char pointers. WriteTimes therefore turns the six
 * review times into strings with ServiceTime, and each write builds its WriteTimes before pointing
 * request members into it. FillReviewedRequest fills the members that SetReviewed3 and
 * SetReviewed4 share. CallForCode sends requests whose only answer the caller needs is the stub's
 * return code.
 */
#include "logdesk/backend/TitleWrites.h"

#include <string>

#include "logdesk/backend/Call.h"
#include "utf.h"

namespace logdesk::backend {

namespace {

// The six times a write carries, kept alive while it is sent.
struct WriteTimes {
    // start and end come from the review's own times, the old pair from the saved audio times, and
    // the new pair from the current ones.
    std::string start, end, oldStart, oldEnd, newStart, newEnd;
    explicit WriteTimes(const ReviewTimes& times)
        : start(ServiceTime(times.start)), end(ServiceTime(times.end)), oldStart(ServiceTime(times.saved.start)),
          oldEnd(ServiceTime(times.saved.end)), newStart(ServiceTime(times.current.start)),
          newEnd(ServiceTime(times.current.end)) {}
};

// The members both reviewed-state writes carry.
template <typename Request>
void FillReviewedRequest(Request& request, WriteTimes& written, const Reviewer& reviewer, const ReviewTimes& times,
                         int stid, int reviewed, bool productivity) {
    SetCredentials(request);
    request.sonitrak_id = stid;
    request.reviewed = reviewed;
    request.productivity = productivity ? 1 : 0;
    request.user_id = reviewer.userId;
    request.start_time_string = written.start.data();
    request.end_time_string = written.end.data();
    request.application_name = ApplicationName();
    request.verifyVerifier = reviewer.verifyVerifier ? 1 : 0;
    // The station is taken from the current audio times, not the saved ones.
    request.audioStationID = times.current.station_id;
    request.oldAudioStartTimeString = written.oldStart.data();
    request.oldAudioEndTimeString = written.oldEnd.data();
    request.newAudioStartTimeString = written.newStart.data();
    request.newAudioEndTimeString = written.newEnd.data();
    request.verifyVerifierSequence = reviewer.verifyVerifierSequence;
}

// Sends `request` through the generated stub and answers its code.
template <class Request, class Response>
int CallForCode(int (*call)(struct soap*, const char*, const char*, Request*, Response&), Request& request) {
    Response response;
    // The response is discarded. A nonzero gSOAP code goes back to the caller instead of being
    // thrown.
    return call(g_pSoap, Endpoint(), nullptr, &request, response);
}

}  // namespace

std::vector<StatusTriple> SetReviewed3(const Reviewer& reviewer, const ReviewTimes& times, int stid, int reviewed,
                                       bool productivity) {
    WriteTimes written(times);
    _ns1__SetReviewed3 request;
    FillReviewedRequest(request, written, reviewer, times, stid, reviewed, productivity);
    // Only SetReviewed3 sets auto_verify; SetReviewed4 leaves that member as FillReviewedRequest
    // does not touch it.
    request.auto_verify = 1;
    _ns1__SetReviewed3Response response;
    CallOrThrow(soap_call___ns1__SetReviewed3, request, response, "Set reviewed (3) failed");
    std::vector<StatusTriple> triples;
    // Each answered row gives one item with its reviewed status before and after the write.
    for (const auto& row : RowsOf(response.SetReviewed3Result)) {
        StatusTriple triple;
        ReadInt(row, "sonitrak_id", triple.stid);
        ReadInt(row, "old_reviewed_status", triple.oldStatus);
        ReadInt(row, "new_reviewed_status", triple.newStatus);
        triples.push_back(triple);
    }
    return triples;
}

int SetReviewed4(const Reviewer& reviewer, const ReviewTimes& times, int stid, bool productivity) {
    WriteTimes written(times);
    _ns1__SetReviewed4 request;
    // The reviewed state is passed as 0, and the answer is a single integer instead of rows.
    FillReviewedRequest(request, written, reviewer, times, stid, 0, productivity);
    _ns1__SetReviewed4Response response;
    CallOrThrow(soap_call___ns1__SetReviewed4, request, response, "Set reviewed (4) failed");
    return response.SetReviewed4Result;
}

int ChangeStidTypeTitle(const Reviewer& reviewer, const ReviewTimes& times, const TypeTitleChange& change) {
    WriteTimes written(times);
    _ns1__ChangeSTIDTypeTitle request;
    SetCredentials(request);
    // The item comes from the saved times, while the station comes from the current ones.
    request.sonitrak_id = times.saved.sonitrak_id;
    request.new_segment_type_id = change.newSegmentType;
    request.new_title_id = change.newTitleId;
    request.new_format_id = change.newFormatId;
    request.changed_sonitrak_id = change.changedStid;
    request.titleInfoChanged = change.titleInfoChanged ? 1 : 0;
    request.dtStartProcessStr = written.start.data();
    request.dtEndProcessStr = written.end.data();
    request.station_id = times.current.station_id;
    request.old_audio_start_time_str = written.oldStart.data();
    request.old_audio_end_time_str = written.oldEnd.data();
    request.new_audio_start_time_str = written.newStart.data();
    request.new_audio_end_time_str = written.newEnd.data();
    request.user_id = reviewer.userId;
    request.application_name = ApplicationName();
    request.verifyVerifierSequence = reviewer.verifyVerifierSequence;
    // Failures are not thrown: the stub's code, 0 on success, is the result.
    return CallForCode<_ns1__ChangeSTIDTypeTitle, _ns1__ChangeSTIDTypeTitleResponse>(soap_call___ns1__ChangeSTIDTypeTitle,
                                                                                   request);
}

void DeleteAirplays(const std::vector<AirplayRow>& airplays, int userId) {
    std::string xml;
    // Each airplay becomes one self-closing AIRPLAY element, and the elements are concatenated
    // with no enclosing root. For example, two airplays give two elements back to back, and an
    // empty vector sends an empty string. The start is formatted by COleDateTime::Format and
    // converted to UTF-8.
    for (const auto& airplay : airplays)
        xml += "<AIRPLAY station_id=\"" + std::to_string(airplay.station_id) + "\" start_time=\"" +
               platform::Utf16ToUtf8(airplay.start.Format()) + "\" />";
    _ns1__DeleteAirplays request;
    SetCredentials(request);
    // Points into `xml`, which lives until the call below returns.
    request.xmlData = xml.data();
    request.user_id = userId;
    request.application_name = ApplicationName();
    _ns1__DeleteAirplaysResponse response;
    CallOrShow(soap_call___ns1__DeleteAirplays, request, response, "Error removing airplays.");
}

void ChangeMusicTitle(bool artistMerge, int newNFSongId, int newHLSongId, bool deleteSong, int userId) {
    _ns1__ChangeNFArtistTitleForHLArtistTitle request;
    SetCredentials(request);
    request.artistMerge = artistMerge;
    // The old song is always sent as 0; only the new ids identify the change.
    request.oldSongID = 0;
    request.newNFSongID = newNFSongId;
    request.newHLSongID = newHLSongId;
    request.deleteSong = deleteSong;
    request.userID = userId;
    request.appName = ApplicationName();
    _ns1__ChangeNFArtistTitleForHLArtistTitleResponse response;
    CallOrShow(soap_call___ns1__ChangeNFArtistTitleForHLArtistTitle, request, response, "Error changing music title.");
}

int UnverifyAndAddProductivity(int titleId, SegmentType segmentType, int userId) {
    _ns1__UnverifyAndAddProductivity request;
    SetCredentials(request);
    request.titleID = titleId;
    request.segmentType1 = segmentType;
    // The second segment type is always sent as 0.
    request.segmentType2 = 0;
    request.user_id = userId;
    request.application_name = ApplicationName();
    // Failures are not thrown; the stub's code is returned.
    return CallForCode<_ns1__UnverifyAndAddProductivity, _ns1__UnverifyAndAddProductivityResponse>(
        soap_call___ns1__UnverifyAndAddProductivity, request);
}

void ReCrossCheckSonitrakId(int stid, const Reviewer& reviewer) {
    _ns1__ReCrossCheckSonitrakID request;
    SetCredentials(request);
    request.sonitrak_id = stid;
    request.user_id = reviewer.userId;
    request.application_name = ApplicationName();
    request.verifyVerifierSequence = reviewer.verifyVerifierSequence;
    _ns1__ReCrossCheckSonitrakIDResponse response;
    // Nothing is read from the response; a failure is the only outcome the caller sees.
    CallOrThrow(soap_call___ns1__ReCrossCheckSonitrakID, request, response, "ReCrossCheck sonitrak ID failed");
}

}  // namespace logdesk::backend
