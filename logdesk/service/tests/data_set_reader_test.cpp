// Reading data-set results as rows of named columns.

#include <gtest/gtest.h>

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
