#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "picklists/common/ListViewRows.h"
#include "picklists/common/TextOrder.h"

namespace {

// What a plain stable sort by the code-unit order gives.
std::vector<std::uint32_t> Expected(const std::vector<std::u16string>& texts, bool ascending) {
    std::vector<std::uint32_t> order(texts.size());
    std::iota(order.begin(), order.end(), 0U);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        int c = picklists::CompareCodeUnits(texts[a], texts[b]);
        return ascending ? c < 0 : c > 0;
    });
    return order;
}

std::vector<std::uint32_t> Actual(const std::vector<std::u16string>& texts, bool ascending) {
    std::vector<const std::u16string*> pointers;
    for (const auto& text : texts) pointers.push_back(&text);
    return picklists::StableTextOrder(pointers, ascending);
}

TEST(StableTextOrderTest, OrdersAsAStableCodeUnitSortInBothDirections) {
    // Equal texts (stability), texts that share their first four and first eight code units, a
    // prefix of another, texts that differ only by length or in a code unit's high byte, and texts
    // that end with or hold a NUL, which a padded prefix must not confuse with a shorter text.
    const std::vector<std::vector<std::u16string>> cases = {
        {},
        {u"only"},
        {u"Yes", u"No", u"Yes", u"No", u"", u"Yes"},
        {u"Beta", u"Alpha", u"beta", u"Alpha", u"alpha"},
        {u"ABCDxyz", u"ABCD", u"ABCDEFGHb", u"ABCDEFGHa", u"ABCDEFGH", u"ABCDEFGHa", u"ABCDEFG", u"ABC"},
        {u"\u00e9t\u00e9", u"zebra", u"\u0100", u"\u00ff", u"\uffff", u"\u4e00x", u"a"},
        {std::u16string(u"AB\0", 3), u"AB", std::u16string(u"AB\0\0", 4), std::u16string(u"ABCDEFGH\0", 9), u"ABCDEFGH"},
    };
    for (const auto& texts : cases)
        for (bool ascending : {true, false}) {
            SCOPED_TRACE(testing::Message() << texts.size() << " texts, " << (ascending ? "ascending" : "descending"));
            EXPECT_EQ(Actual(texts, ascending), Expected(texts, ascending));
        }
}

TEST(StableTextOrderTest, ManyTextsWithSharedPrefixesAndCommonRepeats) {
    // A small alphabet makes long shared prefixes and many equal texts; lengths up to twelve put
    // texts on both sides of each prefix.
    std::mt19937 random(11);
    std::vector<std::u16string> texts(5000);
    for (auto& text : texts) {
        const std::size_t length = random() % 13;
        for (std::size_t i = 0; i < length; ++i) text += static_cast<char16_t>(random() % 4 ? u'a' + random() % 2 : u'\u0101');
    }
    for (bool ascending : {true, false}) EXPECT_EQ(Actual(texts, ascending), Expected(texts, ascending));
}

}  // namespace
