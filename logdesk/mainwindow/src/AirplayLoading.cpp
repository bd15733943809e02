// Loading an item's airplay into the current record and its saved copy, the imported-item
// record, the verify rights by type, and an item's current title and type.
#include <initializer_list>
#include <string_view>

#include "ServiceCall.h"
#include "ReviewTitles.h"
#include "WindowHelpers.h"
#include "logdesk/mainwindow/LogdeskDlg.h"
#include "logdesk/service/ServiceCalls.h"
#include "logdesk/session/ServiceErrors.h"
#include "logdesk/session/ServiceSession.h"

using logdesk::window::CallOrThrow;
using logdesk::window::RowsOf;
using logdesk::window::Narrow;
using logdesk::SetCredentials;
using logdesk::window::ReadInt;
using logdesk::window::ReadText;
using logdesk::window::Wide;
namespace service = logdesk::service;

namespace {

// Reads the named columns of a row into an airplay; columns not named or missing keep their
// values. "audioExists" goes to `audioExists` when given.
void ReadAirplay(const service::DataSetRow& row, std::initializer_list<std::string_view> columns, logdesk::AirplayRow& airplay,
                 bool* audioExists = nullptr) {
    for (std::string_view column : columns) {
        const std::string name(column);
        if (!row.Find(name)) continue;
        const std::string text = row.Text(name).value_or(std::string());
        if (column == "station_id") airplay.station_id = static_cast<int>(row.Long(name));
        else if (column == "start_time") airplay.start = logdesk::ParseXsdDateTime(text.c_str());
        else if (column == "end_time") airplay.end = logdesk::ParseXsdDateTime(text.c_str());
        else if (column == "sonitrak_id") airplay.sonitrak_id = static_cast<int>(row.Long(name));
        else if (column == "segment_type_id") airplay.segment_type_id = static_cast<int>(row.Long(name));
        else if (column == "source_id") airplay.source_id = static_cast<int>(row.Long(name));
        else if (column == "title_id") airplay.title_id = static_cast<int>(row.Long(name));
        else if (column == "format_id") airplay.format_id = static_cast<int>(row.Long(name));
        else if (column == "frequency") airplay.frequency = static_cast<int>(row.Long(name));
        else if (column == "IsDR") airplay.IsDR = text == "true" ? 1 : 0;
        else if (column == "audioExists" && audioExists) *audioExists = text == "true";
    }
}

// The first row, when it is one the readers count: it has a "station_id".
const service::DataSetRow* FirstAirplay(const std::vector<service::DataSetRow>& rows) {
    return !rows.empty() && rows[0].Find("station_id") ? &rows[0] : nullptr;
}

COleDateTime ReadTime(const service::DataSetRow& row, const char* column, const COleDateTime& otherwise) {
    if (!row.Find(column)) return otherwise;
    return logdesk::ParseXsdDateTime(row.Text(column).value_or(std::string()).c_str());
}

}  // namespace

bool CLogdeskDlg::FetchLongestAirplay(int stid, logdesk::AirplayRow& row, bool& audioExists) {
    _ns1__get_longest_airplay_of_sonitrak_id request;
    SetCredentials(request);
    request.sonitrakID = stid;
    _ns1__get_longest_airplay_of_sonitrak_idResponse response;
    CallOrThrow(soap_call___ns1__get_longest_airplay_of_sonitrak_id, request, response,
                "Could not retrieve longest airplay of sonitrak ID");
    const auto rows = RowsOf(response.get_longest_airplay_of_sonitrak_idResult);
    const service::DataSetRow* first = FirstAirplay(rows);
    if (!first) return false;
    ReadAirplay(*first,
                {"station_id", "start_time", "end_time", "sonitrak_id", "segment_type_id", "source_id", "format_id", "IsDR",
                 "audioExists"},
                row, &audioExists);
    return true;
}

bool CLogdeskDlg::FetchLongestAirplaySince(const COleDateTime& since, int stid, int titleId, logdesk::AirplayRow& row) {
    std::string sinceText = logdesk::window::ServiceTime(since);
    _ns1__get_longest_airplay_of_sonitrak_id_since2 request;
    SetCredentials(request);
    request.sonitrak_id = stid;
    request.since_string = sinceText.data();
    _ns1__get_longest_airplay_of_sonitrak_id_since2Response response;
    CallOrThrow(soap_call___ns1__get_longest_airplay_of_sonitrak_id_since2, request, response,
                "Could not retrieve longest airplay of title ID");
    const auto rows = RowsOf(response.get_longest_airplay_of_sonitrak_id_since2Result);
    const service::DataSetRow* first = FirstAirplay(rows);
    if (!first) return false;
    ReadAirplay(*first, {"station_id", "start_time", "end_time", "sonitrak_id", "segment_type_id", "source_id", "title_id", "IsDR"},
                row);
    if (titleId > 0) row.title_id = titleId;
    return true;
}

