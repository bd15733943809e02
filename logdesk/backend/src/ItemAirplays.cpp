/*
 * Looks up an item's airplay: its longest, its longest since a time, the one of a verifier check,
 * or a title's longest. It also reads the item's import details, its title and type, and its
 * source and titler names. The airplay lookups read only the columns each one names into the
 * caller's row, so fields left out keep the caller's values. Each answers false with nothing read
 * when the first row lacks a station. Import details are read through tables pairing column names
 * with ImportInfo member pointers.
 */
#include "logdesk/backend/ItemAirplays.h"

#include <initializer_list>
#include <string_view>
#include <utility>

#include "logdesk/backend/Call.h"

namespace logdesk::backend {
namespace {

// Reads the named columns of a row into an airplay; columns not named or missing keep their
// values. "audioExists" goes to `audioExists` when given.
void ReadAirplay(const service::DataSetRow& row, std::initializer_list<std::string_view> columns, AirplayRow& airplay,
                 bool* audioExists = nullptr) {
    // Columns are handled in the order listed, and a name matching no branch is skipped; for
    // example, {"title_id"} changes only title_id, whatever else the row holds.
    for (std::string_view column : columns) {
        const std::string name(column);
        if (!row.Find(name)) continue;
        // The text is read for every column present, but only times, IsDR and audioExists use it;
        // the numeric columns go through Long.
        const std::string text = row.Text(name).value_or(std::string());
        // IsDR is read from text, so only "true" sets 1 and "1" sets 0; audioExists is written
        // only when a pointer was given.
        if (column == "station_id") airplay.station_id = static_cast<int>(row.Long(name));
        else if (column == "start_time") airplay.start = ParseXsdDateTime(text.c_str());
        else if (column == "end_time") airplay.end = ParseXsdDateTime(text.c_str());
        else if (column == "sonitrak_id") airplay.sonitrak_id = static_cast<int>(row.Long(name));
        else if (column == "segment_type_id") airplay.segment_type_id = SegmentTypeOf(row.Long(name));
        else if (column == "source_id") airplay.source_id = static_cast<int>(row.Long(name));
        else if (column == "title_id") airplay.title_id = static_cast<int>(row.Long(name));
        else if (column == "format_id") airplay.format_id = static_cast<int>(row.Long(name));
        else if (column == "frequency") airplay.frequency = static_cast<int>(row.Long(name));
        else if (column == "IsDR") airplay.IsDR = text == "true" ? 1 : 0;
        else if (column == "audioExists" && audioExists) *audioExists = text == "true";
    }
}

// Reads an answer's first row over `airplay` as ReadAirplay does; false (nothing read) when the
// answer has no row the readers count: one with a "station_id".
bool ReadFirstAirplay(const std::vector<service::DataSetRow>& rows, std::initializer_list<std::string_view> columns,
                      AirplayRow& airplay, bool* audioExists = nullptr) {
    // A row without station_id counts as no airplay, so `airplay` and audioExists are left
    // untouched.
    if (rows.empty() || !rows[0].Find("station_id")) return false;
    ReadAirplay(rows[0], columns, airplay, audioExists);
    return true;
}

// A missing column gives back `otherwise`; a column without text is parsed as an empty text.
COleDateTime ReadTime(const service::DataSetRow& row, const char* column, const COleDateTime& otherwise) {
    if (!row.Find(column)) return otherwise;
    return ParseXsdDateTime(row.Text(column).value_or(std::string()).c_str());
}

// The imported item's columns, each read into the field named after it ("segment_type_id" into both
// the number and its text).
constexpr std::pair<const char*, int ImportInfo::*> kImportInts[] = {
    {"sonitrak_id", &ImportInfo::sonitrak_id},
    {"source_id", &ImportInfo::source_id},
    {"titler_id", &ImportInfo::titler_id},
    {"spot_accountID", &ImportInfo::spot_accountID},
    {"song_songID", &ImportInfo::song_songID},
    {"song_AudioTrackMapID", &ImportInfo::song_AudioTrackMapID},
    {"song_HL_song_id", &ImportInfo::song_HL_song_id},
    {"IsDR", &ImportInfo::IsDR},
};
// segment_type_id is listed here for its text field; GetImportInfo reads the same column as a
// number separately.
const std::pair<const char*, _bstr_t ImportInfo::*> kImportTexts[] = {
    {"segment_type_id", &ImportInfo::segment_type_text},
    {"source_type", &ImportInfo::source_type},
    {"titler", &ImportInfo::titler},
    {"spot_accountName", &ImportInfo::spot_accountName},
    {"spot_parentName", &ImportInfo::spot_parentName},
    {"spot_className", &ImportInfo::spot_className},
    {"spot_net_isci_code", &ImportInfo::spot_net_isci_code},
    {"spot_net_spot_title", &ImportInfo::spot_net_spot_title},
    {"spot_net_advertiser_name", &ImportInfo::spot_net_advertiser_name},
    {"spot_company_name", &ImportInfo::spot_company_name},
    {"spot_creative_phrase", &ImportInfo::spot_creative_phrase},
    {"song_artistName", &ImportInfo::song_artistName},
    {"song_titleName", &ImportInfo::song_titleName},
    {"song_HL_ExactArtist", &ImportInfo::song_HL_ExactArtist},
    {"song_HL_ExactTitle", &ImportInfo::song_HL_ExactTitle},
    {"song_CreatedBy", &ImportInfo::song_CreatedBy},
    {"song_LastUpdatedBy", &ImportInfo::song_LastUpdatedBy},
    {"song_HL_Artist", &ImportInfo::song_HL_Artist},
    {"song_HL_Title", &ImportInfo::song_HL_Title},
};
// Times whose column is missing keep the value ImportInfo starts with.
const std::pair<const char*, COleDateTime ImportInfo::*> kImportTimes[] = {
    {"spot_date_created", &ImportInfo::spot_date_created},
    {"song_creation_date", &ImportInfo::song_creation_date},
    {"song_HL_LastUpdated", &ImportInfo::song_HL_LastUpdated},
};

}  // namespace

// This lookup reads format_id and audioExists but not title_id, so row.title_id keeps the caller's
// value.
bool FetchLongestAirplay(int stid, AirplayRow& row, bool& audioExists) {
    _ns1__get_longest_airplay_of_sonitrak_id request;
    SetCredentials(request);
    request.sonitrakID = stid;
    _ns1__get_longest_airplay_of_sonitrak_idResponse response;
    CallOrThrow(soap_call___ns1__get_longest_airplay_of_sonitrak_id, request, response,
                "Could not retrieve longest airplay of sonitrak ID");
    // When false comes back, audioExists is not written.
    return ReadFirstAirplay(RowsOf(response.get_longest_airplay_of_sonitrak_idResult),
                            {"station_id", "start_time", "end_time", "sonitrak_id", "segment_type_id", "source_id",
                             "format_id", "IsDR", "audioExists"},
                            row, &audioExists);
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
    if (!ReadFirstAirplay(RowsOf(response.get_longest_airplay_of_sonitrak_id_since2Result),
                          {"station_id", "start_time", "end_time", "sonitrak_id", "segment_type_id", "source_id",
                           "title_id", "IsDR"},
                          row))
        return false;
    // A positive titleId overrides the title the answer gave: with titleId 57 the row ends at 57.
    // A titleId of 0 or below keeps what was read, or the caller's value when the answer had no
    // title_id.
    if (titleId > 0) row.title_id = titleId;
    return true;
}

// Reads no title, format or audio columns; those fields of `row` stay as the caller set them.
bool FetchVerifierAirplay(int stid, int verifierId, AirplayRow& row) {
    _ns1__GetAirplayForVerifyVerifier request;
    SetCredentials(request);
    request.sonitrakID = stid;
    request.verifierID = verifierId;
    _ns1__GetAirplayForVerifyVerifierResponse response;
    CallOrThrow(soap_call___ns1__GetAirplayForVerifyVerifier, request, response, "Could not retrieve airplay for verifier");
    return ReadFirstAirplay(RowsOf(response.GetAirplayForVerifyVerifierResult),
                            {"station_id", "start_time", "end_time", "sonitrak_id", "segment_type_id", "source_id",
                             "IsDR"},
                            row);
}

bool FetchLongestAirplayOfTitle(int titleId, SegmentType segmentType, AirplayRow& row, bool& audioExists) {
    _ns1__get_longest_airplay_of_title_id2 request;
    SetCredentials(request);
    request.titleID = titleId;
    request.segmentTypeID = segmentType;
    // Imported airplays are always included in the search.
    request.imports = 1;
    _ns1__get_longest_airplay_of_title_id2Response response;
    CallOrThrow(soap_call___ns1__get_longest_airplay_of_title_id2, request, response,
                "Could not retrieve longest airplay of title ID");
    return ReadFirstAirplay(RowsOf(response.get_longest_airplay_of_title_id2Result),
                            {"station_id", "start_time", "end_time", "sonitrak_id", "segment_type_id", "source_id",
                             "audioExists"},
                            row, &audioExists);
}

// Unlike the airplay lookups above, a failure here goes through CallOrShow with its own wording.
std::optional<ImportInfo> GetImportInfo(int stid) {
    _ns1__IsThisImportedFingerprint request;
    SetCredentials(request);
    request.sonitrak_id = stid;
    _ns1__IsThisImportedFingerprintResponse response;
    CallOrShow(soap_call___ns1__IsThisImportedFingerprint, request, response, "Error getting import information");
    const auto rows = RowsOf(response.IsThisImportedFingerprintResult);
    // An answer with no row, or whose first row lacks sonitrak_id, gives no import information.
    if (rows.empty() || !rows[0].Find("sonitrak_id")) return std::nullopt;
    const service::DataSetRow& row = rows[0];
    ImportInfo info;
    // Missing columns keep ImportInfo's defaults, as ReadInt and ReadText leave a field alone when
    // its column is absent.
    for (const auto& [column, field] : kImportInts) ReadInt(row, column, info.*field);
    ReadInt(row, "segment_type_id", info.segment_type_id);
    for (const auto& [column, field] : kImportTexts) ReadText(row, column, info.*field);
    // Each time is passed its current value as the fallback, so it changes only when its column is
    // present.
    for (const auto& [column, field] : kImportTimes) info.*field = ReadTime(row, column, info.*field);
    return info;
}

bool GetTitleIdAndType(int stid, SegmentType& segmentType, int& titleId, int& isDR) {
    _ns1__get_title_id_and_type_for_sonitrak_id request;
    SetCredentials(request);
    request.sonitrak_id = stid;
    _ns1__get_title_id_and_type_for_sonitrak_idResponse response;
    CallOrThrow(soap_call___ns1__get_title_id_and_type_for_sonitrak_id, request, response,
                "Could not retrieve title ID and type for sonitrak ID");
    const auto rows = RowsOf(response.get_title_id_and_type_for_sonitrak_idResult);
    // False leaves all three outputs untouched; when true, segment type and IsDR keep the caller's
    // values if their columns are absent.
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
    // Any row counts here, unlike ReadFirstAirplay's station test. True comes back even when
    // neither name column is present, and the strings then keep what they held.
    if (rows.empty()) return false;
    if (rows[0].Find("SourceNameString")) sourceName = Wide(rows[0].Text("SourceNameString").value_or(std::string()));
    if (rows[0].Find("TitlerString")) titler = Wide(rows[0].Text("TitlerString").value_or(std::string()));
    return true;
}

}  // namespace logdesk::backend
