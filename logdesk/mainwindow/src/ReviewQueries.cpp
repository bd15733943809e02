// The review setup's record with the service, the four queries that list items to review and the
// one that finds a single item.
#include "WindowHelpers.h"
#include "logdesk/mainwindow/LogdeskDlg.h"
#include "logdesk/service/ServiceCalls.h"
#include "logdesk/session/ServiceErrors.h"

namespace service = logdesk::service;
using logdesk::window::ReadInt;
using logdesk::SetCredentials;

namespace {

// Which of the optional columns a query's rows carry: songs no DR flag, the any-type query no
// reviewed state; the one-item query carries them all.
enum class Columns { Songs, Spots, AnyType, All = Spots };

// One row of a query's data set; an absent column stays 0.
logdesk::ReviewRow ReadReviewRow(const service::DataSetRow& dataRow, Columns columns) {
    logdesk::ReviewRow row;
    ReadInt(dataRow, "sonitrak_id", row.sonitrak_id);
    ReadInt(dataRow, "segment_type_id", row.segment_type_id);
    ReadInt(dataRow, "title_id", row.title_id);
    ReadInt(dataRow, "frequency", row.frequency);
    ReadInt(dataRow, "num_times_reviewed", row.num_times_reviewed);
    if (columns != Columns::AnyType) ReadInt(dataRow, "reviewed", row.reviewed);
    ReadInt(dataRow, "meta_title_id", row.meta_title_id);
    if (columns != Columns::Songs) ReadInt(dataRow, "IsDR", row.IsDR);
    return row;
}

// Reads every row of a query's data set; an absent column stays 0. The wait box counts the rows.
void ReadReviewRows(CLogdeskDlg& window, const char* literal, Columns columns, std::vector<logdesk::ReviewRow>& rows) {
    const auto dataRows = service::ReadDataSetRows(literal);
    window.SetProgressRange(static_cast<int>(dataRows.size()));
    window.ResetProgress();
    rows.clear();
    rows.reserve(dataRows.size());
    for (const auto& dataRow : dataRows) {
        rows.push_back(ReadReviewRow(dataRow, columns));
        window.StepProgress();
    }
}

template <class Result>
const char* Literal(const Result* result) {
    return result ? result->__any : nullptr;
}

// The members every review query carries, after the credentials.
template <class Request>
void SetQueryMembers(Request& request, const CLogdeskDlg::ReviewChoice& choice, int userId) {
    SetCredentials(request);
    request.segment_type_id = choice.segmentType;
    request.max_row_count = choice.maxRows;
    request.user_id = userId;
    request.title_reviewed = choice.titleReviewed;
    request.onlyAudio = choice.onlyWithAudio;
}

}  // namespace

void CLogdeskDlg::SendInsertReviewSessions() {
    const ReviewChoice& c = m_reviewChoice;
    _ns1__InsertReviewSessions2 request;
    SetCredentials(request);
    request.user_id = m_rights.user_id;
    request.allFormats = c.format.isAll;
    request.format_id = c.format.isAll ? 0 : c.format.id;
    request.allMarkets = c.market.isAll;
    request.market_id = c.market.isAll ? 0 : c.market.id;
    request.allMediaSets = c.mediaSet.isAll;
    request.mediaset_id = c.mediaSet.isAll ? 0 : c.mediaSet.id;
    request.segment_type_id = c.segmentType;
    request.multimode = c.multimode;
    request.verifyVerifier = c.verifyVerifier;
    request.onlyWithAudio = c.onlyWithAudio;
    request.titleReviewed = c.titleReviewed;
    request.maxNumberToReview = c.maxRows;
    request.verifyAI = c.verifyAI;
    _ns1__InsertReviewSessions2Response response;
    const int result = soap_call___ns1__InsertReviewSessions2(g_pSoap, logdesk::window::Endpoint(), nullptr, &request, response);
    if (result != 0) logdesk::ThrowServiceCallError("Insert Review Sessions failed", result);
}

