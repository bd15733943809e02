// Reading data-set results as rows of named columns.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "logdesk/service/DataSetReader.h"

namespace {

using logdesk::service::DecimalLong;
using logdesk::service::ReadDataSetRows;

TEST(DataSetReader, RowsAreTheChildrenOfTheDataSetWhateverTheirNames) {
    const auto rows = ReadDataSetRows(
        "<diffgr:diffgram xmlns:diffgr=\"urn:d\"><NewDataSet>"
        "<Table><id>3</id><parameter_value>x</parameter_value></Table>"
        "<Other><id>4</id></Other>"
        "</NewDataSet></diffgr:diffgram>");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Text("parameter_value"), "x");
    EXPECT_EQ(rows[0].Long("id"), 3);
    EXPECT_EQ(rows[1].Long("id"), 4);
    EXPECT_FALSE(rows[1].Text("parameter_value").has_value());
}

TEST(DataSetReader, ColumnValues) {
    const auto rows = ReadDataSetRows(
        "<d><s><r>"
        "<empty></empty><blank>  padded </blank><commented><!-- c -->text</commented>"
        "<nested><b>x</b></nested><ID>upper</ID><id>first</id><id>second</id>"
        "<name>Zo\xC3\xA9 \xC5\x81\xC3\xB3" "d\xC5\xBA &amp; co</name>"
        "</r></s></d>");
    ASSERT_EQ(rows.size(), 1u);
    const auto& row = rows[0];
    EXPECT_FALSE(row.Text("empty").has_value());
    EXPECT_EQ(row.Text("blank"), "  padded ");
    EXPECT_EQ(row.Text("commented"), "text");
    EXPECT_FALSE(row.Text("nested").has_value());
    EXPECT_EQ(row.Text("id"), "first");  // the first element of the name, case exact
    EXPECT_EQ(row.Text("ID"), "upper");
    EXPECT_EQ(row.Text("name"), "Zo\xC3\xA9 \xC5\x81\xC3\xB3" "d\xC5\xBA & co");
    EXPECT_FALSE(row.Text("missing").has_value());
    EXPECT_EQ(row.Long("missing"), 0);
}

TEST(DataSetReader, NoRows) {
    const char* cases[] = {nullptr, "", "not xml", "<d/>", "<d><s/></d>", "<d><s><r>unclosed</s></d>"};
    for (const char* text : cases) {
        SCOPED_TRACE(text ? text : "(null)");
        EXPECT_TRUE(ReadDataSetRows(text).empty());
    }
}

TEST(DataSetReader, MarkupAroundAndInsideValues) {
    struct Case {
        const char* xml;
        std::optional<std::string> value;  // of column "c" in the only row
    };
    const Case cases[] = {
        {"<d><s><r><c><![CDATA[<b> & ]]></c></r></s></d>", "<b> & "},
        {"<d><s><r><c>&#233;&#xE9;&#x1F3B5;</c></r></s></d>", "\xC3\xA9\xC3\xA9\xF0\x9F\x8E\xB5"},
        // Entities as tinyxml2 reads them: an unknown one stays as written, a surrogate's
        // reference becomes its three bytes, and the value ends at a reference it cannot read.
        {"<d><s><r><c>&lt;&gt;&quot;&apos;&nbsp;&#xD800;&#;&</c></r></s></d>", "<>\"'&nbsp;\xED\xA0\x80"},
        {"<d><s><r><c>a\r\nb\rc</c></r></s></d>", "a\nb\nc"},
        {"<d><s><r><c>  </c></r></s></d>", std::nullopt},
        {"<d><s><r><c/></r></s></d>", std::nullopt},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- c --><d a='>' b = \"/>\"><s><r ><c\n>v</c ></r></s></d >", "v"},
        {"<d><s><r><c>v</c></r></s><s><r><c>w</c></r></s></d><e><s><r><c>x</c></r></s></e>", "v"},
        // tinyxml2 takes a stray end tag after the document element as the document's end.
        {"<d><s><r><c>v</c></r></s></d></x>", "v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        const auto rows = ReadDataSetRows(c.xml);
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_EQ(rows[0].columns.size(), 1u);
        EXPECT_EQ(rows[0].Text("c"), c.value);
    }
}

TEST(DataSetReader, TextThatIsNotWellFormedGivesNoRows) {
    const char* cases[] = {
        "<d><s><r><c>v</c></r></s>",              // unclosed
        "<d><s><r><c>v</c></r></s></d>tail",      // text not followed by markup
        "<d><s><r><c>v<!-- c </c></r></s></d>",   // open comment
        "<d><s><r><c><![CDATA[v</c></r></s></d>", // open section
        "<d><s a=1><r><c>v</c></r></s></d>",      // unquoted attribute
        "<d><s a=\"1><r/></s></d>",               // open quote
        "<d><s><r><c>v</c></r></s></d",           // cut tag
        "<d><s><r><1c>v</1c></r></s></d>",        // bad name
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(ReadDataSetRows(text).empty());
    }
}

// A data set past the cap is not read: its reading would take tens of times its size.
TEST(DataSetReader, ADataSetPastTheCapIsRefusedWithItsSize) {
    const std::string head = "<d><NewDataSet><Table><id>1</id><v>";
    const std::string tail = "</v></Table></NewDataSet></d>";
    const std::string text = head + std::string(logdesk::service::kMaxDataSetBytes + 1 - head.size() - tail.size(), 'x') + tail;
    try {
        ReadDataSetRows(text.c_str());
        ADD_FAILURE() << "read";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ("The service's answer holds a data set of 17 MiB, more than the 16 MiB the workstation reads at "
                     "once. Ask for less at a time (a shorter period or fewer stations).",
                     error.what());
    }
}

TEST(DataSetReader, DecimalTextReadsAsAtolDoes) {
    const std::pair<const char*, long> cases[] = {
        {"42", 42}, {"  -17", -17}, {"+8", 8}, {"12abc", 12}, {"abc", 0}, {"", 0},
        {"\t\n 7", 7}, {"- 5", 0}, {"99999999999999999999999", LONG_MAX}, {"-99999999999999999999999", LONG_MIN},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DecimalLong(text), value);
    }
}

}  // namespace
