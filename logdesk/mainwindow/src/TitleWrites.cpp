// The writes titling ends in: reviewed states, the type-and-title change, the productivity
// record with review states, airplay removal and the song title changes.
#include <string>

#include "ServiceCall.h"
#include "WindowHelpers.h"
#include "logdesk/mainwindow/LogdeskDlg.h"
#include "logdesk/service/ServiceCalls.h"
#include "logdesk/session/ServiceErrors.h"
#include "logdesk/session/ServiceSession.h"

using logdesk::window::CallOrThrow;
using logdesk::window::EndpointText;
using logdesk::window::Narrow;
using logdesk::SetCredentials;
using logdesk::window::ServiceTime;
using logdesk::window::Wide;

namespace {

constexpr char kApplicationName[] = "LogdeskSoap";
char* ApplicationName() { return const_cast<char*>(kApplicationName); }

// The six times a request carries, kept alive while it is sent.
struct RequestTimes {
    std::string start, end, oldStart, oldEnd, newStart, newEnd;
};

// A review's own times, then the airplay's times as loaded and as they stand now.
RequestTimes ReviewTimes(DATE start, DATE end, const logdesk::AirplayRow& saved, const logdesk::AirplayRow& current) {
    return {ServiceTime(start),      ServiceTime(end),          ServiceTime(saved.start),
            ServiceTime(saved.end), ServiceTime(current.start), ServiceTime(current.end)};
}

// The members both reviewed-state writes carry.
template <typename Request>
void FillReviewedRequest(Request& request, const RequestTimes& times, int stid, int reviewed, bool productivity,
                         int userId, bool verifyVerifier, int stationId, int verifyVerifierSequence) {
    SetCredentials(request);
    request.sonitrak_id = stid;
    request.reviewed = reviewed;
    request.productivity = productivity ? 1 : 0;
    request.user_id = userId;
    request.start_time_string = const_cast<char*>(times.start.c_str());
    request.end_time_string = const_cast<char*>(times.end.c_str());
    request.application_name = ApplicationName();
    request.verifyVerifier = verifyVerifier ? 1 : 0;
    request.audioStationID = stationId;
    request.oldAudioStartTimeString = const_cast<char*>(times.oldStart.c_str());
    request.oldAudioEndTimeString = const_cast<char*>(times.oldEnd.c_str());
    request.newAudioStartTimeString = const_cast<char*>(times.newStart.c_str());
    request.newAudioEndTimeString = const_cast<char*>(times.newEnd.c_str());
    request.verifyVerifierSequence = verifyVerifierSequence;
}

void ShowServiceFailure(CWnd* owner, const char* words, int code, const char16_t* caption = nullptr) {
    owner->MessageBox(Wide(logdesk::ServiceCallShownText(words, code, EndpointText())).c_str(), caption,
                      MB_OK | MB_ICONERROR);
}

}  // namespace

void CLogdeskDlg::SendSetReviewed3(int stid, int reviewed, bool productivity, std::vector<logdesk::StatusTriple>& triples,
                                   DATE start, DATE end) {
    CWaitCursor wait;
    triples.clear();
    const RequestTimes times = ReviewTimes(start, end, m_savedAirplay, m_currentAirplay);
    _ns1__SetReviewed3 request;
    FillReviewedRequest(request, times, stid, reviewed, productivity, m_rights.user_id, m_verifyVerifier,
                        m_currentAirplay.station_id, m_verifyVerifierSequence);
    request.auto_verify = 1;
    _ns1__SetReviewed3Response response;
    CallOrThrow(soap_call___ns1__SetReviewed3, request, response, "Set reviewed (3) failed");
    for (const auto& row : logdesk::window::RowsOf(response.SetReviewed3Result)) {
        logdesk::StatusTriple triple;
        logdesk::window::ReadInt(row, "sonitrak_id", triple.stid);
        logdesk::window::ReadInt(row, "old_reviewed_status", triple.oldStatus);
        logdesk::window::ReadInt(row, "new_reviewed_status", triple.newStatus);
        triples.push_back(triple);
    }
}

