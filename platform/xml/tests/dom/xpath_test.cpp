// The XPath forms: results in document order without duplicates, and refused forms.
#include <gtest/gtest.h>

#include "dom_test_util.h"

namespace {

using domtest::SelectOne;
using domtest::SelectTexts;

constexpr const char16_t* kTree = uR"(<r xmlns:p="urn:p">
  <a><b><c>1</c></b><c>2</c></a>
  <p:a><c>3</c></p:a>
  <a><b><c>4</c><a><c>5</c></a></b></a>
</r>)";

IXMLDOMDocument2Ptr TreeDocument() {
    auto doc = domtest::Parse(kTree);
    EXPECT_EQ(S_OK, doc->setProperty(_bstr_t(u"SelectionNamespaces"), _variant_t(u"xmlns:q='urn:p'")));
    return doc;
}

struct Case {
    const char16_t* query;
    std::vector<std::u16string> texts;
};

class PathQuery : public ::testing::TestWithParam<Case> {};

TEST_P(PathQuery, FromTheDocument) {
    auto doc = TreeDocument();
    EXPECT_EQ(GetParam().texts, SelectTexts(doc, GetParam().query)) << platform::Utf16ToUtf8(GetParam().query);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, PathQuery,
    ::testing::Values(Case{u"r/a/b/c", {u"1", u"4"}},
                      Case{u"/r/a/c", {u"2"}},
                      Case{u"//c", {u"1", u"2", u"3", u"4", u"5"}},
                      // Nested matches come in document order, once each.
                      Case{u"//a/c", {u"2", u"5"}},
                      Case{u"//a//c", {u"1", u"2", u"4", u"5"}},
                      Case{u"//b//c", {u"1", u"4", u"5"}},
                      Case{u"//q:a/c", {u"3"}},
                      Case{u"//q:*", {u"3"}},
                      Case{u"r/*/c", {u"2", u"3"}},
                      Case{u"  r/a/c ", {u"2"}},
                      Case{u"a", {}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// p is the document's prefix, not one of the selection prefixes.
TEST(PathQuery, DocumentPrefixIsNotASelectionPrefix) {
    auto doc = TreeDocument();
    IXMLDOMNodeListPtr list;
    EXPECT_EQ(E_FAIL, doc->selectNodes(_bstr_t(u"//p:a"), &list));
}

TEST(PathQuery, RelativeToAnElementAndAbsoluteFromAnywhere) {
    auto doc = TreeDocument();
    IXMLDOMNodePtr root = SelectOne(doc, u"r");
    ASSERT_TRUE(root);
    EXPECT_EQ((std::vector<std::u16string>{u"1", u"2", u"4", u"5"}), SelectTexts(root, u"a//c"));
    EXPECT_EQ((std::vector<std::u16string>{u"2"}), SelectTexts(root, u"./a/c"));
    IXMLDOMNodePtr five = SelectOne(root, u"a/b/a/c");
    ASSERT_TRUE(five);
    EXPECT_EQ(u"5", domtest::Text(five));
    EXPECT_EQ(5u, SelectTexts(five, u"//c").size());
    EXPECT_EQ((std::vector<std::u16string>{u"2"}), SelectTexts(five, u"/r/a/c"));
    EXPECT_EQ(u"5", domtest::Text(SelectOne(five, u".")));
    // "/" is the document itself.
    IXMLDOMNodePtr top = SelectOne(five, u"/");
    DOMNodeType type = NODE_INVALID;
    ASSERT_TRUE(top);
    top->get_nodeType(&type);
    EXPECT_EQ(NODE_DOCUMENT, type);
    EXPECT_TRUE(top == doc);
}

TEST(PathQuery, UnsupportedFormsFailWithoutAResult) {
    auto doc = TreeDocument();
    for (const char16_t* query : {u"", u"//a[1]", u"@name", u"r/..", u"r/", u"count(r)", u"r|a", u"child::r",
                                  u"r//", u"1r", u"q:", u"r a"}) {
        IXMLDOMNodeListPtr list;
        EXPECT_EQ(E_FAIL, doc->selectNodes(_bstr_t(query), &list)) << platform::Utf16ToUtf8(query);
        EXPECT_FALSE(list);
        IXMLDOMNodePtr node;
        EXPECT_EQ(E_FAIL, doc->selectSingleNode(_bstr_t(query), &node)) << platform::Utf16ToUtf8(query);
    }
}

TEST(NodeList, NextNodeWalksAndResetRewinds) {
    auto doc = TreeDocument();
    IXMLDOMNodeListPtr list;
    ASSERT_EQ(S_OK, doc->selectNodes(_bstr_t(u"//b/c"), &list));
    IXMLDOMNodePtr node;
    ASSERT_EQ(S_OK, list->nextNode(&node));
    EXPECT_EQ(u"1", domtest::Text(node));
    ASSERT_EQ(S_OK, list->nextNode(&node));
    EXPECT_EQ(u"4", domtest::Text(node));
    EXPECT_EQ(S_FALSE, list->nextNode(&node));
    EXPECT_FALSE(node);
    list->reset();
    ASSERT_EQ(S_OK, list->nextNode(&node));
    EXPECT_EQ(u"1", domtest::Text(node));
}

}  // namespace
