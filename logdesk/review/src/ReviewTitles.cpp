/*
 * Runs a review session over one of three sources picked at Initialize: title ids fetched up front
 * and locked one at a time, junk packets fetched from the back end, or verifiers whose verified
 * items are checked again. Next sends the call to the matching step inside OneAtATime on m_busy,
 * and each step first finishes the open item (unlocking its title or closing the verify-verifier
 * record) before showing new rows in the view. m_hasItem, m_currentTitle, m_currentVerifier and
 * m_sequence record what is open and must be released. End finishes that and clears junk, and
 * Abandon drops all state when ending throws.
 */
#include "logdesk/review/ReviewTitles.h"

#include "afxwin.h"
#include "logdesk/backend/ReviewBatches.h"
#include "logdesk/dialogs/HeldCommands.h"

namespace backend = logdesk::backend;
using logdesk::kSegmentJunkReview;
using logdesk::kSegmentUnknown;

CReviewTitles::CReviewTitles(logdesk::ReviewSessionView& view, logdesk::TitlingWrites& writes)
    : m_view(view), m_writes(writes) {
    // Starting as unknown keeps the End call at the top of the first Initialize from clearing junk
    // packets before any choice exists.
    m_choice.segmentType = kSegmentUnknown;
}

int CReviewTitles::Initialize(const logdesk::ReviewChoice& choice, int userId, int minimumReviewed, int itemsPerVerifier) {
    // Closes the previous session's open item before its choice and counters are replaced.
    End();
    m_choice = choice;
    m_userId = userId;
    m_minimumReviewed = minimumReviewed;
    m_itemsPerVerifier = itemsPerVerifier;
    m_currentTitle = 0;
    m_currentVerifier = 0;
    m_currentVerifierName.clear();
    m_hasItem = false;
    m_junkPacketId = 0;

    // Verify-verifier is tested before the segment type, so it wins even when the type is junk
    // review.
    if (m_choice.verifyVerifier)
        FetchVerifiers();
    else if (m_choice.segmentType == kSegmentJunkReview)
        ClearJunk();
    else
        FetchTitles();
    m_active = true;
    m_verifierFound = false;
    // Returns Next's result, which stays 0 for title and junk sessions.
    return Next();
}

int CReviewTitles::Next() {
    // Keys typed while the last batch was worked on must not act on the rows of the next one.
    MSG typed;
    // The range from WM_KEYDOWN to WM_UNICHAR takes key, character and system-key messages alike;
    // they are removed and dropped, not dispatched.
    while (::PeekMessageW(&typed, nullptr, WM_KEYDOWN, WM_UNICHAR, PM_REMOVE)) {
    }
    int sequence = 0;
    logdesk::OneAtATime(m_busy, [&] {
        if (m_choice.verifyVerifier) {
            NextVerifier();
            sequence = m_sequence;
        } else if (m_choice.segmentType == kSegmentJunkReview) {
            NextJunk();
        } else {
            NextTitle();
        }
    });
    return sequence;
}

void CReviewTitles::NextTitle() {
    CWaitCursor wait;
    if (!m_active) return;
    FinishItem();
    // Titles whose lock call returns no rows are skipped; the loop ends only with rows shown or
    // the list used up.
    while (true) {
        if (m_titleCursor >= m_titleIds.size()) {
            m_view.ClearReviewList();
            Inform(u"There are no more titles to review.\r\n");
            return;
        }
        const int title = m_titleIds[m_titleCursor];
        const std::vector<logdesk::ReviewRow> rows = backend::GetSonitrakIdsForTitleLock(m_choice, m_userId, title);
        // The cursor moves only after the fetch returns, so a fetch that throws leaves the same
        // title to be tried on the next call.
        ++m_titleCursor;
        if (!rows.empty()) {
            m_currentTitle = title;
            m_hasItem = true;
            m_view.ClearReviewList();
            m_view.ShowReviewRows(rows);
            // Written after the title is set, so the record carries the title just locked.
            RecordSessionStart();
            return;
        }
    }
}

void CReviewTitles::NextJunk() {
    CWaitCursor wait;
    if (!m_active) return;
    std::vector<logdesk::ReviewRow> rows;
    if (!FetchJunkPacket(rows)) {
        m_view.ClearReviewList();
        Inform(u"There are no more junk items to review.\r\n");
        return;
    }
    m_hasItem = true;
    m_view.ClearReviewList();
    m_view.ShowReviewRows(rows);
    RecordSessionStart();
}

