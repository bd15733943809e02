/*
 * Orders review-list entries for a sortable list, returning negative, zero or positive like a
 * three-way compare. Every column falls back to a shared base order: more hits first, then the
 * reviewed flag, then field texts compared case-insensitively over the fields both entries have.
 * CompareReviewEntries chooses the column's key, and columns from kFirstField on compare a run of
 * field values that starts at the chosen field and wraps round the field count. MakeReviewSortKey
 * takes that count from the first entry, so the key should be made from the list being sorted.
 * Descending order negates the final result.
 */
#include "logdesk/review/ReviewListSort.h"

#include <algorithm>

#include "wintext.h"

namespace logdesk {
namespace {

// Gives -1, 0 or 1 so results can be negated safely; passing the operands swapped, as for hits,
// yields descending order.
int Sign(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

int CompareNoCase(const std::u16string& a, const std::u16string& b) { return ::lstrcmpiW(a.c_str(), b.c_str()); }

// Entries with fewer field values than the index compare as if that field held empty text.
const std::u16string& FieldOrEmpty(const ReviewListEntry& entry, std::size_t index) {
    static const std::u16string empty;
    return index < entry.fieldValues.size() ? entry.fieldValues[index] : empty;
}

// With count 4 and field 3 the keys are fields 3, 0 and 1 in turn; with count 2 and field 1 they
// are 1, 0 and 1 again.
int CompareFieldColumn(const ReviewListEntry& a, const ReviewListEntry& b, std::size_t field, std::size_t count) {
    // Without field values there is nothing to go round; the value alone (empty) compares.
    const std::size_t keys = count == 0 ? 1 : 3;
    for (std::size_t step = 0; step < keys; ++step) {
        const std::size_t index = count == 0 ? field : (field + step) % count;
        if (const int order = CompareNoCase(FieldOrEmpty(a, index), FieldOrEmpty(b, index)); order != 0) return order;
    }
    return CompareReviewBase(a, b);
}

}  // namespace

int CompareReviewBase(const ReviewListEntry& a, const ReviewListEntry& b) {
    // Operands are swapped so an entry with more hits sorts first.
    if (a.hits != b.hits) return Sign(b.hits, a.hits);
    if (a.reviewed != b.reviewed) return Sign(a.reviewed, b.reviewed);
    const std::size_t common = std::min(a.fieldValues.size(), b.fieldValues.size());
    for (std::size_t i = 0; i < common; ++i)
        if (const int order = CompareNoCase(a.fieldValues[i], b.fieldValues[i]); order != 0) return order;
    return 0;
}

int CompareReviewEntries(const ReviewListEntry& a, const ReviewListEntry& b, const ReviewSortKey& key) {
    int order = 0;
    switch (key.column) {
    case ReviewColumn::kReviewed:
        order = a.reviewed != b.reviewed ? Sign(a.reviewed, b.reviewed) : CompareReviewBase(a, b);
        break;
    case ReviewColumn::kHits: order = CompareReviewBase(a, b); break;
    case ReviewColumn::kStid: order = a.stid != b.stid ? Sign(a.stid, b.stid) : CompareReviewBase(a, b); break;
    case ReviewColumn::kTimesReviewed:
        // Swapped operands: entries reviewed more times come first before any reversal.
        order = a.timesReviewed != b.timesReviewed ? Sign(b.timesReviewed, a.timesReviewed) : CompareReviewBase(a, b);
        break;
    case ReviewColumn::kDR: order = a.isDR != b.isDR ? Sign(a.isDR, b.isDR) : CompareReviewBase(a, b); break;
    default:
        order = key.column >= ReviewColumn::kFirstField
                    ? CompareFieldColumn(a, b, static_cast<std::size_t>(key.column - ReviewColumn::kFirstField),
                                         key.fieldCount)
                    : CompareReviewBase(a, b);
        break;
    }
    // Negating the whole result also reverses the base-order tie-breaks, so a descending sort
    // reverses them too.
    return key.ascending ? order : -order;
}

ReviewSortKey MakeReviewSortKey(const std::vector<ReviewListEntry>& entries, int column, bool ascending) {
    ReviewSortKey key;
    key.column = column;
    key.ascending = ascending;
    key.fieldCount = entries.empty() ? 0 : entries.front().fieldValues.size();
    return key;
}

}  // namespace logdesk