void CLogdeskDlg::GetSongsInFormatForReview5(std::vector<logdesk::ReviewRow>& rows) {
    const ReviewChoice& c = m_reviewChoice;
    _ns1__get_songs_in_format_for_review5 request;
    SetQueryMembers(request, c, m_rights.user_id);
    request.format_id = c.format.id;
    request.imports = 1;
    _ns1__get_songs_in_format_for_review5Response response;
    const int result = soap_call___ns1__get_songs_in_format_for_review5(
        g_pSoap, logdesk::window::Endpoint(), nullptr, &request, response);
    if (result != 0) logdesk::ThrowServiceCallError("Could not retrieve songs in format for review (5)", result);
    ReadReviewRows(*this, Literal(response.get_songs_in_format_for_review5Result), Columns::Songs, rows);
}

void CLogdeskDlg::GetSongsInFormatForReview6(std::vector<logdesk::ReviewRow>& rows) {
    const ReviewChoice& c = m_reviewChoice;
    _ns1__get_songs_in_format_for_review6 request;
    SetQueryMembers(request, c, m_rights.user_id);
    request.format_id = c.format.id;
    request.mediaSetID = c.mediaSet.id;
    request.imports = 1;
    _ns1__get_songs_in_format_for_review6Response response;
    const int result = soap_call___ns1__get_songs_in_format_for_review6(
        g_pSoap, logdesk::window::Endpoint(), nullptr, &request, response);
    if (result != 0) logdesk::ThrowServiceCallError("Could not retrieve songs in format for review (6)", result);
    ReadReviewRows(*this, Literal(response.get_songs_in_format_for_review6Result), Columns::Songs, rows);
}

void CLogdeskDlg::GetSpotsInMarketForReview5(std::vector<logdesk::ReviewRow>& rows) {
    const ReviewChoice& c = m_reviewChoice;
    _ns1__get_spots_in_market_for_review5 request;
    SetQueryMembers(request, c, m_rights.user_id);
    request.market_id = c.market.id;
    request.mediaSetID = c.mediaSet.isAll ? -1 : c.mediaSet.id;
    request.verifyAI = c.verifyAI;
    _ns1__get_spots_in_market_for_review5Response response;
    const int result = soap_call___ns1__get_spots_in_market_for_review5(
        g_pSoap, logdesk::window::Endpoint(), nullptr, &request, response);
    if (result != 0) logdesk::ThrowServiceCallError("Could not retrieve spots in market  for review (5)", result);
    ReadReviewRows(*this, Literal(response.get_spots_in_market_for_review5Result), Columns::Spots, rows);
}

void CLogdeskDlg::GetSonitrakIdsForReview7(std::vector<logdesk::ReviewRow>& rows) {
    const ReviewChoice& c = m_reviewChoice;
    _ns1__get_sonitrakids_for_review7 request;
    SetQueryMembers(request, c, m_rights.user_id);
    request.mediaSetID = c.mediaSet.isAll ? -1 : c.mediaSet.id;
    request.imports = 1;
    request.verifyAI = c.verifyAI;
    _ns1__get_sonitrakids_for_review7Response response;
    const int result = soap_call___ns1__get_sonitrakids_for_review7(
        g_pSoap, logdesk::window::Endpoint(), nullptr, &request, response);
    if (result != 0) logdesk::ThrowServiceCallError("Could not retrieve sonitrak ids for review (7)", result);
    ReadReviewRows(*this, Literal(response.get_sonitrakids_for_review7Result), Columns::AnyType, rows);
}

void CLogdeskDlg::GetOneSonitrakIdForReview2(int stid, std::vector<logdesk::ReviewRow>& rows) {
    rows.clear();
    _ns1__get_one_sonitrakID_for_review2 request;
    SetCredentials(request);
    request.sonitrakID = stid;
    _ns1__get_one_sonitrakID_for_review2Response response;
    const int result = soap_call___ns1__get_one_sonitrakID_for_review2(g_pSoap, logdesk::window::Endpoint(), nullptr,
                                                                      &request, response);
    if (result != 0) logdesk::ThrowServiceCallError("Could not retrieve one sonitrak ID for review (2)", result);
    const auto dataRows = service::ReadDataSetRows(Literal(response.get_one_sonitrakID_for_review2Result));
    // Only the first row counts, and only when it names an item.
    if (dataRows.empty() || !dataRows[0].Find("sonitrak_id")) return;
    logdesk::ReviewRow row = ReadReviewRow(dataRows[0], Columns::All);
    row.spot_import = dataRows[0].Text("spot_import").value_or(std::string()) == "true";
    rows.push_back(row);
}