bool CLogdeskDlg::FetchVerifierAirplay(int stid, int verifierId, logdesk::AirplayRow& row) {
    _ns1__GetAirplayForVerifyVerifier request;
    SetCredentials(request);
    request.sonitrakID = stid;
    request.verifierID = verifierId;
    _ns1__GetAirplayForVerifyVerifierResponse response;
    CallOrThrow(soap_call___ns1__GetAirplayForVerifyVerifier, request, response,
                "Could not retrieve airplay for verifier");
    const auto rows = RowsOf(response.GetAirplayForVerifyVerifierResult);
    const service::DataSetRow* first = FirstAirplay(rows);
    if (!first) return false;
    ReadAirplay(*first, {"station_id", "start_time", "end_time", "sonitrak_id", "segment_type_id", "source_id", "IsDR"}, row);
    return true;
}

bool CLogdeskDlg::FetchLongestAirplayOfTitle(int titleId, int segmentType, logdesk::AirplayRow& row, bool& audioExists) {
    _ns1__get_longest_airplay_of_title_id2 request;
    SetCredentials(request);
    request.titleID = titleId;
    request.segmentTypeID = segmentType;
    request.imports = 1;
    _ns1__get_longest_airplay_of_title_id2Response response;
    CallOrThrow(soap_call___ns1__get_longest_airplay_of_title_id2, request, response,
                "Could not retrieve longest airplay of title ID");
    const auto rows = RowsOf(response.get_longest_airplay_of_title_id2Result);
    const service::DataSetRow* first = FirstAirplay(rows);
    if (!first) return false;
    ReadAirplay(*first, {"station_id", "start_time", "end_time", "sonitrak_id", "segment_type_id", "source_id", "audioExists"},
                row, &audioExists);
    return true;
}

bool CLogdeskDlg::LoadLongestAirplay(int stid, int titleId) {
    logdesk::AirplayRow row;
    bool found = false;
    bool audioExists = false;
    if (m_verifyVerifier && m_reviewTitles->CurrentVerifier() > 0) {
        found = FetchVerifierAirplay(stid, m_reviewTitles->CurrentVerifier(), row);
        audioExists = found;
    } else {
        found = FetchLongestAirplay(stid, row, audioExists);
    }
    if (found) {
        m_currentAirplay = row;
        m_currentAirplay.title_id = titleId;
        m_savedAirplay = m_currentAirplay;
    }
    if (audioExists) return true;
    logdesk::AirplayRow placeholder;
    placeholder.station_id = 0;
    placeholder.start = COleDateTime(0.0);
    placeholder.end = COleDateTime(0.0);
    placeholder.sonitrak_id = stid;
    placeholder.segment_type_id = m_pickListType;
    placeholder.source_id = logdesk::kSourceDefault;
    placeholder.title_id = titleId;
    placeholder.IsDR = found ? row.IsDR : 0;
    m_currentAirplay = placeholder;
    m_savedAirplay = placeholder;
    return false;
}

bool CLogdeskDlg::GetLongestAirplay(int stid, int titleId, int segmentType) {
    logdesk::AirplayRow row;
    bool result = false;
    try {
        bool audioExists = false;
        if (FetchLongestAirplay(stid, row, audioExists)) {
            m_currentAirplay = row;
            m_currentAirplay.title_id = titleId;
            m_savedAirplay = m_currentAirplay;
            result = audioExists;
            const COleDateTime oldest(m_dayView.GetEarliestMedia(row.station_id));
            if (audioExists && row.start < oldest) {
                // Read over the row: the format and what else that reply does not carry stay.
                if (FetchLongestAirplaySince(oldest, stid, titleId, row)) {
                    m_currentAirplay = row;
                    m_savedAirplay = row;
                    result = true;
                } else {
                    result = false;
                }
            }
        }
    } catch (CException* e) {
        e->Delete();
        result = false;
    } catch (...) {
        result = false;
    }
    if (!result) {
        m_currentAirplay = row;
        m_currentAirplay.sonitrak_id = stid;
        m_currentAirplay.segment_type_id = segmentType;
        m_currentAirplay.title_id = titleId;
        m_savedAirplay = m_currentAirplay;
    }
    return result;
}

bool CLogdeskDlg::LoadTitleLongestAirplay(int titleId, int segmentType) {
    logdesk::AirplayRow row;
    bool audioExists = false;
    const bool found = FetchLongestAirplayOfTitle(titleId, segmentType, row, audioExists);
    if (!found) row.segment_type_id = segmentType;
    row.title_id = titleId;
    m_currentAirplay = row;
    m_savedAirplay = row;
    return audioExists;
}

