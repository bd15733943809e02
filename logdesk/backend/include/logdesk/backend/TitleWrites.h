#pragma once
// The writes a review or a titling ends in: reviewed states, the type-and-title change, airplay
// removal, song title changes, unverifying a title and untitling an item.
#include <vector>

#include "logdesk/model/Records.h"

namespace logdesk::backend {

// Who writes: the reviewer, and the verify-the-verifier check the write belongs to (false and 0
// outside one).
struct Reviewer {
    int userId = 0;
    bool verifyVerifier = false;
    int verifyVerifierSequence = 0;
};

// The times a review write carries: the work's own start and end, and the item's airplay as it
// was loaded and as it stands now (its station is the audio's).
struct ReviewTimes {
    DATE start = 0;
    DATE end = 0;
    AirplayRow saved;
    AirplayRow current;
};

// Sets an item's reviewed state (auto-verify on); the items whose state changed with it come
// back. A failure throws std::runtime_error (passed on, as CallOrThrow does).
std::vector<StatusTriple> SetReviewed3(const Reviewer& reviewer, const ReviewTimes& times, int stid, int reviewed,
                                       bool productivity);
// The form whose answer is one number: the service's result. A failure throws std::runtime_error
// (passed on, as CallOrThrow does).
int SetReviewed4(const Reviewer& reviewer, const ReviewTimes& times, int stid, bool productivity);

// The saved airplay's item becomes the new type and title.
struct TypeTitleChange {
    SegmentType newSegmentType = kSegmentNone;
    int newTitleId = 0;
    int newFormatId = 0;
    int changedStid = 0;  // the item a split gave the airplay; 0 when none
    bool titleInfoChanged = false;
};

// These two answer the gSOAP code (0 when the call went through): their callers word a failure
// each in their own way.
[[nodiscard]] int ChangeStidTypeTitle(const Reviewer& reviewer, const ReviewTimes& times,
                                      const TypeTitleChange& change);
[[nodiscard]] int UnverifyAndAddProductivity(int titleId, SegmentType segmentType, int userId);

// A failure of these two throws ShownCallError.
void DeleteAirplays(const std::vector<AirplayRow>& airplays, int userId);
// The NF song's items move to the HL song (the old song id goes as 0).
void ChangeMusicTitle(bool artistMerge, int newNFSongId, int newHLSongId, bool deleteSong, int userId);

// Untitles one item and has it cross-checked anew. A failure throws std::runtime_error (passed on,
// as CallOrThrow does).
void ReCrossCheckSonitrakId(int stid, const Reviewer& reviewer);

}  // namespace logdesk::backend
