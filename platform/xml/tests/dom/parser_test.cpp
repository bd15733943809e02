// What the parser makes of a document: a table of inputs and the tree each reads as (through
// the document's xml, which writes every node back), and a table of inputs XML does not allow
// with the reason and place each is refused for.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dom_test_util.h"
#include "testsupport/utf16_bytes.h"

namespace {

using domtest::Name;
using domtest::Text;

std::u16string XmlOf(IXMLDOMNode* node) {
    BSTR xml = nullptr;
    EXPECT_EQ(S_OK, node->get_xml(&xml));
    std::u16string result(xml ? xml : u"", SysStringLen(xml));
    SysFreeString(xml);
    return result;
}

IXMLDOMDocument2Ptr LoadBytes(const std::string& bytes, VARIANT_BOOL& ok) {
    IXMLDOMDocument2Ptr doc = domtest::NewDocument();
    ok = VARIANT_FALSE;
    platform::LoadXmlFromBytes(doc, bytes.data(), bytes.size(), &ok);
    return doc;
}

struct ReadAs {
    const char* label;
    std::string input;
    std::u16string xml;  // the document written back
};

class ParsedDocument : public ::testing::TestWithParam<ReadAs> {};

TEST_P(ParsedDocument, ReadsAsExpected) {
    VARIANT_BOOL ok = VARIANT_FALSE;
    IXMLDOMDocument2Ptr doc = LoadBytes(GetParam().input, ok);
    ASSERT_EQ(VARIANT_TRUE, ok) << GetParam().label;
    const std::u16string xml = XmlOf(doc);
    EXPECT_EQ(GetParam().xml, xml) << GetParam().label;
    // What is written back reads as the same tree.
    VARIANT_BOOL again = VARIANT_FALSE;
    IXMLDOMDocument2Ptr reread = LoadBytes(platform::Utf16ToUtf8(xml), again);
    ASSERT_EQ(VARIANT_TRUE, again) << GetParam().label;
    EXPECT_EQ(xml, XmlOf(reread)) << GetParam().label;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ParsedDocument,
    ::testing::Values(
        ReadAs{"every kind of node",
               "<?xml version=\"1.0\"?>\n<!--top-->\n<r a=\"x&amp;&lt;&gt;&quot;&apos;y\" b='q\"'>t&amp;&lt;&gt;&quot;"
               "&apos;<e/><f></f><![CDATA[c<>&]]><?app run  fast ?></r>\n<!--after-->\n",
               u"<?xml version=\"1.0\"?><!--top--><r a=\"x&amp;&lt;&gt;&quot;'y\" b=\"q&quot;\">t&amp;&lt;&gt;\"'<e/>"
               u"<f/><![CDATA[c<>&]]><?app run  fast ?></r><!--after-->"},
        ReadAs{"line ends become line feeds", "<r>a\r\nb\rc<![CDATA[d\r\ne]]><!--f\rg--></r>",
               u"<r>a\nb\nc<![CDATA[d\ne]]><!--f\ng--></r>"},
        ReadAs{"white space in attribute values reads as spaces, references keep theirs",
               "<r a=\"1\r\n2\t3\n4\" b=\"&#9;&#10;&#13;\"/>", u"<r a=\"1 2 3 4\" b=\"&#9;&#10;&#13;\"/>"},
        ReadAs{"character references", "<r>&#65;&#x42;&#xe9;&#x20AC;&#x1F600;&#13;</r>",
               u"<r>AB\u00e9\u20ac\U0001F600&#13;</r>"},
        ReadAs{"white space only text makes no node, other text keeps all of it",
               "<r>\n  <a> </a>&#32;<b>&#9;</b>\n  <c> x </c>\n</r>", u"<r><a/><b/><c> x </c></r>"},
        ReadAs{"byte-order mark", "\xEF\xBB\xBF<r>caf\xC3\xA9</r>", u"<r>caf\u00e9</r>"},
        ReadAs{"brackets and quotes in text", "<r>a]]b]>\"'</r>", u"<r>a]]b]&gt;\"'</r>"},
        ReadAs{"mixed content around a value element", "<r>a<v>1</v>b<v/>c</r>", u"<r>a<v>1</v>b<v/>c</r>"},
        ReadAs{"names with every kind of name character",
               "<_a.b-c:d1 xmlns:_a.b-c='u' \xC3\xA9t\xC3\xA9='1'/>", u"<_a.b-c:d1 xmlns:_a.b-c=\"u\" \u00e9t\u00e9=\"1\"/>"},
        ReadAs{"blanks inside tags", "<r  a = 'b'\n\tc=\"d\" ></r >", u"<r a=\"b\" c=\"d\"/>"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

struct Refused {
    std::string input;
    const char* reason;  // part of the reason
    long line;
    long column;
};

class RefusedDocument : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedDocument, SaysWhyAndWhere) {
    VARIANT_BOOL ok = VARIANT_TRUE;
    IXMLDOMDocument2Ptr doc = LoadBytes(GetParam().input, ok);
    EXPECT_EQ(VARIANT_FALSE, ok) << GetParam().input;
    IXMLDOMParseErrorPtr error;
    ASSERT_EQ(S_OK, doc->get_parseError(&error));
    long code = 0, line = 0, column = 0;
    error->get_errorCode(&code);
    error->get_line(&line);
    error->get_linepos(&column);
    BSTR reason = nullptr;
    error->get_reason(&reason);
    const std::string text = platform::Utf16ToUtf8(std::u16string_view(reason, SysStringLen(reason)));
    SysFreeString(reason);
    EXPECT_EQ(E_FAIL, code) << GetParam().input;
    EXPECT_NE(std::string::npos, text.find(GetParam().reason)) << GetParam().input << ": " << text;
    EXPECT_EQ(GetParam().line, line) << GetParam().input;
    EXPECT_EQ(GetParam().column, column) << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, RefusedDocument,
    ::testing::Values(
        Refused{"<r>&unknown;</r>", "undefined entity", 1, 4},
        Refused{"<r>\n a & b</r>", "not well-formed (invalid token)", 2, 5},
        Refused{"<r>&#65</r>", "not well-formed (invalid token)", 1, 8},
        Refused{"<r>&#0;</r>", "reference to invalid character number", 1, 4},
        Refused{"<r>&#xD800;</r>", "reference to invalid character number", 1, 4},
        Refused{"<r>\x01</r>", "not well-formed (invalid token)", 1, 4},
        Refused{"<r>]]></r>", "not well-formed (invalid token)", 1, 6},
        Refused{"<r a='<'/>", "not well-formed (invalid token)", 1, 7},
        Refused{"<r a='1' a='2'/>", "duplicate attribute", 1, 10},
        Refused{"<r a=1/>", "not well-formed (invalid token)", 1, 6},
        Refused{"<r a='1'b='2'/>", "not well-formed (invalid token)", 1, 9},
        Refused{"<r/ >", "not well-formed (invalid token)", 1, 4},
        Refused{"<r><!-- a -- b --></r>", "not well-formed (invalid token)", 1, 13},
        Refused{"<r><!-- a </r>", "unclosed token", 1, 4},
        Refused{"<r><![CDATA[x</r>", "unclosed CDATA section", 1, 18},
        Refused{"<?xml version='1.0'?><?xml version='1.0'?><r/>", "XML or text declaration not at start", 1, 22},
        Refused{" <?xml version='1.0'?><r/>", "XML or text declaration not at start", 1, 2},
        Refused{"<r><?XML x?></r>", "not well-formed (invalid token)", 1, 9},
        Refused{"<r><? x?></r>", "not well-formed (invalid token)", 1, 6},
        Refused{"<r><?a?b?></r>", "not well-formed (invalid token)", 1, 8},
        Refused{"<r>\n\n<a>\n</b></r>", "mismatched tag (the open element is <a>)", 4, 3},
        Refused{"<r>\n<a>x</a>", "no element found", 2, 9},
        Refused{"<r", "unclosed token", 1, 1},
        Refused{"<r></r></r>", "not well-formed (invalid token)", 1, 9},
        Refused{"<1a/>", "not well-formed (invalid token)", 1, 2},
        Refused{"<r>a < b</r>", "not well-formed (invalid token)", 1, 7},
        Refused{"<r>x</r\n>y", "junk after document element", 2, 2},
        Refused{"<![CDATA[x]]><r/>", "syntax error", 1, 1},
        Refused{"<a/>\n<b/>", "junk after document element", 2, 1},
        Refused{"<r>\n<!ELEMENT r ANY></r>", "not well-formed (invalid token)", 2, 3},
        // XML declarations: a name in capitals, a repeated or missing version, an encoding
        // name that is not a name, a standalone value with mismatched quotes.
        Refused{"<?xml VERSION=\"1.0\"?><r/>", "XML declaration not well-formed", 1, 7},
        Refused{"<?xml version=\"1.0\" version=\"1.0\"?><r/>", "XML declaration not well-formed", 1, 21},
        Refused{"<?xml encoding=\"UTF-8\"?><r/>", "XML declaration not well-formed", 1, 7},
        Refused{"<?xml version=\"1.0\" encoding=\"1252\"?><r/>", "XML declaration not well-formed", 1, 31},
        Refused{"<?xml version=\"1.0\" standalone=\"yes'?><r/>", "XML declaration not well-formed", 1, 36},
        // Characters outside XML's Char production and bytes that are not UTF-8.
        Refused{"<r>\xEF\xBF\xBF</r>", "not well-formed (invalid token)", 1, 4},
        Refused{"<r>\xF7\xBF\xBF\xBF</r>", "not well-formed (invalid token)", 1, 4},
        Refused{"<r>caf\xE9</r>", "not well-formed (invalid token)", 1, 7},
        // A character reference after the document element; a name that starts with a
        // combining character.
        Refused{"<r/>&#65;", "not well-formed (invalid token)", 1, 5},
        Refused{"<\xCC\x80r/>", "not well-formed (invalid token)", 1, 2},
        // Namespaces: unbound element and attribute prefixes, a QName with two colons, a colon
        // in a processing instruction's target.
        Refused{"<p:r/>", "unbound prefix", 1, 1},
        Refused{"<r p:a='1'/>", "unbound prefix", 1, 1},
        Refused{"<a:b:c xmlns:a='urn:a'/>", "not well-formed (invalid token)", 1, 5},
        Refused{"<r><?a:b x?></r>", "not well-formed (invalid token)", 1, 7},
        Refused{"<r xmlns:='urn:x'/>", "not well-formed (invalid token)", 1, 10},
        // Declared encodings this platform does not read are named.
        Refused{"<?xml version=\"1.0\" encoding=\"KOI8-R\"?><r/>",
                "The document's encoding \"KOI8-R\" is not one this platform reads", 1, 31},
        // A single-byte encoding may not follow a UTF-16 declaration (expat counts the
        // byte-order mark as a column).
        Refused{testsupport::Utf16Bytes(u"\uFEFF<?xml version=\"1.0\" encoding=\"windows-1252\"?>",
                                        testsupport::ByteOrder::LittleEndian) +
                    "<r/>",
                "The document is written in UTF-16 but its declaration names the encoding \"windows-1252\"", 1, 32},
        Refused{"<!DOCTYPE r [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><r>&e;</r>",
                "DOCTYPE or another DTD declaration", 1, 13}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// A value element's text is a node of its own to every member that walks the tree.
TEST(ParsedTree, ValueElementTextIsAChildNode) {
    auto doc = domtest::Parse(u"<r xml:lang='en'><v>1</v><m>a<b/>c</m><e/></r>");
    IXMLDOMNodePtr v = domtest::SelectOne(doc, u"r/v");
    ASSERT_TRUE(v);
    IXMLDOMNodePtr first, last, none;
    ASSERT_EQ(S_OK, v->get_firstChild(&first));
    ASSERT_EQ(S_OK, v->get_lastChild(&last));
    DOMNodeType type = NODE_INVALID;
    first->get_nodeType(&type);
    EXPECT_EQ(NODE_TEXT, type);
    last->get_nodeType(&type);
    EXPECT_EQ(NODE_TEXT, type);
    EXPECT_EQ(u"1", Text(last));
    EXPECT_EQ(u"#text", Name(first));
    EXPECT_EQ(u"1", Text(first));
    EXPECT_EQ(u"1", XmlOf(first));
    EXPECT_EQ(S_FALSE, first->get_nextSibling(&none));
    EXPECT_EQ(S_FALSE, first->get_previousSibling(&none));
    EXPECT_EQ(S_FALSE, first->get_firstChild(&none));
    IXMLDOMNodePtr parent;
    ASSERT_EQ(S_OK, first->get_parentNode(&parent));
    EXPECT_EQ(u"v", Name(parent));
    EXPECT_EQ(u"<v>1</v>", XmlOf(parent));
    IXMLDOMNodeListPtr children;
    ASSERT_EQ(S_OK, v->get_childNodes(&children));
    long length = 0;
    children->get_length(&length);
    EXPECT_EQ(1, length);
    EXPECT_EQ(0u, domtest::SelectTexts(first, u"*").size());
    EXPECT_EQ(u"1", Text(domtest::SelectOne(first, u".")));

    // Mixed content keeps its text nodes in order on both sides of the element.
    IXMLDOMNodePtr b = domtest::SelectOne(doc, u"r/m/b");
    ASSERT_TRUE(b);
    IXMLDOMNodePtr before, after;
    ASSERT_EQ(S_OK, b->get_previousSibling(&before));
    ASSERT_EQ(S_OK, b->get_nextSibling(&after));
    EXPECT_EQ(u"a", Text(before));
    EXPECT_EQ(u"c", Text(after));
    IXMLDOMNodePtr m = domtest::SelectOne(doc, u"r/m");
    ASSERT_EQ(S_OK, m->get_lastChild(&last));
    EXPECT_EQ(u"c", Text(last));
    EXPECT_EQ(u"1ac", Text(doc));

    VARIANT_BOOL has = VARIANT_TRUE;
    EXPECT_EQ(S_FALSE, domtest::SelectOne(doc, u"r/e")->hasChildNodes(&has));
    EXPECT_EQ(VARIANT_FALSE, has);

    // The xml prefix is bound without a declaration, for attributes as for elements.
    IXMLDOMElementPtr root;
    ASSERT_EQ(S_OK, doc->get_documentElement(&root));
    IXMLDOMAttributePtr lang;
    ASSERT_EQ(S_OK, root->getAttributeNode(_bstr_t(u"xml:lang"), &lang));
    BSTR uri = nullptr;
    ASSERT_EQ(S_OK, lang->get_namespaceURI(&uri));
    EXPECT_EQ(std::u16string(u"http://www.w3.org/XML/1998/namespace"), uri);
    SysFreeString(uri);
}

// Nesting up to the depth budget reads and writes back; one level more is refused with the
// budget's own text, where the element that passes it starts.
TEST(ParsedTree, NestingReadsToTheDepthBudgetAndNoDeeper) {
    constexpr int kDepth = 1000;
    const auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "<a>";
        text += "x";
        for (int i = 0; i < depth; ++i) text += "</a>";
        return text;
    };
    const std::string deep = nested(kDepth);
    VARIANT_BOOL ok = VARIANT_FALSE;
    IXMLDOMDocument2Ptr doc = LoadBytes(deep, ok);
    ASSERT_EQ(VARIANT_TRUE, ok);
    EXPECT_EQ(platform::Utf8ToUtf16(deep), XmlOf(doc));
    EXPECT_EQ(u"x", Text(doc));
    IXMLDOMNodeListPtr all;
    ASSERT_EQ(S_OK, doc->selectNodes(_bstr_t(u"//a"), &all));
    long count = 0;
    all->get_length(&count);
    EXPECT_EQ(kDepth, count);

    doc = LoadBytes(nested(kDepth + 1), ok);
    EXPECT_EQ(VARIANT_FALSE, ok);
    IXMLDOMParseErrorPtr error;
    ASSERT_EQ(S_OK, doc->get_parseError(&error));
    BSTR reason = nullptr;
    long column = 0;
    error->get_reason(&reason);
    error->get_linepos(&column);
    EXPECT_EQ(u"The document nests elements more than 1000 deep, which this platform does not accept.",
              std::u16string(reason, SysStringLen(reason)));
    SysFreeString(reason);
    EXPECT_EQ(3 * kDepth + 1, column);
}

// Distinct element and attribute names up to the budget read; one more is refused with the
// budget's own text.
TEST(ParsedTree, DistinctNamesReadToTheBudgetAndNoFurther) {
    constexpr int kBudget = 65536;
    const auto elements = [](int names) {  // "r" and names - 1 others
        std::string text = "<r>";
        for (int i = 1; i < names; ++i) text += "<n" + std::to_string(i) + "/>";
        return text + "</r>";
    };
    const auto attributes = [](int names) {
        std::string text = "<r";
        for (int i = 1; i < names; ++i) text += " a" + std::to_string(i) + "=''";
        return text + "/>";
    };
    constexpr char kRefusal[] =
        "The document has more than 65536 distinct element and attribute names, which this platform does not accept.";
    for (const auto& make : {std::function<std::string(int)>(elements), std::function<std::string(int)>(attributes)}) {
        VARIANT_BOOL ok = VARIANT_FALSE;
        LoadBytes(make(kBudget), ok);
        EXPECT_EQ(VARIANT_TRUE, ok);
        IXMLDOMDocument2Ptr doc = LoadBytes(make(kBudget + 1), ok);
        EXPECT_EQ(VARIANT_FALSE, ok);
        IXMLDOMParseErrorPtr error;
        ASSERT_EQ(S_OK, doc->get_parseError(&error));
        long code = 0;
        error->get_errorCode(&code);
        EXPECT_EQ(E_FAIL, code);
        BSTR reason = nullptr;
        error->get_reason(&reason);
        EXPECT_EQ(platform::Utf8ToUtf16(kRefusal), std::u16string(reason, SysStringLen(reason)));
        SysFreeString(reason);
    }
}

// Namespace declarations count while their element is open: nested elements reach the ceiling
// and one declaration more is refused with its own text; siblings that each declare as many
// read, as each gives its declarations back at its end.
TEST(ParsedTree, DeclarationsInScopeReadToTheCeilingAndNoFurther) {
    constexpr int kCeiling = 16000;
    constexpr int kPerElement = 1000;
    const auto tag = [](int declarations) {
        std::string text = "<e";
        for (int i = 0; i < declarations; ++i) text += " xmlns:p" + std::to_string(i) + "='urn:" + std::to_string(i) + "'";
        return text + ">";
    };
    const auto nested = [&](int extra) {
        std::string text = "<r>";
        for (int i = 0; i < kCeiling / kPerElement; ++i) text += tag(kPerElement);
        text += tag(extra) + "</e>";
        for (int i = 0; i < kCeiling / kPerElement; ++i) text += "</e>";
        return text + "</r>";
    };
    std::string siblings = "<r>";
    for (int i = 0; i < 2 * kCeiling / kPerElement; ++i) siblings += tag(kPerElement) + "</e>";
    siblings += "</r>";

    VARIANT_BOOL ok = VARIANT_FALSE;
    LoadBytes(nested(0), ok);
    EXPECT_EQ(VARIANT_TRUE, ok);
    LoadBytes(siblings, ok);
    EXPECT_EQ(VARIANT_TRUE, ok);

    IXMLDOMDocument2Ptr doc = LoadBytes(nested(1), ok);
    EXPECT_EQ(VARIANT_FALSE, ok);
    IXMLDOMParseErrorPtr error;
    ASSERT_EQ(S_OK, doc->get_parseError(&error));
    BSTR reason = nullptr;
    error->get_reason(&reason);
    EXPECT_EQ(u"The document has more than 16000 namespace declarations in scope at once, which this platform does "
              u"not accept.",
              std::u16string(reason, SysStringLen(reason)));
    SysFreeString(reason);
}

// A namespace name of the longest length taken reads, and one byte longer is refused at its
// declaration with its own text, for a prefix and for the default namespace; so does one written
// far longer (references with many leading zeros, line ends of CR LF) than the input expat is
// given at once, which the look ahead of expat sees first. Names of real length used on every
// element of a data set read.
TEST(ParsedTree, NamespaceNamesReadToTheLongestLengthAndNoFurther) {
    constexpr std::size_t kLongest = 1024;
    const struct {
        const char* declaration;
        const char* use;
    } cases[] = {
        {"xmlns:p", "<p:e p:a='1'/>"},
        {"xmlns", "<e/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declaration);
        const auto document = [&](std::size_t length) {
            return "<r>\n <d " + std::string(c.declaration) + "='" + std::string(length, 'n') + "'>" + c.use +
                   "</d></r>";
        };
        VARIANT_BOOL ok = VARIANT_FALSE;
        LoadBytes(document(kLongest), ok);
        EXPECT_EQ(VARIANT_TRUE, ok);
        IXMLDOMDocument2Ptr doc = LoadBytes(document(kLongest + 1), ok);
        EXPECT_EQ(VARIANT_FALSE, ok);
        IXMLDOMParseErrorPtr error;
        ASSERT_EQ(S_OK, doc->get_parseError(&error));
        long line = 0, column = 0;
        error->get_line(&line);
        error->get_linepos(&column);
        EXPECT_EQ(2, line);
        EXPECT_EQ(2, column);
        BSTR reason = nullptr;
        error->get_reason(&reason);
        EXPECT_EQ(u"The document has a namespace name longer than 1024 bytes, which this platform does not accept.",
                  std::u16string(reason, SysStringLen(reason)));
        SysFreeString(reason);
    }

    // Leading zeros of each reference: the value runs past the first input expat is given.
    constexpr std::size_t kLeadingZeros = 600;
    std::string written = "<r xmlns:p='";
    for (std::size_t i = 0; i < kLongest / 2; ++i) written += "&#" + std::string(kLeadingZeros, '0') + "65;\r\n";
    VARIANT_BOOL writtenOk = VARIANT_FALSE;
    LoadBytes(written + "'><p:e/></r>", writtenOk);
    EXPECT_EQ(VARIANT_TRUE, writtenOk);

    std::string dataSet = "<NewDataSet xmlns:diffgr='urn:schemas-microsoft-com:xml-diffgram-v1' "
                          "xmlns:msdata='urn:schemas-microsoft-com:xml-msdata' "
                          "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'>";
    for (int row = 0; row < 10000; ++row) {
        const std::string number = std::to_string(row);
        dataSet += "<T diffgr:id='T" + number + "' msdata:rowOrder='" + number + "'><v xsi:nil='true'/></T>";
    }
    VARIANT_BOOL ok = VARIANT_FALSE;
    LoadBytes(dataSet + "</NewDataSet>", ok);
    EXPECT_EQ(VARIANT_TRUE, ok);
}

// One name met in several namespaces in turns (by the default namespace and by a prefix bound
// again): each element keeps the namespace it was in where it started.
TEST(ParsedTree, ANameInNamespacesInTurnsKeepsEachElementsNamespace) {
    VARIANT_BOOL ok = VARIANT_FALSE;
    IXMLDOMDocument2Ptr doc = LoadBytes(
        "<r><a xmlns='urn:1'>1</a><a xmlns='urn:2'>2</a><a xmlns='urn:1'>3</a><a>4</a><a xmlns='urn:2'>5</a>"
        "<p:b xmlns:p='urn:1'>6</p:b><p:b xmlns:p='urn:2'>7</p:b><p:b xmlns:p='urn:1'>8</p:b></r>",
        ok);
    ASSERT_EQ(VARIANT_TRUE, ok);
    ASSERT_EQ(S_OK, doc->setProperty(_bstr_t(u"SelectionNamespaces"), _variant_t(u"xmlns:o='urn:1' xmlns:t='urn:2'")));
    using Texts = std::vector<std::u16string>;
    EXPECT_EQ((Texts{u"1", u"3"}), domtest::SelectTexts(doc, u"//o:a"));
    EXPECT_EQ((Texts{u"2", u"5"}), domtest::SelectTexts(doc, u"//t:a"));
    EXPECT_EQ((Texts{u"4"}), domtest::SelectTexts(doc, u"//a"));
    EXPECT_EQ((Texts{u"6", u"8"}), domtest::SelectTexts(doc, u"//o:b"));
    EXPECT_EQ((Texts{u"7"}), domtest::SelectTexts(doc, u"//t:b"));
}

}  // namespace