bool CLogdeskDlg::GetImportInfo(int stid, logdesk::ImportInfo& info) {
    info = logdesk::ImportInfo();
    CWaitCursor wait;
    _ns1__IsThisImportedFingerprint request;
    SetCredentials(request);
    request.sonitrak_id = stid;
    _ns1__IsThisImportedFingerprintResponse response;
    const int result =
        soap_call___ns1__IsThisImportedFingerprint(g_pSoap, logdesk::window::Endpoint(), nullptr, &request, response);
    bool isImport = false;
    if (result != 0) {
        MessageBox(Wide(logdesk::ServiceCallShownText("Error getting import information", result,
                                                      logdesk::window::EndpointText()))
                       .c_str(),
                   nullptr, MB_OK | MB_ICONERROR);
    } else {
        const auto rows = RowsOf(response.IsThisImportedFingerprintResult);
        if (!rows.empty() && rows[0].Find("sonitrak_id")) {
            const service::DataSetRow& row = rows[0];
            ReadInt(row, "sonitrak_id", info.sonitrak_id);
            ReadInt(row, "segment_type_id", info.segment_type_id);
            ReadText(row, "segment_type_id", info.segment_type_text);
            ReadInt(row, "source_id", info.source_id);
            ReadText(row, "source_type", info.source_type);
            ReadInt(row, "titler_id", info.titler_id);
            ReadText(row, "titler", info.titler);
            ReadInt(row, "spot_accountID", info.spot_accountID);
            ReadText(row, "spot_accountName", info.spot_accountName);
            ReadText(row, "spot_parentName", info.spot_parentName);
            ReadText(row, "spot_className", info.spot_className);
            ReadText(row, "spot_net_isci_code", info.spot_net_isci_code);
            ReadText(row, "spot_net_spot_title", info.spot_net_spot_title);
            ReadText(row, "spot_net_advertiser_name", info.spot_net_advertiser_name);
            info.spot_date_created = ReadTime(row, "spot_date_created", info.spot_date_created);
            ReadText(row, "spot_company_name", info.spot_company_name);
            ReadText(row, "spot_creative_phrase", info.spot_creative_phrase);
            ReadInt(row, "song_songID", info.song_songID);
            ReadText(row, "song_artistName", info.song_artistName);
            ReadText(row, "song_titleName", info.song_titleName);
            info.song_creation_date = ReadTime(row, "song_creation_date", info.song_creation_date);
            ReadInt(row, "song_AudioTrackMapID", info.song_AudioTrackMapID);
            ReadText(row, "song_HL_ExactArtist", info.song_HL_ExactArtist);
            ReadText(row, "song_HL_ExactTitle", info.song_HL_ExactTitle);
            ReadInt(row, "song_HL_song_id", info.song_HL_song_id);
            ReadText(row, "song_CreatedBy", info.song_CreatedBy);
            ReadText(row, "song_LastUpdatedBy", info.song_LastUpdatedBy);
            info.song_HL_LastUpdated = ReadTime(row, "song_HL_LastUpdated", info.song_HL_LastUpdated);
            ReadText(row, "song_HL_Artist", info.song_HL_Artist);
            ReadText(row, "song_HL_Title", info.song_HL_Title);
            ReadInt(row, "IsDR", info.IsDR);
            isImport = true;
        }
    }
    m_isImport = isImport;
    return isImport;
}

bool CLogdeskDlg::CheckVerifyRight(int segmentType) {
    bool allowed = false;
    switch (segmentType) {
    case logdesk::kSegmentProgrammingTitled: allowed = m_rights.EnableVerifyMusic; break;
    case logdesk::kSegmentJunkReview:
    case logdesk::kSegmentJunk: allowed = m_rights.EnableVerifyJunk; break;
    case logdesk::kSegmentSpotTitled: allowed = m_rights.EnableVerifySpots; break;
    default: return false;
    }
    if (!allowed) {
        CStringW text;
        text.LoadString(IDS_NO_VERIFY_PERMISSION);
        MessageBox(text.GetString(), nullptr, MB_OK | MB_ICONINFORMATION);
    }
    return allowed;
}

bool CLogdeskDlg::GetTitleIdAndType(int stid, int& segmentType, int& titleId, int& isDR) {
    _ns1__get_title_id_and_type_for_sonitrak_id request;
    SetCredentials(request);
    request.sonitrak_id = stid;
    _ns1__get_title_id_and_type_for_sonitrak_idResponse response;
    CallOrThrow(soap_call___ns1__get_title_id_and_type_for_sonitrak_id, request, response,
                "Could not retrieve title ID and type for sonitrak ID");
    const auto rows = RowsOf(response.get_title_id_and_type_for_sonitrak_idResult);
    if (rows.empty() || !rows[0].Find("title_id")) return false;
    ReadInt(rows[0], "title_id", titleId);
    ReadInt(rows[0], "segment_type_id", segmentType);
    ReadInt(rows[0], "IsDR", isDR);
    return true;
}
