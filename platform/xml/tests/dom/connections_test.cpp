// A connections file read the way the login dialog reads it, and loads that fail.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "dom_test_util.h"
#include "testsupport/temp_root.h"
#include "testsupport/utf16_bytes.h"

namespace {

using domtest::Text;

// Holds three OneConnection elements: two are children of Connections and one sits inside Group,
// so only a "//" query finds all three. The last lacks serviceSite, and the second's name holds an
// entity reference that must read back decoded. A comment sits among the elements.
constexpr const char* kConnections = R"(<?xml version="1.0" encoding="utf-8"?>
<Connections>
  <!-- sites -->
  <OneConnection name="Production" serviceSite="https://prod.example.net"/>
  <Group>
    <OneConnection name="Test &amp; QA" serviceSite="https://qa.example.net/"/>
  </Group>
  <OneConnection name="Missing site"/>
</Connections>
)";

// ok starts at VARIANT_TRUE so a caller can see that load wrote VARIANT_FALSE. hrOut is optional
// and receives load's own result, kept apart from the VARIANT_BOOL.
VARIANT_BOOL LoadPath(IXMLDOMDocument* doc, const std::filesystem::path& path, HRESULT* hrOut = nullptr) {
    VARIANT_BOOL ok = VARIANT_TRUE;
    const HRESULT hr = doc->load(_variant_t(path.u16string().c_str()), &ok);
    if (hrOut) *hrOut = hr;
    return ok;
}

// Returns "<missing>" instead of failing when getNamedItem gives anything but S_OK with a node. An
// absent attribute then shows up as a mismatched value in the expectation that uses it.
std::u16string AttributeText(IXMLDOMNode* node, const char16_t* name) {
    IXMLDOMNamedNodeMapPtr attributes;
    EXPECT_EQ(S_OK, node->get_attributes(&attributes));
    IXMLDOMNodePtr attribute;
    if (attributes->getNamedItem(_bstr_t(name), &attribute) != S_OK || !attribute) return u"<missing>";
    return Text(attribute);
}

TEST(ConnectionsFile, EveryOneConnectionInDocumentOrderWithItsAttributes) {
    testsupport::TempDir dir;
    domtest::WriteFile(dir.path() / "Connections.xml", kConnections);
    IXMLDOMDocumentPtr doc;
    ASSERT_EQ(S_OK, doc.CreateInstance(CLSID_DOMDocument));
    HRESULT hr = E_FAIL;
    // A successful load gives S_OK here, while the refused ones in LoadFailure give S_FALSE.
    ASSERT_EQ(VARIANT_TRUE, LoadPath(doc, dir.path() / "Connections.xml", &hr));
    EXPECT_EQ(S_OK, hr);

    IXMLDOMNodeListPtr list;
    ASSERT_EQ(S_OK, doc->selectNodes(_bstr_t(u"//OneConnection"), &list));
    long length = 0;
    ASSERT_EQ(S_OK, list->get_length(&length));
    // The count is three, not two, because the one nested under Group counts and the comment is no
    // element. The index checks below rely on the items coming in document order.
    ASSERT_EQ(3, length);

    IXMLDOMNodePtr first, second, third;
    ASSERT_EQ(S_OK, list->get_item(0, &first));
    ASSERT_EQ(S_OK, list->get_item(1, &second));
    ASSERT_EQ(S_OK, list->get_item(2, &third));
    EXPECT_EQ(u"Production", AttributeText(first, u"name"));
    EXPECT_EQ(u"https://prod.example.net", AttributeText(first, u"serviceSite"));
    EXPECT_EQ(u"Test & QA", AttributeText(second, u"name"));
    EXPECT_EQ(u"https://qa.example.net/", AttributeText(second, u"serviceSite"));
    EXPECT_EQ(u"Missing site", AttributeText(third, u"name"));

    // A missing attribute: NULL from getNamedItem, VT_NULL from getAttribute.
    IXMLDOMNamedNodeMapPtr attributes;
    ASSERT_EQ(S_OK, third->get_attributes(&attributes));
    IXMLDOMNodePtr site;
    EXPECT_EQ(S_FALSE, attributes->getNamedItem(_bstr_t(u"serviceSite"), &site));
    EXPECT_FALSE(site);
    IXMLDOMElementPtr element = third;
    ASSERT_TRUE(element);
    VARIANT value;
    VariantInit(&value);
    EXPECT_EQ(S_FALSE, element->getAttribute(_bstr_t(u"serviceSite"), &value));
    EXPECT_EQ(VT_NULL, value.vt);
    // The same VARIANT is reused: VT_NULL owns nothing, so it needs no clearing before it takes
    // the BSTR, which VariantClear then frees.
    EXPECT_EQ(S_OK, element->getAttribute(_bstr_t(u"name"), &value));
    ASSERT_EQ(VT_BSTR, value.vt);
    EXPECT_EQ(std::u16string(u"Missing site"), value.bstrVal);
    VariantClear(&value);
}

