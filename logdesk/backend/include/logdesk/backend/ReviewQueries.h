#pragma once
// The review setup's record with the service, the four queries that list items to review and the
// one that finds a single item.
#include <vector>

#include "logdesk/backend/RowProgress.h"
#include "logdesk/model/Records.h"

namespace logdesk::backend {

// Records the reviewer's setup as the user's review sessions.
void InsertReviewSessions(const ReviewChoice& choice, int userId);

// The items to review the setup chose, read row by row with `progress` counting them.
std::vector<ReviewRow> GetSongsInFormatForReview5(const ReviewChoice& choice, int userId, RowProgress& progress);
std::vector<ReviewRow> GetSongsInFormatForReview6(const ReviewChoice& choice, int userId, RowProgress& progress);
std::vector<ReviewRow> GetSpotsInMarketForReview5(const ReviewChoice& choice, int userId, RowProgress& progress);
std::vector<ReviewRow> GetSonitrakIdsForReview7(const ReviewChoice& choice, int userId, RowProgress& progress);

// The one item with this identifier; none when the service names no item.
std::vector<ReviewRow> GetOneSonitrakIdForReview2(int stid);

}  // namespace logdesk::backend
