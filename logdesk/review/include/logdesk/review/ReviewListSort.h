#pragma once
// The review list's column orders over its entries.
#include <vector>

#include "logdesk/model/Records.h"

namespace logdesk {

// The review list's columns in their order: the reviewed state's image, the hits, the item, the
// times it was reviewed before and its DR flag, then one column per field of the pick list (one
// "Junk Type" column in junk list mode).
struct ReviewColumn {
    static constexpr int kReviewed = 0;
    static constexpr int kHits = 1;
    static constexpr int kStid = 2;
    static constexpr int kTimesReviewed = 3;
    static constexpr int kDR = 4;
    static constexpr int kFirstField = 5;
};

// How the review list is sorted: the clicked column, its direction and the number of field
// values an entry carries (the first entry's; 0 for an empty list).
struct ReviewSortKey {
    int column = ReviewColumn::kHits;
    bool ascending = true;
    std::size_t fieldCount = 0;
};

// Hits descending, then reviewed ascending, then the field values pairwise without regard to
// letter case until one differs or either list ends.
int CompareReviewBase(const ReviewListEntry& a, const ReviewListEntry& b);

// <0, 0 or >0 as a sorts before, with or after b under the key. A field column compares its own
// value, then the next two fields round the list, then the base order; a value an entry lacks
// compares as empty text.
int CompareReviewEntries(const ReviewListEntry& a, const ReviewListEntry& b, const ReviewSortKey& key);

// The key for the entries: the column and direction given, the first entry's field count.
ReviewSortKey MakeReviewSortKey(const std::vector<ReviewListEntry>& entries, int column, bool ascending);

}  // namespace logdesk
