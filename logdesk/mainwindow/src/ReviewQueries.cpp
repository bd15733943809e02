// The review setup's record with the service, the four queries that list items to review and the
// one that finds a single item.
#include "ReviewRowReading.h"
#include "ServiceCall.h"
#include "logdesk/mainwindow/LogdeskDlg.h"

namespace service = logdesk::service;
using logdesk::SetCredentials;
using logdesk::window::CallOrThrow;
using logdesk::window::ReadReviewRow;
using logdesk::window::RowsOf;
using Columns = logdesk::window::ReviewColumns;

namespace {

// Reads every row of a query's data set; an absent column stays 0. The wait box counts the rows.
void ReadReviewRows(CLogdeskDlg& window, const std::vector<service::DataSetRow>& dataRows, Columns columns,
                    std::vector<logdesk::ReviewRow>& rows) {
    window.SetProgressRange(static_cast<int>(dataRows.size()));
    window.ResetProgress();
    rows.clear();
    rows.reserve(dataRows.size());
    for (const auto& dataRow : dataRows) {
        rows.push_back(ReadReviewRow(dataRow, columns));
        window.StepProgress();
    }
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
    CallOrThrow(soap_call___ns1__InsertReviewSessions2, request, response, "Insert Review Sessions failed");
}

void CLogdeskDlg::GetSongsInFormatForReview5(std::vector<logdesk::ReviewRow>& rows) {
    const ReviewChoice& c = m_reviewChoice;
    _ns1__get_songs_in_format_for_review5 request;
    SetQueryMembers(request, c, m_rights.user_id);
    request.format_id = c.format.id;
    request.imports = 1;
    _ns1__get_songs_in_format_for_review5Response response;
    CallOrThrow(soap_call___ns1__get_songs_in_format_for_review5, request, response,
                "Could not retrieve songs in format for review (5)");
    ReadReviewRows(*this, RowsOf(response.get_songs_in_format_for_review5Result), Columns::Songs, rows);
}

void CLogdeskDlg::GetSongsInFormatForReview6(std::vector<logdesk::ReviewRow>& rows) {
    const ReviewChoice& c = m_reviewChoice;
    _ns1__get_songs_in_format_for_review6 request;
    SetQueryMembers(request, c, m_rights.user_id);
    request.format_id = c.format.id;
    request.mediaSetID = c.mediaSet.id;
    request.imports = 1;
    _ns1__get_songs_in_format_for_review6Response response;
    CallOrThrow(soap_call___ns1__get_songs_in_format_for_review6, request, response,
                "Could not retrieve songs in format for review (6)");
    ReadReviewRows(*this, RowsOf(response.get_songs_in_format_for_review6Result), Columns::Songs, rows);
}

void CLogdeskDlg::GetSpotsInMarketForReview5(std::vector<logdesk::ReviewRow>& rows) {
    const ReviewChoice& c = m_reviewChoice;
    _ns1__get_spots_in_market_for_review5 request;
    SetQueryMembers(request, c, m_rights.user_id);
    request.market_id = c.market.id;
    request.mediaSetID = c.mediaSet.isAll ? -1 : c.mediaSet.id;
    request.verifyAI = c.verifyAI;
    _ns1__get_spots_in_market_for_review5Response response;
    CallOrThrow(soap_call___ns1__get_spots_in_market_for_review5, request, response,
                "Could not retrieve spots in market  for review (5)");
    ReadReviewRows(*this, RowsOf(response.get_spots_in_market_for_review5Result), Columns::Spots, rows);
}

void CLogdeskDlg::GetSonitrakIdsForReview7(std::vector<logdesk::ReviewRow>& rows) {
    const ReviewChoice& c = m_reviewChoice;
    _ns1__get_sonitrakids_for_review7 request;
    SetQueryMembers(request, c, m_rights.user_id);
    request.mediaSetID = c.mediaSet.isAll ? -1 : c.mediaSet.id;
    request.imports = 1;
    request.verifyAI = c.verifyAI;
    _ns1__get_sonitrakids_for_review7Response response;
    CallOrThrow(soap_call___ns1__get_sonitrakids_for_review7, request, response,
                "Could not retrieve sonitrak ids for review (7)");
    ReadReviewRows(*this, RowsOf(response.get_sonitrakids_for_review7Result), Columns::AnyType, rows);
}

void CLogdeskDlg::GetOneSonitrakIdForReview2(int stid, std::vector<logdesk::ReviewRow>& rows) {
    rows.clear();
    _ns1__get_one_sonitrakID_for_review2 request;
    SetCredentials(request);
    request.sonitrakID = stid;
    _ns1__get_one_sonitrakID_for_review2Response response;
    CallOrThrow(soap_call___ns1__get_one_sonitrakID_for_review2, request, response,
                "Could not retrieve one sonitrak ID for review (2)");
    const auto dataRows = RowsOf(response.get_one_sonitrakID_for_review2Result);
    // Only the first row counts, and only when it names an item.
    if (dataRows.empty() || !dataRows[0].Find("sonitrak_id")) return;
    logdesk::ReviewRow row = ReadReviewRow(dataRows[0], Columns::All);
    row.spot_import = dataRows[0].Text("spot_import").value_or(std::string()) == "true";
    rows.push_back(row);
}