bool CReviewTitles::NextVerifier() {
    CWaitCursor wait;
    // Zeroing the sequence makes Next return 0 for an ended session.
    if (!m_active) {
        m_sequence = 0;
        return false;
    }
    // The user may refuse to end an unfinished check; then the current rows and verifier stay as
    // they are.
    if (!FinishItem()) return false;
    std::vector<logdesk::ReviewRow> rows;
    bool found = false;
    // Verifiers with no items to verify are passed over, and the cursor moves past each one tried,
    // so none is offered twice.
    while (!found && m_verifierCursor < m_verifiers.size()) {
        const VerifierRecord& verifier = m_verifiers[m_verifierCursor++];
        found = VerifierItems(verifier, rows);
    }
    m_view.ClearReviewList();
    if (found) {
        m_view.ShowReviewRows(rows);
        StartVerifierCheck();
        m_verifierFound = true;
        return true;
    }
    m_view.ShowVerifierName(u"");
    // m_verifierFound is cleared in Initialize, so this tells running out after some verifiers
    // were shown from finding none at all.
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
        VerifierSelectDlg select(m_verifiers, m_view.Window());
        // Cancelling leaves the open item as it was.
        if (select.DoModal() != IDOK) return false;
        if (!FinishItem()) return false;
        CWaitCursor wait;
        std::vector<logdesk::ReviewRow> rows;
        // The chosen verifier is checked directly, apart from the cursor order used by
        // NextVerifier.
        const bool found = VerifierItems(VerifierRecord{select.m_chosenId, select.m_chosenName}, rows);
        m_view.ClearReviewList();
        if (!found) {
            Inform(u"This verifier cannot be verified at this time.");
            return false;
        }
        m_view.ShowReviewRows(rows);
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
        // Junk packets are cleared even when the user kept an unfinished verifier check open.
        if (m_choice.segmentType == kSegmentJunkReview) ClearJunk();
        if (!finished) return false;
        m_titleIds.clear();
        m_titleCursor = 0;
        m_active = false;
        return true;
    } catch (...) {
        // Abandon resets the segment type, so later ends skip the junk clear; the failure still
        // reaches the caller.
        Abandon();
        throw;
    }
}

bool CReviewTitles::FinishItem() {
    // With nothing open there is nothing to release or ask about.
    if (!m_hasItem) return true;
    if (!m_choice.verifyVerifier) {
        // A title below 1 means no lock was taken.
        if (m_currentTitle >= 1) {
            backend::UnlockTitle(m_currentTitle, m_choice.segmentType, m_userId);
            m_currentTitle = 0;
        }
    } else if (m_currentVerifier != 0) {
        // The check counts as complete only when every row was visited; that flag is stored with
        // the end time.
        const bool completed = m_view.AllReviewRowsVisited();
        if (!completed) {
            CStringW question;
            question.Format(u"The Verify Verifier session for %s is not completed. Do you wish to end it?",
                            m_currentVerifierName.c_str());
            // No is the default button; answering it returns false and the caller stops before
            // replacing the item.
            if (Inform(question.GetString(), MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDNO) return false;
        }
        if (m_sequence != 0) {
            backend::UpdVerifyVerifierEndTime(m_sequence, completed);
            m_sequence = 0;
        }
        m_currentVerifier = 0;
        m_currentVerifierName.clear();
    }
    m_hasItem = false;
    return true;
}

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
    m_choice.segmentType = kSegmentUnknown;
}

void CReviewTitles::ClearJunk() {
    backend::ClearJunkMultiModeStids2(m_userId, m_junkPacketId, m_junkPacketIds);
    m_junkPacketId = 0;
    m_junkPacketIds.clear();
}

bool CReviewTitles::FetchJunkPacket(std::vector<logdesk::ReviewRow>& rows) {
    // The previous packet id goes with the request; each id returned is kept, even one from an
    // empty packet, so ClearJunk can release them all.
    backend::JunkPacket packet = backend::NextJunkMultiModeStids2(m_choice, m_userId, m_junkPacketId);
    m_junkPacketId = packet.packetId;
    m_junkPacketIds.push_back(m_junkPacketId);
    rows = std::move(packet.rows);
    return !rows.empty();
}

bool CReviewTitles::VerifierItems(const VerifierRecord& verifier, std::vector<logdesk::ReviewRow>& rows) {
    m_view.ShowVerifierName(verifier.loginName.GetString());
    // The name shows before the fetch blocks the window.
    MSG paint;
    while (::PeekMessageW(&paint, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) ::DispatchMessageW(&paint);

    rows = backend::GetListToVerifyVerifiers3(m_choice, verifier.userId, m_itemsPerVerifier);
    // With no rows the verifier is not made current and m_hasItem keeps its value.
    if (rows.empty()) return false;
    m_currentVerifier = verifier.userId;
    m_currentVerifierName = verifier.loginName.GetString();
    m_hasItem = true;
    return true;
}

void CReviewTitles::FetchTitles() {
    m_titleIds = backend::GetTitlesToReview6(m_choice, m_userId);
    m_titleCursor = 0;
}

void CReviewTitles::FetchVerifiers() {
    const std::vector<backend::Verifier> verifiers = backend::GetVerifierToVerify2(m_choice, m_userId);
    m_verifiers.clear();
    for (const backend::Verifier& verifier : verifiers)
        m_verifiers.push_back(VerifierRecord{verifier.userId, verifier.loginName.c_str()});
    m_verifierCursor = 0;
}

// The returned sequence identifies the record that FinishItem later closes with
// UpdVerifyVerifierEndTime.
void CReviewTitles::StartVerifierCheck() { m_sequence = backend::InsVerifyVerifier(m_choice, m_userId, m_currentVerifier); }

void CReviewTitles::RecordSessionStart() {
    logdesk::ProductivityRecord record;
    // Old and new type and title are equal: the record marks a start, not a change.
    record.new_segment_type_id = record.old_segment_type_id = m_choice.segmentType;
    record.new_title_id = record.old_title_id = m_currentTitle;
    record.change_info = logdesk::kChangeSessionStarted;
    record.start_time = record.end_time = COleDateTime::GetCurrentTime();
    m_writes.InsertProductivityItem4(record);
}

int CReviewTitles::Inform(const char16_t* text, UINT type) { return m_view.ShowSessionMessage(text, type); }