// bytes are written to the file unchanged; label only names the case in failure messages.
struct EncodedFile {
    const char* label;
    std::string bytes;
    std::u16string name;  // the connection's name as it reads
};

class EncodedConnections : public ::testing::TestWithParam<EncodedFile> {};

// A connections file reads with its accents in every encoding such files are saved in.
TEST_P(EncodedConnections, ReadsWithItsAccents) {
    testsupport::TempDir dir;
    domtest::WriteFile(dir.path() / "Connections.xml", GetParam().bytes);
    IXMLDOMDocumentPtr doc(CLSID_DOMDocument);
    ASSERT_EQ(VARIANT_TRUE, LoadPath(doc, dir.path() / "Connections.xml")) << GetParam().label;
    // Exactly one match is checked before SelectOne takes it, so a file that loads into a
    // different shape fails here rather than in the name comparison.
    ASSERT_EQ(1u, domtest::SelectTexts(doc, u"//OneConnection").size()) << GetParam().label;
    IXMLDOMNodePtr node = domtest::SelectOne(doc, u"//OneConnection");
    EXPECT_EQ(GetParam().name, AttributeText(node, u"name")) << GetParam().label;
}

// The UTF-16 case has no declaration and is recognised by its byte-order mark alone; the other two
// name their encoding in the declaration. The name generator yields case0, case1 and so on,
// because the labels hold spaces and punctuation that gtest parameter names do not allow.
INSTANTIATE_TEST_SUITE_P(
    Encodings, EncodedConnections,
    ::testing::Values(
        EncodedFile{"UTF-16 with a byte-order mark",
                    testsupport::Utf16Bytes(
                        u"\uFEFF<Connections><OneConnection name=\"Caf\u00e9\" serviceSite=\"s\"/></Connections>",
                        testsupport::ByteOrder::LittleEndian),
                    u"Caf\u00e9"},
        EncodedFile{"ISO-8859-1",
                    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Connections><OneConnection "
                    "name=\"Caf\xE9 Ch\xE2teau\" serviceSite=\"s\"/></Connections>",
                    u"Caf\u00e9 Ch\u00e2teau"},
        EncodedFile{"windows-1252, whose 0x80..0x9F bytes differ from ISO-8859-1",
                    "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n<Connections><OneConnection "
                    "name=\"Caf\xE9 \x80 \x93Test\x94\" serviceSite=\"s\"/></Connections>",
                    u"Caf\u00e9 \u20ac \u201cTest\u201d"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// fileName is joined to the temporary folder. When content is nullptr the path is loaded without
// being written, which covers a missing file and the folder itself (".").
struct FailedLoad {
    const char* label;
    const char* content;  // nullptr: no file is written
    const char* fileName;
};

class LoadFailure : public ::testing::TestWithParam<FailedLoad> {};

// Each failure returns S_FALSE and VARIANT_FALSE, empties the document that was loaded before,
// and says why in parseError.
TEST_P(LoadFailure, RefusedCleanly) {
    testsupport::TempDir dir;
    const FailedLoad& c = GetParam();
    // good.xml is loaded first so each case can check that a failed load leaves no document
    // element instead of keeping the earlier one.
    domtest::WriteFile(dir.path() / "good.xml", "<ok/>");
    if (c.content) domtest::WriteFile(dir.path() / c.fileName, c.content);
    IXMLDOMDocumentPtr doc(CLSID_DOMDocument);
    ASSERT_EQ(VARIANT_TRUE, LoadPath(doc, dir.path() / "good.xml"));

    HRESULT hr = E_FAIL;
    // A refused load returns S_FALSE rather than an error HRESULT, and the reason goes to
    // parseError.
    EXPECT_EQ(VARIANT_FALSE, LoadPath(doc, dir.path() / c.fileName, &hr)) << c.label;
    EXPECT_EQ(S_FALSE, hr) << c.label;
    IXMLDOMElementPtr root;
    EXPECT_EQ(S_FALSE, doc->get_documentElement(&root)) << c.label;
    EXPECT_FALSE(root);
    IXMLDOMParseErrorPtr error;
    ASSERT_EQ(S_OK, doc->get_parseError(&error));
    long code = 0;
    error->get_errorCode(&code);
    EXPECT_NE(0, code) << c.label;
    BSTR reason = nullptr;
    error->get_reason(&reason);
    EXPECT_GT(SysStringLen(reason), 0u) << c.label;
    SysFreeString(reason);
}

// Each case breaks a rule the loader enforces. The cases cover a path that can't be read as a
// file, input that is not well-formed or has no single top-level element, and a DOCTYPE, refused
// whatever it declares. Others hold a byte the encoding in use cannot decode, with UTF-8 read when
// nothing is declared.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadFailure,
    ::testing::Values(FailedLoad{"missing file", nullptr, "absent.xml"},
                      FailedLoad{"unclosed element", "<Connections><OneConnection></Connections>", "bad.xml"},
                      FailedLoad{"empty file", "", "empty.xml"},
                      FailedLoad{"declaration only", "<?xml version=\"1.0\"?>\n", "decl.xml"},
                      FailedLoad{"two top-level elements", "<a/><b/>", "two.xml"},
                      FailedLoad{"DTD with an entity",
                                 "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>", "dtd.xml"},
                      FailedLoad{"text outside the element", "<a/>tail", "tail.xml"},
                      FailedLoad{"a byte that is not UTF-8", "<a n=\"Caf\xE9\"/>", "latin.xml"},
                      FailedLoad{"a byte windows-1252 leaves undefined",
                                 "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a n=\"\x81\"/>", "cp.xml"},
                      FailedLoad{"a folder, not a file", nullptr, "."}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The input is 100000 start tags and no end tag. The load must come back VARIANT_FALSE without
// overflowing the stack; which failure it reports is not checked.
TEST(LoadFailure, DeeplyNestedInputIsRefusedWithoutExhaustingTheStack) {
    testsupport::TempDir dir;
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    domtest::WriteFile(dir.path() / "deep.xml", deep);
    IXMLDOMDocumentPtr doc(CLSID_DOMDocument);
    EXPECT_EQ(VARIANT_FALSE, LoadPath(doc, dir.path() / "deep.xml"));
}

// The working directory holds a valid Connections.xml, so a load that resolved the relative name
// against it would succeed. EXPECT rather than ASSERT on load keeps the test running to the line
// that restores the working directory.
TEST(LoadFailure, RelativePathNeverReadsTheCurrentDirectory) {
    testsupport::TempDir dir;
    domtest::WriteFile(dir.path() / "Connections.xml", kConnections);
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    IXMLDOMDocumentPtr doc(CLSID_DOMDocument);
    VARIANT_BOOL ok = VARIANT_TRUE;
    EXPECT_EQ(S_FALSE, doc->load(_variant_t(u"Connections.xml"), &ok));
    std::filesystem::current_path(previous);
    EXPECT_EQ(VARIANT_FALSE, ok);
}

TEST(LoadFailure, FileBeyondTheSizeCapIsRefusedBeforeReading) {
    testsupport::TempDir dir;
    const auto path = dir.path() / "huge.xml";
    // Only a start tag is written; the content never matters, because the size alone must refuse
    // the file.
    domtest::WriteFile(path, "<a>");
    // A sparse file: its size passes the cap without using the disk.
    std::filesystem::resize_file(path, platform::kMaxXmlDocumentBytes + 1);
    IXMLDOMDocumentPtr doc(CLSID_DOMDocument);
    HRESULT hr = E_FAIL;
    EXPECT_EQ(VARIANT_FALSE, LoadPath(doc, path, &hr));
    EXPECT_EQ(S_FALSE, hr);
    IXMLDOMParseErrorPtr error;
    ASSERT_EQ(S_OK, doc->get_parseError(&error));
    long code = 0;
    error->get_errorCode(&code);
    // An oversized file reports E_OUTOFMEMORY in parseError, while load itself still returns
    // S_FALSE.
    EXPECT_EQ(E_OUTOFMEMORY, code);
}

// A VT_I4 VARIANT is refused with E_INVALIDARG yet still sets ok to VARIANT_FALSE. loadXML treats
// a null BSTR as a failed parse (S_FALSE) and gives E_INVALIDARG only for a null out pointer.
TEST(LoadFailure, WrongArgumentsNeverThrow) {
    IXMLDOMDocumentPtr doc(CLSID_DOMDocument);
    VARIANT_BOOL ok = VARIANT_TRUE;
    EXPECT_EQ(E_INVALIDARG, doc->load(_variant_t(LONG{5}), &ok));
    EXPECT_EQ(VARIANT_FALSE, ok);
    ok = VARIANT_TRUE;
    EXPECT_EQ(S_FALSE, doc->loadXML(nullptr, &ok));
    EXPECT_EQ(VARIANT_FALSE, ok);
    EXPECT_EQ(E_INVALIDARG, doc->loadXML(_bstr_t(u"<a/>"), nullptr));
}

}  // namespace
