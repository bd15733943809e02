#pragma once
// The review sessions that come in batches: title by title (each title locked for the reviewer
// while it is shown), junk packets handed out by the service, and verify-the-verifier checks of
// one verifier's work at a time. Each batch goes into the main window's review list.
#include <cstdint>
#include <string>
#include <vector>

#include "logdesk/dialogs/BusyMark.h"
#include "logdesk/dialogs/SmallPrompts.h"
#include "logdesk/review/ReviewSessionView.h"
#include "logdesk/review/TitlingWrites.h"
#include "logdesk/model/Records.h"

class CReviewTitles {
public:
    // `writes` makes the working-time record of each batch's start.
    CReviewTitles(logdesk::ReviewSessionView& view, logdesk::TitlingWrites& writes);
    CReviewTitles(const CReviewTitles&) = delete;
    CReviewTitles& operator=(const CReviewTitles&) = delete;

    // Starts a session of the reviewer's choice and shows its first batch; the result is Next's.
    // The two counts are a verifier check's administrative parameters.
    int Initialize(const logdesk::ReviewChoice& choice, int userId, int minimumReviewed, int itemsPerVerifier);
    // The next batch: the verify-verifier sequence in a verifier session, else 0.
    int Next();
    bool SelectVerifier();
    // False only when the reviewer declines to end an unfinished verifier check.
    bool End();

    bool IsActive() const { return m_active; }
    bool IsVerifierSession() const { return m_active && m_choice.verifyVerifier; }
    bool IsBatchSession() const { return m_active && !m_choice.verifyVerifier; }
    logdesk::SegmentType SegmentType() const { return m_choice.segmentType; }
    int CurrentTitle() const { return m_currentTitle; }
    const std::u16string& CurrentVerifierName() const { return m_currentVerifierName; }
    const std::vector<int>& JunkPacketIds() const { return m_junkPacketIds; }
    // The running verifier check's sequence, which the window's writes carry (0 outside one), and
    // the verifier whose work is shown (0 for none).
    int VerifyVerifierSequence() const { return m_sequence; }
    int CurrentVerifier() const { return m_currentVerifier; }
    // Whatever replaces the review list forgets the check's sequence.
    void ForgetVerifyVerifierSequence() { m_sequence = 0; }

private:
    void NextTitle();
    void NextJunk();
    bool NextVerifier();
    bool FinishItem();
    void ClearJunk();
    bool VerifierItems(const VerifierRecord& verifier, std::vector<logdesk::ReviewRow>& rows);
    void FetchTitles();
    void FetchVerifiers();
    bool FetchJunkPacket(std::vector<logdesk::ReviewRow>& rows);
    void StartVerifierCheck();
    void RecordSessionStart();
    int Inform(const char16_t* text, UINT type = MB_OK | MB_ICONINFORMATION);
    // Puts the session back to "nothing shown, not running" after a failed end, so that the
    // window can still be closed or reviewed anew.
    void Abandon();

    logdesk::ReviewSessionView& m_view;
    logdesk::TitlingWrites& m_writes;
    // The reviewer's setup; its segment type is forgotten when a failed end abandons the session.
    logdesk::ReviewChoice m_choice;
    int m_userId = 0;
    std::vector<int> m_titleIds;
    std::size_t m_titleCursor = 0;
    int m_currentTitle = 0;
    bool m_active = false;
    bool m_hasItem = false;
    std::vector<VerifierRecord> m_verifiers;
    std::size_t m_verifierCursor = 0;
    int m_currentVerifier = 0;
    std::u16string m_currentVerifierName;
    int m_sequence = 0;
    int m_minimumReviewed = 0;
    int m_itemsPerVerifier = 0;
    bool m_verifierFound = false;
    int m_junkPacketId = 0;
    std::vector<int> m_junkPacketIds;
    logdesk::BusyMark m_busy;  // Next runs
};
