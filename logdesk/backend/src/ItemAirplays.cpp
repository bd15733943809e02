#include "logdesk/backend/ItemAirplays.h"

#include <initializer_list>
#include <string_view>

#include "logdesk/backend/Call.h"

namespace logdesk::backend {
namespace {

// Reads the named columns of a row into an airplay; columns not named or missing keep their
// values. "audioExists" goes to `audioExists` when given.
void ReadAirplay(const service::DataSetRow& row, std::initializer_list<std::string_view> columns, AirplayRow& airplay,
                 bool* audioExists = nullptr) {
    for (std::string_view column : columns) {
        const std::string name(column);
        if (!row.Find(name)) continue;
        const std::string text = row.Text(name).value_or(std::string());
        if (column == "station_id") airplay.station_id = static_cast<int>(row.Long(name));
        else if (column == "start_time") airplay.start = ParseXsdDateTime(text.c_str());
        else if (column == "end_time") airplay.end = ParseXsdDateTime(text.c_str());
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
    return ParseXsdDateTime(row.Text(column).value_or(std::string()).c_str());
}

}  // namespace

bool FetchLongestAirplay(int stid, AirplayRow& row, bool& audioExists) {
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

bool FetchLongestAirplaySince(const COleDateTime& since, int stid, int titleId, AirplayRow& row) {
    std::string sinceText = ServiceTime(since);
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

bool FetchVerifierAirplay(int stid, int verifierId, AirplayRow& row) {
    _ns1__GetAirplayForVerifyVerifier request;
    SetCredentials(request);
    request.sonitrakID = stid;
    request.verifierID = verifierId;
    _ns1__GetAirplayForVerifyVerifierResponse response;
    CallOrThrow(soap_call___ns1__GetAirplayForVerifyVerifier, request, response, "Could not retrieve airplay for verifier");
    const auto rows = RowsOf(response.GetAirplayForVerifyVerifierResult);
    const service::DataSetRow* first = FirstAirplay(rows);
    if (!first) return false;
    ReadAirplay(*first, {"station_id", "start_time", "end_time", "sonitrak_id", "segment_type_id", "source_id", "IsDR"}, row);
    return true;
}

bool FetchLongestAirplayOfTitle(int titleId, int segmentType, AirplayRow& row, bool& audioExists) {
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

std::optional<ImportInfo> GetImportInfo(int stid) {
    _ns1__IsThisImportedFingerprint request;
    SetCredentials(request);
    request.sonitrak_id = stid;
    _ns1__IsThisImportedFingerprintResponse response;
    CallOrShow(soap_call___ns1__IsThisImportedFingerprint, request, response, "Error getting import information");
    const auto rows = RowsOf(response.IsThisImportedFingerprintResult);
    if (rows.empty() || !rows[0].Find("sonitrak_id")) return std::nullopt;
    const service::DataSetRow& row = rows[0];
    ImportInfo info;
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
    return info;
}

bool GetTitleIdAndType(int stid, int& segmentType, int& titleId, int& isDR) {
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

bool GetSourceNameString(int stid, std::u16string& sourceName, std::u16string& titler) {
    _ns1__GetSourceNameString2 request;
    SetCredentials(request);
    request.sonitrak_id = stid;
    _ns1__GetSourceNameString2Response response;
    CallOrShow(soap_call___ns1__GetSourceNameString2, request, response, "Get source name string (2) failed");
    const auto rows = RowsOf(response.GetSourceNameString2Result);
    if (rows.empty()) return false;
    if (rows[0].Find("SourceNameString")) sourceName = Wide(rows[0].Text("SourceNameString").value_or(std::string()));
    if (rows[0].Find("TitlerString")) titler = Wide(rows[0].Text("TitlerString").value_or(std::string()));
    return true;
}

}  // namespace logdesk::backend
