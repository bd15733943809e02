/*
 * Drives one review session in one of three modes: verify-the-verifier, junk review, or title
 * review. Initialize copies the user's choice, fetches the session's list (verifiers, junk packets
 * or title ids), and calls Next, which shows one batch of rows in the owner's review list. Before
 * moving on, FinishItem releases what the shown batch holds on the service: it unlocks the title
 * or closes the verifier check. The verifier id and the check's sequence are references to the
 * owner's ints, so the owner sees each change at once. End or Abandon closes the session.
 */
#include "ReviewTitles.h"

#include <algorithm>
#include <optional>

#include "logdesk/backend/ReviewRowReading.h"
#include "ServiceCall.h"
#include "logdesk/mainwindow/LogdeskDlg.h"

namespace service = logdesk::service;
using logdesk::SetCredentials;
using logdesk::window::CallOrThrow;
using logdesk::window::ReadInt;
using logdesk::backend::ReadReviewRow;
using logdesk::backend::ReviewColumns;
using logdesk::window::RowsOf;
using logdesk::IsJunkType;
using logdesk::kSegmentJunk;
using logdesk::kSegmentJunkReview;
using logdesk::kSegmentUnknown;

namespace {

// The items of a verifier's list, as the review list takes them: reviewed with their audio heard.
std::vector<logdesk::ReviewRow> VerifiedRows(const std::vector<service::DataSetRow>& dataRows, int segmentType) {
    std::vector<logdesk::ReviewRow> rows;
    rows.reserve(dataRows.size());
    for (const service::DataSetRow& dataRow : dataRows) {
        logdesk::ReviewRow row;
        row.segment_type_id = segmentType;
        row.reviewed = logdesk::kReviewedHeard;
        // A column missing from the row leaves the field at its default.
        ReadInt(dataRow, "stid", row.sonitrak_id);
        ReadInt(dataRow, "titleID", row.title_id);
        ReadInt(dataRow, "IsDR", row.IsDR);
        ReadInt(dataRow, "station_id", row.station_id);
        // The start time is parsed only when the column is present; otherwise the row keeps its
        // default time.
        if (const auto start = dataRow.Text("start_time")) row.start_time = logdesk::ParseXsdDateTime(start->c_str());
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

// Binds two of the owner's ints by reference, so the owner must outlive this object. Both ints
// stay shared for the object's whole life.
CReviewTitles::CReviewTitles(CLogdeskDlg& owner, int& verifyVerifierSequence, int& currentVerifier)
    : m_owner(owner), m_currentVerifier(currentVerifier), m_sequence(verifyVerifierSequence) {}

int CReviewTitles::Initialize(const logdesk::ReviewChoice& choice, int userId, int minimumReviewed, int itemsPerVerifier) {
    // Ending first unlocks a held title or closes an open verifier check while the old mode and
    // ids are still set, before they are overwritten.
    End();
    m_segmentType = choice.segmentType;
    m_userId = userId;
    m_titleReviewed = choice.titleReviewed;
    m_onlyAudio = choice.onlyWithAudio;
    m_mediaSetId = choice.mediaSet.id;
    m_allMediaSets = choice.mediaSet.isAll;
    m_formatId = choice.format.id;
    m_allFormats = choice.format.isAll;
    m_verifyTheVerifier = choice.verifyVerifier;
    m_minimumReviewed = minimumReviewed;
    m_itemsPerVerifier = itemsPerVerifier;
    m_maximumRows = choice.maxRows;
    m_newestTitlesFirst = choice.newestFirst;
    m_verifyAI = choice.verifyAI;
    // These fields describe the batch on show, so they are reset before the first fetch.
    m_currentTitle = 0;
    m_currentVerifier = 0;
    m_currentVerifierName.clear();
    m_hasItem = false;
    m_junkPacketId = 0;

    // For junk review the session starts with a clear whose packet list is empty and whose old
    // packet id is 0, with clearOthers set.
    if (m_verifyTheVerifier)
        FetchVerifiers();
    else if (m_segmentType == kSegmentJunkReview)
        ClearJunk();
    else
        FetchTitles();
    // The session becomes active only when the fetch returns. A fetch that throws leaves it
    // inactive, so Next shows nothing.
    m_active = true;
    m_verifierFound = false;
    // Shows the first batch.
    return Next();
}

int CReviewTitles::Next() {
    // Keys typed while the last batch was worked on must not act on the rows of the next one.
    MSG typed;
    // Drops every message in the keyboard range from WM_KEYDOWN to WM_UNICHAR without dispatching
    // it.
    while (::PeekMessageW(&typed, nullptr, WM_KEYDOWN, WM_UNICHAR, PM_REMOVE)) {
    }
    // A call that comes back in while a batch is being fetched beeps and returns 0 instead of
    // fetching again. This can happen because VerifierItems dispatches paint messages during a
    // fetch.
    if (m_busy) {
        ::MessageBeep(static_cast<UINT>(-1));
        return 0;
    }
    m_busy = true;
    // The guard clears m_busy when Next returns or throws, so a failed service call does not block
    // later calls.
    struct BusyUntilDone {
        bool& busy;
        ~BusyUntilDone() { busy = false; }
    } busy{m_busy};
    if (m_verifyTheVerifier) {
        NextVerifier();
        // This is the sequence that StartVerifierCheck set, or 0 when no verifier had items.
        return m_sequence;
    }
    if (m_segmentType == kSegmentJunkReview)
        NextJunk();
    else
        NextTitle();
    return 0;
}

void CReviewTitles::NextTitle() {
    CWaitCursor wait;
    if (!m_active) return;
    // Unlocks the title on show before the next title is locked.
    FinishItem();
    while (true) {
        // Titles whose item query returns no rows are passed over. The cursor moves past each
        // title whether or not it had rows, so each title is tried once per fetch.
        if (m_titleCursor >= m_titleIds.size()) {
            m_owner.ClearReviewList();
            Inform(u"There are no more titles to review.\r\n");
            return;
        }
        const int title = m_titleIds[m_titleCursor];
        std::vector<logdesk::ReviewRow> rows;
        const bool found = TitleItems(title, rows);
        ++m_titleCursor;
        if (found) {
            m_currentTitle = title;
            m_hasItem = true;
            m_owner.ClearReviewList();
            m_owner.ShowReviewRows(rows);
            // Logs a session-start productivity record for the title that was just locked.
            RecordSessionStart();
            return;
        }
    }
}

void CReviewTitles::NextJunk() {
    CWaitCursor wait;
    if (!m_active) return;
    std::vector<logdesk::ReviewRow> rows;
    // Each fetch passes the previous packet id and returns the next packet's rows. No rows means
    // the junk queue is empty.
    if (!FetchJunkPacket(rows)) {
        m_owner.ClearReviewList();
        Inform(u"There are no more junk items to review.\r\n");
        return;
    }
    m_hasItem = true;
    m_owner.ClearReviewList();
    m_owner.ShowReviewRows(rows);
    RecordSessionStart();
}

bool CReviewTitles::NextVerifier() {
    CWaitCursor wait;
    if (!m_active) {
        // With no active session the shared sequence is set to 0, so Next returns 0.
        m_sequence = 0;
        return false;
    }
    // False means the user chose to keep an unfinished check. The same verifier's rows stay on
    // show and the cursor does not move.
    if (!FinishItem()) return false;
    std::vector<logdesk::ReviewRow> rows;
    bool found = false;
    // Moves past verifiers that have no items. The cursor advances for every verifier tried.
    while (!found && m_verifierCursor < m_verifiers.size()) {
        const VerifierRecord& verifier = m_verifiers[m_verifierCursor++];
        found = VerifierItems(verifier, rows);
    }
    m_owner.ClearReviewList();
    if (found) {
        m_owner.ShowReviewRows(rows);
        StartVerifierCheck();
        m_verifierFound = true;
        return true;
    }
    ShowVerifierName(u"");
    // m_verifierFound tells the two endings apart. If some verifier was shown in this session, the
    // list is exhausted; if none was, no verifier had enough verified items.
    if (m_verifierFound) {
        Inform(u"There are no more verifiers to verify.\r\n");
    } else {
        CStringW text;
        text.Format(u"Fewer than %d items have been Verified by each Verifier since the last use of Verify the Verifier. "
                    u"No Verifier review is required at this time.\r\n",
                    m_minimumReviewed);
        Inform(text.GetString());
    }
    return false;
}

bool CReviewTitles::SelectVerifier() {
    try {
        // The dialog picks from the fetched verifiers. A pick does not move m_verifierCursor, so a
        // later Next continues from where it was.
        VerifierSelectDlg select(m_verifiers, &m_owner);
        if (select.DoModal() != IDOK) return false;
        if (!FinishItem()) return false;
        CWaitCursor wait;
        std::vector<logdesk::ReviewRow> rows;
        const bool found = VerifierItems(VerifierRecord{select.m_chosenId, select.m_chosenName}, rows);
        m_owner.ClearReviewList();
        if (!found) {
            Inform(u"This verifier cannot be verified at this time.");
            return false;
        }
        m_owner.ShowReviewRows(rows);
        StartVerifierCheck();
        return true;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return false;
}

bool CReviewTitles::End() {
    try {
        const bool finished = FinishItem();
        // Junk packets are cleared even when the user declined to finish. The session and its
        // title list are kept only in that declined case.
        if (m_segmentType == kSegmentJunkReview) ClearJunk();
        if (!finished) return false;
        m_titleIds.clear();
        m_titleCursor = 0;
        m_active = false;
        return true;
    } catch (...) {
        // After a failed service call, local state is reset without further calls and the failure
        // is passed on.
        Abandon();
        throw;
    }
}

bool CReviewTitles::FinishItem() {
    // Returns true when nothing is on show. Returns false only when the user answers No in
    // verifier mode; m_hasItem stays set then.
    if (!m_hasItem) return true;
    if (!m_verifyTheVerifier) {
        // Title ids of 1 or more were locked by TitleItems' query, which passes lockTitle 1, and
        // each is unlocked here.
        if (m_currentTitle >= 1) {
            _ns1__UnlockTitle request;
            SetCredentials(request);
            request.titleID = m_currentTitle;
            request.segmentType = m_segmentType;
            request.userID = m_userId;
            _ns1__UnlockTitleResponse response;
            CallOrThrow(soap_call___ns1__UnlockTitle, request, response, "UnlockTitle failed");
            m_currentTitle = 0;
        }
    } else if (m_currentVerifier != 0) {
        const auto& entries = m_owner.ReviewEntries();
        // The check counts as complete only when every list entry was visited. An empty list
        // counts as complete.
        const bool completed =
            std::all_of(entries.begin(), entries.end(), [](const logdesk::ReviewListEntry& entry) { return entry.visited; });
        if (!completed) {
            CStringW question;
            question.Format(u"The Verify Verifier session for %s is not completed. Do you wish to end it?",
                            m_currentVerifierName.c_str());
            if (Inform(question.GetString(), MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDNO) return false;
        }
        // The check's end time is written only when StartVerifierCheck returned a nonzero
        // sequence, with whether every entry was visited.
        if (m_sequence != 0) {
            _ns1__upd_VerifyVerifier_endTime request;
            SetCredentials(request);
            request.sequence = m_sequence;
            request.completed = completed;
            _ns1__upd_VerifyVerifier_endTimeResponse response;
            CallOrThrow(soap_call___ns1__upd_VerifyVerifier_endTime, request, response,
                        "upd_VerifyVerifier_endTime failed");
            m_sequence = 0;
        }
        m_currentVerifier = 0;
        m_currentVerifierName.clear();
    }
    m_hasItem = false;
    return true;
}

// Resets the same fields as a normal end, but makes no service calls, so no unlock or clear is
// sent.
void CReviewTitles::Abandon() {
    m_hasItem = false;
    m_currentTitle = 0;
    m_currentVerifier = 0;
    m_currentVerifierName.clear();
    m_sequence = 0;
    m_junkPacketId = 0;
    m_junkPacketIds.clear();
    m_titleIds.clear();
    m_titleCursor = 0;
    m_active = false;
    // A junk clear that failed is not tried again by every later end.
    m_segmentType = kSegmentUnknown;
}

void CReviewTitles::ClearJunk() {
    std::string packets;
    // Joins the packet ids with commas. For example, ids 12 and 15 give "12,15", and no ids give
    // "".
    for (const int id : m_junkPacketIds) {
        if (!packets.empty()) packets += ',';
        packets += std::to_string(id);
    }
    _ns1__ClearJunkMultiModeSTIDs2 request;
    SetCredentials(request);
    request.user_id = m_userId;
    request.clearOthers = true;
    request.oldPacketID = m_junkPacketId;
    // The pointer refers to the local string, which lives until the call has returned.
    request.allPacketIDsStr = packets.data();
    _ns1__ClearJunkMultiModeSTIDs2Response response;
    CallOrThrow(soap_call___ns1__ClearJunkMultiModeSTIDs2, request, response, "ClearJunkMultiModeSTIDs2 failed");
    m_junkPacketId = 0;
    m_junkPacketIds.clear();
}

bool CReviewTitles::FetchJunkPacket(std::vector<logdesk::ReviewRow>& rows) {
    _ns1__NextJunkMultiModeSTIDs2 request;
    SetCredentials(request);
    request.user_id = m_userId;
    // -1 asks for every media set.
    request.mediaset_id = m_allMediaSets ? -1 : m_mediaSetId;
    request.maxRows = m_maximumRows;
    request.oldPacketID = m_junkPacketId;
    _ns1__NextJunkMultiModeSTIDs2Response response;
    CallOrThrow(soap_call___ns1__NextJunkMultiModeSTIDs2, request, response, "NextJunkMultiModeSTIDs2 failed");
    for (const service::DataSetRow& dataRow : RowsOf(response.NextJunkMultiModeSTIDs2Result)) {
        logdesk::ReviewRow row;
        row.segment_type_id = kSegmentJunk;
        ReadInt(dataRow, "sonitrak_id", row.sonitrak_id);
        ReadInt(dataRow, "frequency", row.frequency);
        ReadInt(dataRow, "num_times_reviewed", row.num_times_reviewed);
        ReadInt(dataRow, "meta_title_id", row.meta_title_id);
        // Each row overwrites the packet id, so the last row's Y value becomes the old packet id
        // for the next fetch.
        ReadInt(dataRow, "Y", m_junkPacketId);
        rows.push_back(std::move(row));
    }
    // The id is recorded even when no rows came back; in that case it is the previous id. Rows are
    // appended, so the caller passes an empty vector.
    m_junkPacketIds.push_back(m_junkPacketId);
    return !rows.empty();
}

// Fills the fields that the title list query and both title item queries share. imports is always
// 1.
template <class Request>
void CReviewTitles::SetTitleQuery(Request& request) const {
    SetCredentials(request);
    request.segmentType = m_segmentType;
    request.userID = m_userId;
    request.titleReviewed = m_titleReviewed;
    request.onlyAudio = m_onlyAudio;
    request.imports = 1;
    request.verifyAI = m_verifyAI;
}

bool CReviewTitles::TitleItems(int titleId, std::vector<logdesk::ReviewRow>& rows) {
    std::vector<service::DataSetRow> dataRows;
    // With all media sets chosen the items are filtered by format; otherwise they are filtered by
    // the one media set. Both queries lock the title.
    if (m_allMediaSets) {
        _ns1__GetSonitrakIDsForTitleLock6 request;
        SetTitleQuery(request);
        request.titleID = titleId;
        request.lockTitle = 1;
        request.format_id = m_formatId;
        _ns1__GetSonitrakIDsForTitleLock6Response response;
        CallOrThrow(soap_call___ns1__GetSonitrakIDsForTitleLock6, request, response,
                    "GetSonitrakIDsForTitleLock6 failed");
        dataRows = RowsOf(response.GetSonitrakIDsForTitleLock6Result);
    } else {
        _ns1__GetSonitrakIDsForTitleLockMediaSet3 request;
        SetTitleQuery(request);
        request.titleID = titleId;
        request.lockTitle = 1;
        request.mediaSetID = m_mediaSetId;
        _ns1__GetSonitrakIDsForTitleLockMediaSet3Response response;
        CallOrThrow(soap_call___ns1__GetSonitrakIDsForTitleLockMediaSet3, request, response,
                    "GetSonitrakIDsForTitleLockMediaSet3 failed");
        dataRows = RowsOf(response.GetSonitrakIDsForTitleLockMediaSet3Result);
    }
    rows.clear();
    rows.reserve(dataRows.size());
    for (const service::DataSetRow& dataRow : dataRows) {
        // The shared review columns are read first, then the three columns that only these queries
        // return.
        logdesk::ReviewRow row = ReadReviewRow(dataRow, ReviewColumns::TitleItems);
        ReadInt(dataRow, "numStidsTitled", row.numStidsTitled);
        ReadInt(dataRow, "numAirplays", row.numAirplays);
        ReadInt(dataRow, "xcRoot", row.xcRoot);
        rows.push_back(std::move(row));
    }
    return !rows.empty();
}

template <class Request>
void CReviewTitles::SetVerifierQuery(Request& request, int verifierId) const {
    SetCredentials(request);
    request.verifierID = verifierId;
    request.mediasetID = m_mediaSetId;
    request.maxRows = m_itemsPerVerifier;
}

bool CReviewTitles::VerifierItems(const VerifierRecord& verifier, std::vector<logdesk::ReviewRow>& rows) {
    // The name stays shown even when this verifier turns out to have no items.
    ShowVerifierName(verifier.loginName.GetString());
    // The name shows before the fetch blocks the window.
    MSG paint;
    while (::PeekMessageW(&paint, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) ::DispatchMessageW(&paint);

    std::vector<service::DataSetRow> dataRows;
    // Junk types are checked against the items the verifier junked; every other type is checked
    // against the items titled with that segment type.
    if (IsJunkType(m_segmentType)) {
        _ns1__GetListJunkedToVerifyVerifiers3 request;
        SetVerifierQuery(request, verifier.userId);
        _ns1__GetListJunkedToVerifyVerifiers3Response response;
        CallOrThrow(soap_call___ns1__GetListJunkedToVerifyVerifiers3, request, response,
                    "GetListJunkedToVerifyVerifiers3 failed");
        dataRows = RowsOf(response.GetListJunkedToVerifyVerifiers3Result);
    } else {
        _ns1__GetListTitledToVerifyVerifiers3 request;
        SetVerifierQuery(request, verifier.userId);
        request.segmentTypeID = m_segmentType;
        _ns1__GetListTitledToVerifyVerifiers3Response response;
        CallOrThrow(soap_call___ns1__GetListTitledToVerifyVerifiers3, request, response,
                    "GetListTitledToVerifyVerifiers3 failed");
        dataRows = RowsOf(response.GetListTitledToVerifyVerifiers3Result);
    }
    rows = VerifiedRows(dataRows, m_segmentType);
    // A verifier with no rows leaves the current verifier and the item state unchanged.
    if (rows.empty()) return false;
    // Writes through to the owner's shared int.
    m_currentVerifier = verifier.userId;
    m_currentVerifierName = verifier.loginName.GetString();
    m_hasItem = true;
    return true;
}

void CReviewTitles::FetchTitles() {
    _ns1__GetTitlesToReview6 request;
    SetTitleQuery(request);
    request.mediaSetID = m_mediaSetId;
    request.allMediaSets = m_allMediaSets;
    request.formatID = m_formatId;
    request.allFormats = m_allFormats;
    request.newestTitlesFirst = m_newestTitlesFirst;
    _ns1__GetTitlesToReview6Response response;
    CallOrThrow(soap_call___ns1__GetTitlesToReview6, request, response, "GetTitlesToReview6 failed");
    m_titleIds.clear();
    for (const service::DataSetRow& row : RowsOf(response.GetTitlesToReview6Result))
        if (row.Find("title_id")) m_titleIds.push_back(static_cast<int>(row.Long("title_id")));
    m_titleCursor = 0;
}

void CReviewTitles::FetchVerifiers() {
    _ns1__GetVerifierToVerify2 request;
    SetCredentials(request);
    request.segmentTypeID = m_segmentType;
    request.userID = m_userId;
    // -1 asks for every media set.
    request.mediasetID = m_allMediaSets ? -1 : m_mediaSetId;
    _ns1__GetVerifierToVerify2Response response;
    CallOrThrow(soap_call___ns1__GetVerifierToVerify2, request, response, "GetVerifierToVerify2 failed");
    m_verifiers.clear();
    for (const service::DataSetRow& row : RowsOf(response.GetVerifierToVerify2Result)) {
        VerifierRecord verifier;
        ReadInt(row, "user_id", verifier.userId);
        // A row without a login name keeps an empty name.
        if (const auto name = row.Text("user_login_name")) verifier.loginName = logdesk::window::Wide(*name).c_str();
        m_verifiers.push_back(std::move(verifier));
    }
    m_verifierCursor = 0;
}

void CReviewTitles::StartVerifierCheck() {
    _ns1__INS_VerifyVerifier request;
    SetCredentials(request);
    request.verifierReviewer = m_userId;
    request.verifierReviewed = m_currentVerifier;
    request.mediasetID = m_mediaSetId;
    request.segmentType = m_segmentType;
    _ns1__INS_VerifyVerifierResponse response;
    CallOrThrow(soap_call___ns1__INS_VerifyVerifier, request, response, "INS_VerifyVerifier failed");
    // The returned sequence is stored in the owner's shared int, and FinishItem later closes the
    // check with it.
    m_sequence = response.INS_VerifyVerifierResult;
}

void CReviewTitles::RecordSessionStart() {
    logdesk::ProductivityRecord record;
    // Old and new type and title are equal, and start equals end, because this record marks only
    // the start.
    record.new_segment_type_id = record.old_segment_type_id = m_segmentType;
    record.new_title_id = record.old_title_id = m_currentTitle;
    record.change_info = logdesk::kChangeSessionStarted;
    record.start_time = record.end_time = COleDateTime::GetCurrentTime();
    m_owner.InsertProductivityItem4(record);
}

void CReviewTitles::ShowVerifierName(const std::u16string& name) {
    // Nothing happens when the dialog has no verifier text control.
    if (CWnd* edit = m_owner.GetDlgItem(IDC_VERIFIER_TEXT)) edit->SetWindowText(name.c_str());
}

int CReviewTitles::Inform(const char16_t* text, UINT type) { return m_owner.MessageBox(text, nullptr, type); }
