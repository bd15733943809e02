// The review list's column orders, on entries alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "logdesk/review/ReviewListSort.h"

namespace logdesk {
namespace {

ReviewListEntry Entry(int stid, int hits, int reviewed, int timesReviewed, int isDR, std::vector<std::u16string> fields) {
    ReviewListEntry entry;
    entry.stid = stid;
    entry.hits = hits;
    entry.reviewed = reviewed;
    entry.timesReviewed = timesReviewed;
    entry.isDR = isDR;
    entry.fieldValues = std::move(fields);
    return entry;
}

std::string Order(std::vector<ReviewListEntry> entries, int column, bool ascending) {
    const ReviewSortKey key = MakeReviewSortKey(entries, column, ascending);
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const ReviewListEntry& a, const ReviewListEntry& b) { return CompareReviewEntries(a, b, key) < 0; });
    std::string order;
    for (const auto& entry : entries) order += (order.empty() ? "" : " ") + std::to_string(entry.stid);
    return order;
}

TEST(ReviewSort, EachColumnOrdersByItsKeyThenByTheBaseOrder) {
    const std::vector<ReviewListEntry> entries = {
        Entry(1, 5, 0, 2, 0, {u"beta", u"Zed", u"x"}),   Entry(2, 9, 2, 0, 1, {u"Alpha", u"b", u"x"}),
        Entry(3, 5, 1, 7, 0, {u"alpha", u"a", u"y"}),    Entry(4, 5, 0, 2, 1, {u"Beta", u"a", u"x"}),
    };
    struct Case {
        int column;
        bool ascending;
        const char* order;
    } cases[] = {
        {ReviewColumn::kHits, true, "2 4 1 3"},   // hits descending, reviewed ascending, fields without case
        {ReviewColumn::kHits, false, "3 1 4 2"},  // a second click reverses
        {ReviewColumn::kReviewed, true, "4 1 3 2"},
        {ReviewColumn::kStid, true, "1 2 3 4"},
        {ReviewColumn::kStid, false, "4 3 2 1"},
        {ReviewColumn::kTimesReviewed, true, "3 4 1 2"},  // most-reviewed first, equal counts by the base order
        {ReviewColumn::kDR, true, "1 3 2 4"},
        {ReviewColumn::kFirstField, true, "3 2 4 1"},      // field 0, then field 1, then field 2
        {ReviewColumn::kFirstField + 1, true, "4 3 2 1"},  // field 1, then field 2, then field 0
        {ReviewColumn::kFirstField + 2, false, "3 1 4 2"},  // field 2 descending
    };
    for (const auto& c : cases) EXPECT_EQ(Order(entries, c.column, c.ascending), c.order) << c.column << " " << c.ascending;
}

TEST(ReviewSort, MissingFieldValuesCompareAsEmptyAndNoFieldsNeverDivide) {
    // The first entry has no fields: n = 0, the value alone, missing ones as empty text.
    constexpr int firstField = ReviewColumn::kFirstField;
    EXPECT_EQ(Order({Entry(1, 1, 0, 0, 0, {}), Entry(2, 3, 0, 0, 0, {u"b"}), Entry(3, 2, 0, 0, 0, {u"a"})}, firstField,
                    true),
              "1 3 2");
    // A shorter entry: the missing value sorts as empty text, before any value.
    EXPECT_EQ(Order({Entry(1, 1, 0, 0, 0, {u"a", u"b", u"c"}), Entry(2, 1, 0, 0, 0, {u"a"})}, firstField + 1, true),
              "2 1");
    EXPECT_EQ(Order({}, firstField, true), "");
}

}  // namespace
}  // namespace logdesk
