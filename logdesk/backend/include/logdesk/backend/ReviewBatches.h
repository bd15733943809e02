#pragma once
// The calls of the review sessions that come in batches: the titles to review and their items
// under the reviewer's lock, the junk packets, and the verify-the-verifier checks.
#include <string>
#include <vector>

#include "logdesk/model/Records.h"

namespace logdesk::backend {

// The titles of the reviewer's setup that have items to review, in the order asked for.
std::vector<int> GetTitlesToReview6(const ReviewChoice& choice, int userId);
// A title's items, locked for the reviewer (all media sets: by the setup's format; else by its
// media set); none while another reviewer holds the title's lock.
std::vector<ReviewRow> GetSonitrakIdsForTitleLock(const ReviewChoice& choice, int userId, int titleId);
void UnlockTitle(int titleId, SegmentType segmentType, int userId);

// A packet of junk items and its id: the last row's "Y", else the packet id asked after.
struct JunkPacket {
    std::vector<ReviewRow> rows;
    int packetId = 0;
};
// The packet after `oldPacketId`; the media set goes as -1 for all of them.
JunkPacket NextJunkMultiModeStids2(const ReviewChoice& choice, int userId, int oldPacketId);
// Gives back the reviewer's packets (and any others held for them).
void ClearJunkMultiModeStids2(int userId, int oldPacketId, const std::vector<int>& packetIds);

// A verifier whose work can be checked.
struct Verifier {
    int userId = 0;
    std::u16string loginName;
};
std::vector<Verifier> GetVerifierToVerify2(const ReviewChoice& choice, int userId);
// What one verifier reviewed of the setup's type (junk types: what they junked), each row
// reviewed with its audio heard; at most `maxRows`.
std::vector<ReviewRow> GetListToVerifyVerifiers3(const ReviewChoice& choice, int verifierId, int maxRows);
// Opens a check of `verifierId`'s work; answers the check's sequence.
int InsVerifyVerifier(const ReviewChoice& choice, int userId, int verifierId);
void UpdVerifyVerifierEndTime(int sequence, bool completed);

}  // namespace logdesk::backend