int CLogdeskDlg::SendSetReviewed4(int stid, bool productivity, DATE start, DATE end) {
    CWaitCursor wait;
    const RequestTimes times = ReviewTimes(start, end, m_savedAirplay, m_currentAirplay);
    _ns1__SetReviewed4 request;
    FillReviewedRequest(request, times, stid, 0, productivity, m_rights.user_id, m_verifyVerifier,
                        m_currentAirplay.station_id, m_verifyVerifierSequence);
    _ns1__SetReviewed4Response response;
    CallOrThrow(soap_call___ns1__SetReviewed4, request, response, "Set reviewed (4) failed");
    return response.SetReviewed4Result;
}

void CLogdeskDlg::SendChangeTypeTitle(int newSegmentType, int newTitleId, bool titleInfoChanged, DATE start, DATE end,
                                      std::vector<int>& splitData) {
    m_titleWriteSucceeded = false;
    logdesk::window::Guarded(this, u"Review Edit Error", u"Unknown error", u"Error", [&] {
        int changedStid = 0;
        if (CommitMovedSplit(splitData) && m_currentAirplay.sonitrak_id != m_savedAirplay.sonitrak_id)
            changedStid = m_currentAirplay.sonitrak_id;
        m_currentAirplay.segment_type_id = newSegmentType;
        m_currentAirplay.title_id = newTitleId;
        const int result = SendChangeSTIDTypeTitle(newSegmentType, newTitleId, 0, changedStid, titleInfoChanged, start, end);
        if (result != 0) {
            ShowServiceFailure(this, "Change STID Type TItle failed", result, u"Review Edit Error");
            return;
        }
        m_titleWriteSucceeded = true;
    });
}

int CLogdeskDlg::SendChangeSTIDTypeTitle(int newSegmentType, int newTitleId, int newFormatId, int changedStid,
                                         bool titleInfoChanged, DATE start, DATE end) {
    const RequestTimes times = ReviewTimes(start, end, m_savedAirplay, m_currentAirplay);
    _ns1__ChangeSTIDTypeTitle request;
    SetCredentials(request);
    request.sonitrak_id = m_savedAirplay.sonitrak_id;
    request.new_segment_type_id = newSegmentType;
    request.new_title_id = newTitleId;
    request.new_format_id = newFormatId;
    request.changed_sonitrak_id = changedStid;
    request.titleInfoChanged = titleInfoChanged ? 1 : 0;
    request.dtStartProcessStr = const_cast<char*>(times.start.c_str());
    request.dtEndProcessStr = const_cast<char*>(times.end.c_str());
    request.station_id = m_currentAirplay.station_id;
    request.old_audio_start_time_str = const_cast<char*>(times.oldStart.c_str());
    request.old_audio_end_time_str = const_cast<char*>(times.oldEnd.c_str());
    request.new_audio_start_time_str = const_cast<char*>(times.newStart.c_str());
    request.new_audio_end_time_str = const_cast<char*>(times.newEnd.c_str());
    request.user_id = m_rights.user_id;
    request.application_name = ApplicationName();
    request.verifyVerifierSequence = m_verifyVerifierSequence;
    _ns1__ChangeSTIDTypeTitleResponse response;
    return soap_call___ns1__ChangeSTIDTypeTitle(g_pSoap, logdesk::window::Endpoint(), nullptr, &request, response);
}

