#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picklists/common/FieldList.h"

namespace {

// The list as the plug-ins used to build it, in one string.
std::u16string Expected(const std::vector<std::u16string>& fields) {
    std::u16string list;
    for (const std::u16string& field : fields) {
        list += field.empty() ? u" " : field;
        list += u'\0';
    }
    return list;
}

std::u16string Taken(picklists::FieldList& list) {
    const _bstr_t taken(list.Take(), false);
    const BSTR raw = taken;
    EXPECT_NE(raw, nullptr);  // an empty list is an empty string, not none
    return raw ? std::u16string(raw, SysStringLen(raw)) : std::u16string();
}

TEST(FieldListTest, GivesEachTextEndedByANulAcrossBlocks) {
    // No fields, empty fields, and texts that fill, cross and outgrow the list's blocks.
    const std::u16string longText(100'000, u'x');
    std::vector<std::u16string> many;
    for (int i = 0; i < 20'000; ++i) many.push_back(i % 5 ? u"Harbour Motors " + std::u16string(i % 13, u'a') : u"");
    const std::vector<std::vector<std::u16string>> cases = {
        {},
        {u""},
        {u"Account", u"", u"Parent", u"Class"},
        {u"first", longText, u"", longText + u"y", u"last"},
        many,
    };
    for (const auto& fields : cases) {
        picklists::FieldList list;
        for (const std::u16string& field : fields) list.Add(_bstr_t(field.c_str()));
        EXPECT_EQ(list.Units(), Expected(fields).size());
        EXPECT_EQ(Taken(list), Expected(fields)) << fields.size() << " fields";
    }
}

TEST(FieldListTest, TakingEmptiesTheListForTheNextSearch) {
    picklists::FieldList list;
    list.Add(_bstr_t(u"one"));
    EXPECT_EQ(Taken(list), std::u16string(u"one\0", 4));
    EXPECT_EQ(list.Units(), 0u);
    list.Add(_bstr_t(u"two"));
    EXPECT_EQ(Taken(list), std::u16string(u"two\0", 4));
    EXPECT_EQ(Taken(list), u"");
}

}  // namespace
