/*
 * Drives batch review by title, by junk packet and by verifier checks. Title review fetches the
 * title IDs to review, then locks one title and fetches its items, and the lock is released with
 * UnlockTitle. Junk review fetches a packet of items, and ClearJunkMultiModeStids2 later releases
 * packet IDs. Verifier checking lists verifiers and fetches one verifier's items. It also records
 * the start and end of a check with InsVerifyVerifier and UpdVerifyVerifierEndTime. Shared request
 * members are set by the two templates, and rows are read column by column from the service's data
 * sets.
 */
#include "logdesk/backend/ReviewBatches.h"

#include "logdesk/backend/Call.h"
#include "logdesk/backend/ReviewRowReading.h"

namespace logdesk::backend {

namespace {

// The reviewer, the segment type and the filters every title query carries.
template <class Request>
void SetTitleQuery(Request& request, const ReviewChoice& choice, int userId) {
    // imports is always sent as 1. The other members come straight from the choice.
    SetCredentials(request);
    request.segmentType = choice.segmentType;
    request.userID = userId;
    request.titleReviewed = choice.titleReviewed;
    request.onlyAudio = choice.onlyWithAudio;
    request.imports = 1;
    request.verifyAI = choice.verifyAI;
}

// The verifier, the media set and the row limit of the queries for one verifier's items.
template <class Request>
void SetVerifierQuery(Request& request, const ReviewChoice& choice, int verifierId, int maxRows) {
    SetCredentials(request);
    request.verifierID = verifierId;
    request.mediasetID = choice.mediaSet.id;
    request.maxRows = maxRows;
}

// The items of a verifier's list, as the review list takes them: reviewed with their audio heard.
std::vector<ReviewRow> VerifiedRows(const std::vector<service::DataSetRow>& dataRows, SegmentType segmentType) {
    // The segment type comes from the caller's choice, not from the row, and every row is marked
    // kReviewedHeard.
    std::vector<ReviewRow> rows;
    rows.reserve(dataRows.size());
    for (const service::DataSetRow& dataRow : dataRows) {
        ReviewRow row;
        row.segment_type_id = segmentType;
        row.reviewed = kReviewedHeard;
        ReadInt(dataRow, "stid", row.sonitrak_id);
        ReadInt(dataRow, "titleID", row.title_id);
        ReadInt(dataRow, "IsDR", row.IsDR);
        ReadInt(dataRow, "station_id", row.station_id);
        // start_time is parsed only when the column has text; otherwise it keeps the ReviewRow
        // default.
        if (const auto start = dataRow.Text("start_time")) row.start_time = ParseXsdDateTime(start->c_str());
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

// Sends both the media set and format IDs together with their "all" flags. The service is left to
// decide which applies.
std::vector<int> GetTitlesToReview6(const ReviewChoice& choice, int userId) {
    _ns1__GetTitlesToReview6 request;
    SetTitleQuery(request, choice, userId);
    request.mediaSetID = choice.mediaSet.id;
    request.allMediaSets = choice.mediaSet.isAll;
    request.formatID = choice.format.id;
    request.allFormats = choice.format.isAll;
    request.newestTitlesFirst = choice.newestFirst;
    _ns1__GetTitlesToReview6Response response;
    CallOrThrow(soap_call___ns1__GetTitlesToReview6, request, response, "GetTitlesToReview6 failed");
    std::vector<int> titleIds;
    // Rows without a title_id column are skipped. The value is read as a long and narrowed to int.
    for (const service::DataSetRow& row : RowsOf(response.GetTitlesToReview6Result))
        if (row.Find("title_id")) titleIds.push_back(static_cast<int>(row.Long("title_id")));
    return titleIds;
}

// Both branches lock the title (lockTitle = 1), so a caller is expected to release it later with
// UnlockTitle. With all media sets chosen, the format is sent and no media set. Otherwise the
// media set is sent and no format.
std::vector<ReviewRow> GetSonitrakIdsForTitleLock(const ReviewChoice& choice, int userId, int titleId) {
    std::vector<service::DataSetRow> dataRows;
    if (choice.mediaSet.isAll) {
        _ns1__GetSonitrakIDsForTitleLock6 request;
        SetTitleQuery(request, choice, userId);
        request.titleID = titleId;
        request.lockTitle = 1;
        request.format_id = choice.format.id;
        _ns1__GetSonitrakIDsForTitleLock6Response response;
        CallOrThrow(soap_call___ns1__GetSonitrakIDsForTitleLock6, request, response, "GetSonitrakIDsForTitleLock6 failed");
        dataRows = RowsOf(response.GetSonitrakIDsForTitleLock6Result);
    } else {
        _ns1__GetSonitrakIDsForTitleLockMediaSet3 request;
        SetTitleQuery(request, choice, userId);
        request.titleID = titleId;
        request.lockTitle = 1;
        request.mediaSetID = choice.mediaSet.id;
        _ns1__GetSonitrakIDsForTitleLockMediaSet3Response response;
        CallOrThrow(soap_call___ns1__GetSonitrakIDsForTitleLockMediaSet3, request, response,
                    "GetSonitrakIDsForTitleLockMediaSet3 failed");
        dataRows = RowsOf(response.GetSonitrakIDsForTitleLockMediaSet3Result);
    }
    std::vector<ReviewRow> rows;
    rows.reserve(dataRows.size());
    for (const service::DataSetRow& dataRow : dataRows) {
        // On top of the TitleItems columns, three counts are read here. Neither query helper reads
        // them.
        ReviewRow row = ReadReviewRow(dataRow, ReviewColumns::TitleItems);
        ReadInt(dataRow, "numStidsTitled", row.numStidsTitled);
        ReadInt(dataRow, "numAirplays", row.numAirplays);
        ReadInt(dataRow, "xcRoot", row.xcRoot);
        rows.push_back(std::move(row));
    }
    return rows;
}

void UnlockTitle(int titleId, SegmentType segmentType, int userId) {
    _ns1__UnlockTitle request;
    SetCredentials(request);
    request.titleID = titleId;
    request.segmentType = segmentType;
    request.userID = userId;
    _ns1__UnlockTitleResponse response;
    CallOrThrow(soap_call___ns1__UnlockTitle, request, response, "UnlockTitle failed");
}

JunkPacket NextJunkMultiModeStids2(const ReviewChoice& choice, int userId, int oldPacketId) {
    _ns1__NextJunkMultiModeSTIDs2 request;
    SetCredentials(request);
    request.user_id = userId;
    // -1 stands for "all media sets"; otherwise the chosen ID is sent.
    request.mediaset_id = choice.mediaSet.isAll ? -1 : choice.mediaSet.id;
    request.maxRows = choice.maxRows;
    request.oldPacketID = oldPacketId;
    _ns1__NextJunkMultiModeSTIDs2Response response;
    CallOrThrow(soap_call___ns1__NextJunkMultiModeSTIDs2, request, response, "NextJunkMultiModeSTIDs2 failed");
    JunkPacket packet;
    // The packet ID starts as the old one and is overwritten by each row's "Y" column. The last
    // row read decides it, and with no rows the old packet ID comes back unchanged.
    packet.packetId = oldPacketId;
    for (const service::DataSetRow& dataRow : RowsOf(response.NextJunkMultiModeSTIDs2Result)) {
        ReviewRow row;
        // Every row of the packet is typed as junk whatever the service returns.
        row.segment_type_id = kSegmentJunk;
        ReadInt(dataRow, "sonitrak_id", row.sonitrak_id);
        ReadInt(dataRow, "frequency", row.frequency);
        ReadInt(dataRow, "num_times_reviewed", row.num_times_reviewed);
        ReadInt(dataRow, "meta_title_id", row.meta_title_id);
        ReadInt(dataRow, "Y", packet.packetId);
        packet.rows.push_back(std::move(row));
    }
    return packet;
}

// The IDs are joined with commas and no spaces: {3, 7, 12} becomes "3,7,12", and an empty vector
// sends an empty string. clearOthers is always true.
void ClearJunkMultiModeStids2(int userId, int oldPacketId, const std::vector<int>& packetIds) {
    std::string packets;
    for (const int id : packetIds) {
        if (!packets.empty()) packets += ',';
        packets += std::to_string(id);
    }
    _ns1__ClearJunkMultiModeSTIDs2 request;
    SetCredentials(request);
    request.user_id = userId;
    request.clearOthers = true;
    request.oldPacketID = oldPacketId;
    // The request points into packets, which stays alive until the call returns.
    request.allPacketIDsStr = packets.data();
    _ns1__ClearJunkMultiModeSTIDs2Response response;
    CallOrThrow(soap_call___ns1__ClearJunkMultiModeSTIDs2, request, response, "ClearJunkMultiModeSTIDs2 failed");
}

std::vector<Verifier> GetVerifierToVerify2(const ReviewChoice& choice, int userId) {
    _ns1__GetVerifierToVerify2 request;
    SetCredentials(request);
    request.segmentTypeID = choice.segmentType;
    request.userID = userId;
    // -1 stands for "all media sets", as in NextJunkMultiModeStids2.
    request.mediasetID = choice.mediaSet.isAll ? -1 : choice.mediaSet.id;
    _ns1__GetVerifierToVerify2Response response;
    CallOrThrow(soap_call___ns1__GetVerifierToVerify2, request, response, "GetVerifierToVerify2 failed");
    std::vector<Verifier> verifiers;
    for (const service::DataSetRow& row : RowsOf(response.GetVerifierToVerify2Result)) {
        Verifier verifier;
        ReadInt(row, "user_id", verifier.userId);
        // loginName is set only when the column has text.
        if (const auto name = row.Text("user_login_name")) verifier.loginName = Wide(*name);
        verifiers.push_back(std::move(verifier));
    }
    return verifiers;
}

std::vector<ReviewRow> GetListToVerifyVerifiers3(const ReviewChoice& choice, int verifierId, int maxRows) {
    std::vector<service::DataSetRow> dataRows;
    // Junk types use the junked-items query, which takes no segment type. Any other type uses the
    // titled-items query and adds the segment type. Both results are read the same way.
    if (IsJunkType(choice.segmentType)) {
        _ns1__GetListJunkedToVerifyVerifiers3 request;
        SetVerifierQuery(request, choice, verifierId, maxRows);
        _ns1__GetListJunkedToVerifyVerifiers3Response response;
        CallOrThrow(soap_call___ns1__GetListJunkedToVerifyVerifiers3, request, response,
                    "GetListJunkedToVerifyVerifiers3 failed");
        dataRows = RowsOf(response.GetListJunkedToVerifyVerifiers3Result);
    } else {
        _ns1__GetListTitledToVerifyVerifiers3 request;
        SetVerifierQuery(request, choice, verifierId, maxRows);
        request.segmentTypeID = choice.segmentType;
        _ns1__GetListTitledToVerifyVerifiers3Response response;
        CallOrThrow(soap_call___ns1__GetListTitledToVerifyVerifiers3, request, response,
                    "GetListTitledToVerifyVerifiers3 failed");
        dataRows = RowsOf(response.GetListTitledToVerifyVerifiers3Result);
    }
    return VerifiedRows(dataRows, choice.segmentType);
}

// The reviewer is the current user and the reviewed one is the verifier. The media set ID is sent
// as stored even when all media sets are chosen, and the service's integer result is returned
// unchanged.
int InsVerifyVerifier(const ReviewChoice& choice, int userId, int verifierId) {
    _ns1__INS_VerifyVerifier request;
    SetCredentials(request);
    request.verifierReviewer = userId;
    request.verifierReviewed = verifierId;
    request.mediasetID = choice.mediaSet.id;
    request.segmentType = choice.segmentType;
    _ns1__INS_VerifyVerifierResponse response;
    CallOrThrow(soap_call___ns1__INS_VerifyVerifier, request, response, "INS_VerifyVerifier failed");
    return response.INS_VerifyVerifierResult;
}

void UpdVerifyVerifierEndTime(int sequence, bool completed) {
    _ns1__upd_VerifyVerifier_endTime request;
    SetCredentials(request);
    request.sequence = sequence;
    request.completed = completed;
    _ns1__upd_VerifyVerifier_endTimeResponse response;
    CallOrThrow(soap_call___ns1__upd_VerifyVerifier_endTime, request, response, "upd_VerifyVerifier_endTime failed");
}

}  // namespace logdesk::backend