void CLogdeskDlg::InsertProductivityItem5(const logdesk::ProductivityRecord& record) {
    const RequestTimes times{ServiceTime(record.start_time),      ServiceTime(record.end_time),
                             ServiceTime(record.old_audio_start), ServiceTime(record.old_audio_end),
                             ServiceTime(record.new_audio_start), ServiceTime(record.new_audio_end)};
    _ns1__insert_productivity_item5 request;
    SetCredentials(request);
    request.user_id = m_rights.user_id;
    request.start_time_string = const_cast<char*>(times.start.c_str());
    request.end_time_string = const_cast<char*>(times.end.c_str());
    request.sonitrak_id = record.sonitrak_id;
    request.new_segment_type_id = record.new_segment_type_id;
    request.new_title_id = record.new_title_id;
    request.application_name = ApplicationName();
    request.set_reviewed = record.set_reviewed;
    request.processed_station_id = 0;
    request.old_segment_type_id = record.old_segment_type_id;
    request.old_title_id = record.old_title_id;
    request.change_info = record.change_info;
    request.audio_station_id = record.audio_station_id;
    request.old_audio_start_time_string = const_cast<char*>(times.oldStart.c_str());
    request.old_audio_end_time_string = const_cast<char*>(times.oldEnd.c_str());
    request.new_audio_start_time_string = const_cast<char*>(times.newStart.c_str());
    request.new_audio_end_time_string = const_cast<char*>(times.newEnd.c_str());
    request.changed_sonitrak_id = record.changed_sonitrak_id;
    request.VerifyVerifierSequence = m_verifyVerifierSequence;
    request.old_review_status = record.old_review_status;
    request.new_review_status = record.new_review_status;
    int result = soap_send___ns1__insert_productivity_item5(g_pSoap, logdesk::window::Endpoint(), nullptr, &request);
    if (result == 0) result = logdesk::service::ReceiveEmptyResponse(g_pSoap);
    if (result != 0)
        AfxMessageBox(Wide(logdesk::ServiceCallShownText("Insert productivity item (5)", result, EndpointText())).c_str(),
                      MB_OK | MB_ICONERROR);
}

bool CLogdeskDlg::RemoveAirplays(const std::vector<logdesk::AirplayRow>& airplays) {
    std::string xml;
    for (const auto& airplay : airplays)
        xml += "<AIRPLAY station_id=\"" + std::to_string(airplay.station_id) + "\" start_time=\"" +
               platform::Utf16ToUtf8(airplay.start.Format()) + "\" />";
    _ns1__DeleteAirplays request;
    SetCredentials(request);
    request.xmlData = xml.data();
    request.user_id = m_rights.user_id;
    request.application_name = ApplicationName();
    _ns1__DeleteAirplaysResponse response;
    const int result = soap_call___ns1__DeleteAirplays(g_pSoap, logdesk::window::Endpoint(), nullptr, &request, response);
    if (result != 0) {
        ShowServiceFailure(this, "Error removing airplays.", result);
        return false;
    }
    return true;
}

bool CLogdeskDlg::ChangeMusicTitle(bool artistMerge, int newNFSongId, int newHLSongId, bool deleteSong) {
    _ns1__ChangeNFArtistTitleForHLArtistTitle request;
    SetCredentials(request);
    request.artistMerge = artistMerge;
    request.oldSongID = 0;
    request.newNFSongID = newNFSongId;
    request.newHLSongID = newHLSongId;
    request.deleteSong = deleteSong;
    request.userID = m_rights.user_id;
    request.appName = ApplicationName();
    _ns1__ChangeNFArtistTitleForHLArtistTitleResponse response;
    const int result =
        soap_call___ns1__ChangeNFArtistTitleForHLArtistTitle(g_pSoap, logdesk::window::Endpoint(), nullptr, &request, response);
    if (result != 0) {
        ShowServiceFailure(this, "Error changing music title.", result);
        return false;
    }
    return true;
}

int CLogdeskDlg::UnverifyTitle(int titleId, int segmentType) {
    _ns1__UnverifyAndAddProductivity request;
    SetCredentials(request);
    request.titleID = titleId;
    request.segmentType1 = segmentType;
    request.segmentType2 = 0;
    request.user_id = m_rights.user_id;
    request.application_name = ApplicationName();
    _ns1__UnverifyAndAddProductivityResponse response;
    const int result =
        soap_call___ns1__UnverifyAndAddProductivity(g_pSoap, logdesk::window::Endpoint(), nullptr, &request, response);
    if (result != 0) ShowServiceFailure(this, "Unverify and Add Productivity failed", result);
    return result;
}
