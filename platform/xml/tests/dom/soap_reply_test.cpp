// SOAP replies read the way the plug-ins read them: data sets by position and by name, named
// values with "//", and faults through the owner document's selection namespaces.
#include <gtest/gtest.h>

#include "dom_test_util.h"

namespace {

using domtest::Child;
using domtest::Name;
using domtest::SelectOne;
using domtest::SelectTexts;
using domtest::Text;

constexpr const char16_t* kSoap = u"http://schemas.xmlsoap.org/soap/envelope/";

constexpr const char16_t* kDataSetReply = uR"(<?xml version="1.0" encoding="utf-8"?>
<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/">
  <soap:Body>
    <GetAllConfigurationVariablesResponse xmlns="urn:test:spots">
      <GetAllConfigurationVariablesResult>
        <xs:schema id="NewDataSet" xmlns="" xmlns:xs="http://www.w3.org/2001/XMLSchema">
          <xs:element name="NewDataSet"/>
        </xs:schema>
        <dg:diffgram xmlns:dg="urn:test:diffgram">
          <NewDataSet xmlns="">
            <Table dg:id="Table1"><name>a</name><value>1</value><description>first</description></Table>
            <Table dg:id="Table2">
              <name>b</name>
              <value>  2 </value>
              <description/>
            </Table>
          </NewDataSet>
        </dg:diffgram>
      </GetAllConfigurationVariablesResult>
    </GetAllConfigurationVariablesResponse>
  </soap:Body>
</soap:Envelope>
)";

IXMLDOMNodePtr ResultOf(IXMLDOMDocument2* doc) {
    EXPECT_EQ(S_OK, doc->setProperty(_bstr_t(u"SelectionNamespaces"),
                                     _variant_t(u"xmlns:s='http://schemas.xmlsoap.org/soap/envelope/'  "
                                                u"xmlns:r=\"urn:test:spots\"")));
    return SelectOne(doc, u"/s:Envelope/s:Body/r:GetAllConfigurationVariablesResponse/r:GetAllConfigurationVariablesResult");
}

TEST(SoapReply, DataSetByPositionSkipsWhitespaceAndKeepsValuesExact) {
    auto doc = domtest::Parse(kDataSetReply);
    IXMLDOMNodePtr result = ResultOf(doc);
    ASSERT_TRUE(result);
    // Child 0 is the schema, child 1 the data: indentation makes no nodes.
    EXPECT_EQ(u"xs:schema", Name(Child(result, 0)));
    IXMLDOMNodePtr data = Child(result, 1);
    ASSERT_TRUE(data);
    EXPECT_EQ(u"dg:diffgram", Name(data));
    IXMLDOMNodePtr rowsHolder;
    ASSERT_EQ(S_OK, data->get_firstChild(&rowsHolder));
    IXMLDOMNodeListPtr rows;
    ASSERT_EQ(S_OK, rowsHolder->get_childNodes(&rows));
    long count = 0;
    rows->get_length(&count);
    ASSERT_EQ(2, count);
    IXMLDOMNodePtr second;
    ASSERT_EQ(S_OK, rows->get_item(1, &second));
    EXPECT_EQ(u"b", Text(Child(second, 0)));
    EXPECT_EQ(u"  2 ", Text(Child(second, 1)));
    EXPECT_EQ(u"", Text(Child(second, 2)));
    EXPECT_FALSE(Child(second, 3));
    IXMLDOMNodePtr none;
    EXPECT_EQ(S_FALSE, rows->get_item(2, &none));
    EXPECT_EQ(S_FALSE, rows->get_item(-1, &none));
    // Back to the start after reading further on, then on in order with nextNode.
    IXMLDOMNodePtr first, next;
    ASSERT_EQ(S_OK, rows->get_item(0, &first));
    EXPECT_EQ(u"a", Text(Child(first, 0)));
    ASSERT_EQ(S_OK, rows->nextNode(&next));
    EXPECT_EQ(u"a", Text(Child(next, 0)));
    ASSERT_EQ(S_OK, rows->nextNode(&next));
    EXPECT_EQ(u"b", Text(Child(next, 0)));
    EXPECT_EQ(S_FALSE, rows->nextNode(&none));
    EXPECT_EQ(S_OK, rows->get_item(1, &second));
    EXPECT_EQ(u"b", Text(Child(second, 0)));
}

TEST(SoapReply, RowsByNameAndNamedValuesSearchTheWholeReply) {
    auto doc = domtest::Parse(kDataSetReply);
    IXMLDOMNodePtr result = ResultOf(doc);
    ASSERT_TRUE(result);
    EXPECT_EQ(2u, SelectTexts(result, u"//Table").size());
    EXPECT_EQ(2u, SelectTexts(result, u".//Table").size());
    // "//" searches from the document even when called on a deep node.
    IXMLDOMNodePtr firstName = SelectOne(doc, u"//name");
    ASSERT_TRUE(firstName);
    EXPECT_EQ((std::vector<std::u16string>{u"a", u"b"}), SelectTexts(firstName, u"//name"));
    EXPECT_EQ(u"first", Text(SelectOne(firstName, u"//description")));
    IXMLDOMNodePtr missing;
    EXPECT_EQ(S_FALSE, result->selectSingleNode(_bstr_t(u"//accountNameDB"), &missing));
    EXPECT_FALSE(missing);
}

