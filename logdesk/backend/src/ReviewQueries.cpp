/*
 * Starts review sessions and runs the review queries that fill the review list. The common request
 * members come from SetQueryMembers. Each query's data set is turned into ReviewRows by
 * ReadReviewRow with a column set that matches the query: songs, spots, any type, or all columns
 * for a single item. A RowProgress object is passed through to ReadCounted while the rows are
 * read.
 */
#include "logdesk/backend/ReviewQueries.h"

#include "logdesk/backend/Call.h"
#include "logdesk/backend/ReviewRowReading.h"

namespace logdesk::backend {

namespace {

// Reads every row of a query's data set; an absent column stays 0.
std::vector<ReviewRow> ReadReviewRows(const std::vector<service::DataSetRow>& dataRows, ReviewColumns columns,
                                      RowProgress& progress) {
    // Each row is converted by ReadReviewRow with the same column set. The counting against
    // progress is left to ReadCounted.
    return ReadCounted(dataRows, progress, [&](const service::DataSetRow& dataRow) { return ReadReviewRow(dataRow, columns); });
}

// The members every review query carries, after the credentials.
template <class Request>
void SetQueryMembers(Request& request, const ReviewChoice& choice, int userId) {
    SetCredentials(request);
    request.segment_type_id = choice.segmentType;
    request.max_row_count = choice.maxRows;
    request.user_id = userId;
    request.title_reviewed = choice.titleReviewed;
    request.onlyAudio = choice.onlyWithAudio;
}

}  // namespace

// Each "all" flag is sent together with an ID of 0 in its place. For example, a format with isAll
// true and id 42 goes out as allFormats true and format_id 0.
void InsertReviewSessions(const ReviewChoice& c, int userId) {
    _ns1__InsertReviewSessions2 request;
    SetCredentials(request);
    request.user_id = userId;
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

std::vector<ReviewRow> GetSongsInFormatForReview5(const ReviewChoice& c, int userId, RowProgress& progress) {
    _ns1__get_songs_in_format_for_review5 request;
    SetQueryMembers(request, c, userId);
    request.format_id = c.format.id;
    request.imports = 1;
    _ns1__get_songs_in_format_for_review5Response response;
    CallOrThrow(soap_call___ns1__get_songs_in_format_for_review5, request, response,
                "Could not retrieve songs in format for review (5)");
    return ReadReviewRows(RowsOf(response.get_songs_in_format_for_review5Result), ReviewColumns::Songs, progress);
}

// Differs from form 5 only by adding the media set ID. That ID is sent as stored, with no -1 for
// "all".
std::vector<ReviewRow> GetSongsInFormatForReview6(const ReviewChoice& c, int userId, RowProgress& progress) {
    _ns1__get_songs_in_format_for_review6 request;
    SetQueryMembers(request, c, userId);
    request.format_id = c.format.id;
    request.mediaSetID = c.mediaSet.id;
    request.imports = 1;
    _ns1__get_songs_in_format_for_review6Response response;
    CallOrThrow(soap_call___ns1__get_songs_in_format_for_review6, request, response,
                "Could not retrieve songs in format for review (6)");
    return ReadReviewRows(RowsOf(response.get_songs_in_format_for_review6Result), ReviewColumns::Songs, progress);
}

std::vector<ReviewRow> GetSpotsInMarketForReview5(const ReviewChoice& c, int userId, RowProgress& progress) {
    _ns1__get_spots_in_market_for_review5 request;
    SetQueryMembers(request, c, userId);
    request.market_id = c.market.id;
    // Here "all media sets" is sent as -1, unlike the 0 used by InsertReviewSessions.
    request.mediaSetID = c.mediaSet.isAll ? -1 : c.mediaSet.id;
    request.verifyAI = c.verifyAI;
    _ns1__get_spots_in_market_for_review5Response response;
    CallOrThrow(soap_call___ns1__get_spots_in_market_for_review5, request, response,
                "Could not retrieve spots in market  for review (5)");
    return ReadReviewRows(RowsOf(response.get_spots_in_market_for_review5Result), ReviewColumns::Spots, progress);
}

std::vector<ReviewRow> GetSonitrakIdsForReview7(const ReviewChoice& c, int userId, RowProgress& progress) {
    _ns1__get_sonitrakids_for_review7 request;
    SetQueryMembers(request, c, userId);
    request.mediaSetID = c.mediaSet.isAll ? -1 : c.mediaSet.id;
    request.imports = 1;
    request.verifyAI = c.verifyAI;
    _ns1__get_sonitrakids_for_review7Response response;
    CallOrThrow(soap_call___ns1__get_sonitrakids_for_review7, request, response,
                "Could not retrieve sonitrak ids for review (7)");
    return ReadReviewRows(RowsOf(response.get_sonitrakids_for_review7Result), ReviewColumns::AnyType, progress);
}

// Returns either no rows or exactly one.
std::vector<ReviewRow> GetOneSonitrakIdForReview2(int stid) {
    _ns1__get_one_sonitrakID_for_review2 request;
    SetCredentials(request);
    request.sonitrakID = stid;
    _ns1__get_one_sonitrakID_for_review2Response response;
    CallOrThrow(soap_call___ns1__get_one_sonitrakID_for_review2, request, response,
                "Could not retrieve one sonitrak ID for review (2)");
    const auto dataRows = RowsOf(response.get_one_sonitrakID_for_review2Result);
    // Only the first row counts, and only when it names an item.
    if (dataRows.empty() || !dataRows[0].Find("sonitrak_id")) return {};
    ReviewRow row = ReadReviewRow(dataRows[0], ReviewColumns::All);
    // spot_import is true only for the exact text "true". A missing or valueless column, or any
    // other text, gives false.
    row.spot_import = dataRows[0].Text("spot_import").value_or(std::string()) == "true";
    return {row};
}

}  // namespace logdesk::backend
