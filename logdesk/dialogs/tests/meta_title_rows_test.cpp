// The meta-title rows: missing and non-numeric columns, and the column orders (texts by
// character code with absent texts first, creation dates as full dates).
#include <gtest/gtest.h>

#include <functional>

#include "logdesk/dialogs/MetaTitleRows.h"

namespace {

using logdesk::MetaTitleRow;

TEST(MetaTitleRows, MissingAndUnreadableColumnsLeaveTheDefaults) {
    logdesk::service::DataSetRow columns;
    // "12x" is expected to read as 12, so only its leading digits count, while "many" has none and
    // leaves hits at 0; the null station stays absent and "Invalid DateTime" gives an invalid date
    // rather than a default one.
    columns.columns = {{"sonitrak_id", "12x"}, {"hits", "many"}, {"station", std::nullopt}, {"creation_date", "Invalid DateTime"},
                       {"titler", ""}};
    const MetaTitleRow row = logdesk::ReadMetaTitleRow(columns);
    EXPECT_EQ(row.sonitrak_id, 12);
    EXPECT_EQ(row.hits, 0);
    EXPECT_FALSE(row.station.has_value());
    // No verifier column is given at all, so it keeps its absent default.
    EXPECT_FALSE(row.verifier.has_value());
    EXPECT_EQ(row.titler, std::u16string());
    EXPECT_EQ(row.creation_date.GetStatus(), COleDateTime::invalid);
    EXPECT_FALSE(row.hidden);
}

TEST(MetaTitleRows, ColumnOrders) {
    struct Case {
        const char* name;
        std::function<void(MetaTitleRow&, MetaTitleRow&)> set;
        int column;
        int order;
    };
    // An absent text sorts before any present one, even an empty one, and texts compare by
    // character code, so "Zed" precedes "ann" because 'Z' is 90 and 'a' is 97; a text also
    // precedes a longer text it starts.
    const Case cases[] = {
        {"absent text first", [](auto&, auto& y) { y.station = u""; }, 3, -1},
        {"a text before a longer one it starts", [](auto& x, auto& y) { x.titleParent = u"Blue"; y.titleParent = u"Blue Water"; }, 10, -1},
        {"character code: capitals first", [](auto& x, auto& y) { x.titler = u"Zed"; y.titler = u"ann"; }, 12, -1},
        {"integers by value", [](auto& x, auto& y) { x.hits = 10; y.hits = 9; }, 1, 1},
        {"creation dates a minute apart differ",
         [](auto& x, auto& y) {
             // Times a minute apart must compare unequal, so creation dates are compared with
             // their time of day and not by day alone.
             x.creation_date = logdesk::ParseXsdDateTime("2024-03-05T10:00:00");
             y.creation_date = logdesk::ParseXsdDateTime("2024-03-05T10:01:00");
         },
         14, -1},
        {"equal", [](auto&, auto&) {}, 20, 0},
    };
    for (const Case& c : cases) {
        MetaTitleRow x, y;
        c.set(x, y);
        EXPECT_EQ(logdesk::CompareMetaTitleRows(x, y, c.column), c.order) << c.name;
        // Swapping the rows must negate the order, so a comparison that holds only one way fails.
        EXPECT_EQ(logdesk::CompareMetaTitleRows(y, x, c.column), -c.order) << c.name;
    }
}

}  // namespace