TEST(SoapReply, NamesWithoutPrefixMatchOnlyElementsInNoNamespace) {
    auto doc = domtest::Parse(kDataSetReply);
    ASSERT_TRUE(ResultOf(doc));
    // The response element is in urn:test:spots through a default declaration.
    EXPECT_TRUE(SelectTexts(doc, u"//GetAllConfigurationVariablesResponse").empty());
    EXPECT_EQ(1u, SelectTexts(doc, u"//r:GetAllConfigurationVariablesResponse").size());
    // The URI decides, not the prefix the reply used.
    EXPECT_EQ(1u, SelectTexts(doc, u"//s:Body").size());
}

TEST(SoapReply, UndeclaredQueryPrefixFailsWithErrorInfo) {
    auto doc = domtest::Parse(kDataSetReply);
    IXMLDOMNodeListPtr list;
    EXPECT_EQ(E_FAIL, doc->selectNodes(_bstr_t(u"//soap:Body"), &list));
    EXPECT_FALSE(list);
    IErrorInfo* info = nullptr;
    ASSERT_EQ(S_OK, GetErrorInfo(0, &info));
    BSTR description = nullptr;
    info->GetDescription(&description);
    EXPECT_NE(std::u16string(description).find(u"'soap'"), std::u16string::npos);
    SysFreeString(description);
    info->Release();
}

TEST(SoapReply, MalformedSelectionNamespacesKeepTheOldValue) {
    auto doc = domtest::Parse(kDataSetReply);
    ASSERT_TRUE(ResultOf(doc));
    for (const char16_t* bad : {u"xmlns:s=unquoted", u"xmlns:s='open", u"prefix:s='x'", u"xmlns:s=''"})
        EXPECT_EQ(E_FAIL, doc->setProperty(_bstr_t(u"SelectionNamespaces"), _variant_t(bad))) << platform::Utf16ToUtf8(bad);
    EXPECT_EQ(1u, SelectTexts(doc, u"//s:Body").size());
    EXPECT_EQ(E_FAIL, doc->setProperty(_bstr_t(u"NoSuchProperty"), _variant_t(u"x")));
}

constexpr const char16_t* kFaultReply = uR"(<?xml version="1.0" encoding="utf-8"?>
<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/">
  <soap:Body>
    <soap:Fault>
      <faultcode>soap:Server</faultcode>
      <faultstring>Server was unable to process request.</faultstring>
      <x:Errors xmlns:x="urn:test:errors">
        <Error number="  -42abc" description="Spot not found"/>
      </x:Errors>
    </soap:Fault>
  </soap:Body>
</soap:Envelope>
)";

TEST(SoapReply, FaultDetailThroughTheOwnerDocument) {
    IXMLDOMDocument2Ptr doc = domtest::Parse(kFaultReply);
    ASSERT_EQ(S_OK, doc->setProperty(_bstr_t(u"SelectionNamespaces"),
                                     _variant_t(std::u16string(u"xmlns:env='").append(kSoap).append(u"'").c_str())));
    IXMLDOMNodePtr fault = SelectOne(doc, u"/env:Envelope/env:Body/env:Fault");
    ASSERT_TRUE(fault);

    // The plug-ins start from the fault node alone.
    IXMLDOMDocumentPtr owner;
    ASSERT_EQ(S_OK, fault->get_ownerDocument(&owner));
    IXMLDOMDocument2Ptr owner2 = owner;
    ASSERT_TRUE(owner2);
    ASSERT_EQ(S_OK, owner2->setProperty(_bstr_t(u"SelectionNamespaces"),
                                        _variant_t(std::u16string(u"xmlns:soap='")
                                                       .append(kSoap)
                                                       .append(u"' xmlns:e='urn:test:errors'")
                                                       .c_str())));
    EXPECT_EQ(u"soap:Server", Text(SelectOne(fault, u"faultcode")));
    EXPECT_EQ(u"Server was unable to process request.", Text(SelectOne(fault, u"faultstring")));
    IXMLDOMNodePtr errors = SelectOne(fault, u"e:Errors");
    ASSERT_TRUE(errors);
    IXMLDOMElementPtr error = SelectOne(errors, u"Error");
    ASSERT_TRUE(error);
    _variant_t number, description, absent;
    EXPECT_EQ(S_OK, error->getAttribute(_bstr_t(u"number"), &number));
    EXPECT_EQ(S_OK, error->getAttribute(_bstr_t(u"description"), &description));
    EXPECT_EQ(S_FALSE, error->getAttribute(_bstr_t(u"code"), &absent));
    EXPECT_EQ(VT_BSTR, number.vt);
    EXPECT_EQ(std::u16string(u"  -42abc"), number.bstrVal);
    EXPECT_EQ(std::u16string(u"Spot not found"), description.bstrVal);
    EXPECT_EQ(VT_NULL, absent.vt);
    // A child in the error namespace is not found without its prefix.
    IXMLDOMNodePtr unprefixed;
    EXPECT_EQ(S_FALSE, fault->selectSingleNode(_bstr_t(u"Errors"), &unprefixed));
}

TEST(SoapReply, TextConcatenatesEveryDescendantText) {
    auto doc = domtest::Parse(u"<a>one<b>two<![CDATA[<three>]]></b><!--not text-->four<c> </c></a>");
    IXMLDOMElementPtr root;
    ASSERT_EQ(S_OK, doc->get_documentElement(&root));
    EXPECT_EQ(u"onetwo<three>four", Text(root));
    EXPECT_EQ(u"onetwo<three>four", Text(doc));
    // " " alone was dropped, so c has no children.
    VARIANT_BOOL has = VARIANT_TRUE;
    EXPECT_EQ(S_FALSE, SelectOne(doc, u"//c")->hasChildNodes(&has));
    EXPECT_EQ(VARIANT_FALSE, has);
}

}  // namespace
