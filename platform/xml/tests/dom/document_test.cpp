// Creation through activation, the node objects' identities, and loading from bytes and streams.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "dom_test_util.h"
#include "xml_stream.h"

namespace {

using domtest::Name;
using domtest::SelectOne;

// The class is created both by CLSID_DOMDocument and by its class id in text form. Passing an
// outer IUnknown asks for aggregation, which is refused with CLASS_E_NOAGGREGATION and a null out
// pointer; byText serves there only as a live IUnknown.
TEST(DocumentClass, CreatedByClassIdAndItsTextButNotAggregated) {
    IXMLDOMDocument* raw = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_ALL, IID_IXMLDOMDocument,
                                     reinterpret_cast<void**>(&raw)));
    raw->Release();
    IXMLDOMDocument2Ptr byText;
    EXPECT_EQ(S_OK, byText.CreateInstance(u"{2933BF90-7B36-11D2-B20E-00C04F983E60}"));
    IUnknown* inner = nullptr;
    EXPECT_EQ(CLASS_E_NOAGGREGATION, CoCreateInstance(CLSID_DOMDocument, byText, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                                      reinterpret_cast<void**>(&inner)));
    EXPECT_EQ(nullptr, inner);
}

// Node objects keep the tree they came from through a counted reference. So after loadXML has
// replaced doc's tree with <other/>, root still reads its old name and text and still reports doc
// as its owner.
TEST(DocumentClass, NodesAnswerTheirInterfacesAndKeepTheirTreeAfterAReload) {
    auto doc = domtest::Parse(u"<?xml version=\"1.0\"?><root a=\"1\"><!--c-->text</root>");
    IXMLDOMElementPtr root;
    ASSERT_EQ(S_OK, doc->get_documentElement(&root));
    IXMLDOMNodePtr parent;
    ASSERT_EQ(S_OK, root->get_parentNode(&parent));
    EXPECT_TRUE(parent == doc);
    // The XML declaration is the document's first child, a processing instruction named xml.
    IXMLDOMNodePtr declaration = domtest::Child(doc, 0);
    EXPECT_EQ(u"xml", Name(declaration));
    IXMLDOMNodePtr comment = domtest::Child(root, 0);
    EXPECT_EQ(u"#comment", Name(comment));
    // QueryInterface for IXMLDOMElement fails on a comment, so the smart pointer converts to
    // false.
    EXPECT_FALSE(IXMLDOMElementPtr(comment));
    IXMLDOMNodePtr text;
    ASSERT_EQ(S_OK, comment->get_nextSibling(&text));
    EXPECT_EQ(u"#text", Name(text));
    IXMLDOMAttributePtr attribute;
    ASSERT_EQ(S_OK, root->getAttributeNode(_bstr_t(u"a"), &attribute));
    _variant_t value;
    ASSERT_EQ(S_OK, attribute->get_value(&value));
    EXPECT_EQ(std::u16string(u"1"), value.bstrVal);

    BSTR xml = nullptr;
    ASSERT_EQ(S_OK, root->get_xml(&xml));
    // An element's get_xml leaves out the declaration, which is a child of the document.
    EXPECT_EQ(std::u16string(u"<root a=\"1\"><!--c-->text</root>"), xml);
    SysFreeString(xml);

    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(S_OK, doc->loadXML(_bstr_t(u"<other/>"), &ok));
    EXPECT_EQ(u"root", Name(root));
    // An element's text joins the texts and CDATA sections below it, so the comment's content is
    // left out.
    EXPECT_EQ(u"text", domtest::Text(root));
    IXMLDOMDocumentPtr owner;
    EXPECT_EQ(S_OK, root->get_ownerDocument(&owner));
    EXPECT_TRUE(owner == doc);
}

// Error information support is answered for the node's own DOM interfaces, keeping its identity.
TEST(DocumentClass, NodesSupportErrorInfoForTheirInterfaces) {
    auto doc = domtest::Parse(u"<root a=\"1\"/>");
    IXMLDOMElementPtr root;
    ASSERT_EQ(S_OK, doc->get_documentElement(&root));
    // Both a node object and the document answer ISupportErrorInfo. It returns S_OK for the
    // object's own DOM interfaces and S_FALSE for other DOM interfaces and for IDispatch.
    for (IUnknown* object : {static_cast<IUnknown*>(root), static_cast<IUnknown*>(doc)}) {
        ISupportErrorInfo* support = nullptr;
        ASSERT_EQ(S_OK, object->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)));
        EXPECT_EQ(S_OK, support->InterfaceSupportsErrorInfo(IID_IXMLDOMNode));
        EXPECT_EQ(S_FALSE, support->InterfaceSupportsErrorInfo(IID_IXMLDOMAttribute));
        EXPECT_EQ(S_FALSE, support->InterfaceSupportsErrorInfo(IID_IDispatch));
        // By COM identity, IUnknown taken through the ISupportErrorInfo pointer must be the same
        // pointer as the object's own, so support is no separate object.
        IUnknown* identity = nullptr;
        IUnknown* expected = nullptr;
        ASSERT_EQ(S_OK, support->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)));
        ASSERT_EQ(S_OK, object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&expected)));
        EXPECT_EQ(expected, identity);
        identity->Release();
        expected->Release();
        support->Release();
    }
    ISupportErrorInfo* support = nullptr;
    ASSERT_EQ(S_OK, root->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)));
    EXPECT_EQ(S_OK, support->InterfaceSupportsErrorInfo(IID_IXMLDOMElement));
    support->Release();
    // The document answers S_OK for IXMLDOMDocument2 but S_FALSE for IXMLDOMElement, the element's
    // interface.
    ASSERT_EQ(S_OK, doc->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)));
    EXPECT_EQ(S_OK, support->InterfaceSupportsErrorInfo(IID_IXMLDOMDocument2));
    EXPECT_EQ(S_FALSE, support->InterfaceSupportsErrorInfo(IID_IXMLDOMElement));
    support->Release();
}

// A reply stream that answers only ISequentialStream and reads in small pieces.
class ReplyStream final : public ISequentialStream {
public:
    explicit ReplyStream(std::string bytes) : bytes_(std::move(bytes)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IUnknown || riid == IID_ISequentialStream) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    // Release never deletes, because the stream lives on the test's stack. refs_ only lets the
    // test check that load gave back every reference it took.
    ULONG STDMETHODCALLTYPE Release() override { return --refs_; }
    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override {
        // At most 7 bytes are given per call, so the loader must call Read repeatedly; at the end
        // n is 0.
        const std::size_t n = std::min<std::size_t>({cb, 7, bytes_.size() - at_});
        std::memcpy(pv, bytes_.data() + at_, n);
        at_ += n;
        *pcbRead = static_cast<ULONG>(n);
        // Returns S_FALSE whenever fewer bytes than asked for are given, including the empty read
        // at the end.
        return n < cb ? S_FALSE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    ULONG refs() const { return refs_; }

private:
    std::string bytes_;
    std::size_t at_ = 0;
    std::atomic<ULONG> refs_{1};
};

TEST(DocumentLoad, FromAStreamAByteArrayAndBytes) {
    const std::string reply = "<?xml version=\"1.0\"?>\n<Envelope>\n  <Body>caf\xC3\xA9</Body>\n</Envelope>";
    auto doc = domtest::NewDocument();

    ReplyStream stream(reply);
    VARIANT_BOOL ok = VARIANT_FALSE;
    EXPECT_EQ(S_OK, doc->load(_variant_t(static_cast<IUnknown*>(&stream)), &ok));
    EXPECT_EQ(VARIANT_TRUE, ok);
    EXPECT_EQ(u"caf\u00e9", domtest::Text(SelectOne(doc, u"/Envelope/Body")));
    // Back to the 1 set at construction, so load released every reference it took to the stream.
    EXPECT_EQ(1u, stream.refs());

    // The same bytes as a one-dimensional VT_UI1 SAFEARRAY; VariantClear below destroys it along
    // with the VARIANT.
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(reply.size()));
    void* data = nullptr;
    ASSERT_EQ(S_OK, SafeArrayAccessData(array, &data));
    std::memcpy(data, reply.data(), reply.size());
    SafeArrayUnaccessData(array);
    VARIANT bytes;
    VariantInit(&bytes);
    bytes.vt = VT_ARRAY | VT_UI1;
    bytes.parray = array;
    ok = VARIANT_FALSE;
    EXPECT_EQ(S_OK, doc->load(bytes, &ok));
    EXPECT_EQ(VARIANT_TRUE, ok);
    VariantClear(&bytes);

    ok = VARIANT_FALSE;
    EXPECT_EQ(S_OK, platform::LoadXmlFromBytes(doc, reply.data(), reply.size(), &ok));
    EXPECT_EQ(VARIANT_TRUE, ok);
    ok = VARIANT_TRUE;
    // Half of the 65 bytes stops right after "<Envelope>" (21 + 1 + 10 = 32), leaving the element
    // unclosed, so the load fails with S_FALSE.
    EXPECT_EQ(S_FALSE, platform::LoadXmlFromBytes(doc, reply.data(), reply.size() / 2, &ok));
    EXPECT_EQ(VARIANT_FALSE, ok);
}

// Each of the million rows is <Table><n>i</n></Table>, so every n has a single text child, which
// the tree keeps in n's record rather than as a node. The checks show that such texts still read
// back and that //Table finds every row in order.
TEST(DocumentLoad, AMillionRowDataSet) {
    constexpr int kRows = 1000000;
    std::string xml = "<d><ds>";
    xml.reserve(kRows * 24);
    // Each += returns the string, so the three pieces append in order within one statement.
    for (int i = 0; i < kRows; ++i) (xml += "<Table><n>") += std::to_string(i) += "</n></Table>";
    xml += "</ds></d>";
    auto doc = domtest::NewDocument();
    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(S_OK, platform::LoadXmlFromBytes(doc, xml.data(), xml.size(), &ok));
    ASSERT_EQ(VARIANT_TRUE, ok);
    IXMLDOMNodeListPtr rows;
    ASSERT_EQ(S_OK, doc->selectNodes(_bstr_t(u"//Table"), &rows));
    long count = 0;
    rows->get_length(&count);
    EXPECT_EQ(kRows, count);
    IXMLDOMNodePtr last;
    ASSERT_EQ(S_OK, rows->get_item(kRows - 1, &last));
    EXPECT_EQ(u"999999", domtest::Text(last));
    IXMLDOMNodeListPtr children;
    // "d/ds" is relative to the document, whose element child is d; ds holds exactly the rows as
    // its children.
    ASSERT_EQ(S_OK, SelectOne(doc, u"d/ds")->get_childNodes(&children));
    children->get_length(&count);
    EXPECT_EQ(kRows, count);
}

}  // namespace
