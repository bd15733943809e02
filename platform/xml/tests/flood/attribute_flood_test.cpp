// A start tag of a great many distinct attribute names is refused before expat makes its
// records: the load's peak memory stays within what expat alone needs to read the same document.
// Each document is read in a child process of its own, so what one read leaves to the allocator
// does not hide the next one's.
#include <expat.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "comutil.h"
#include "msxml2.h"
#include "testsupport/peak_memory.h"
#include "utf.h"
#include "xml_dom.h"

namespace {

constexpr std::size_t kMebibyte = std::size_t{1} << 20;
constexpr char kRefusal[] = "The document has an element with more than 65536 attributes";
// The goal: the load within 1.5 times expat's own reading.
constexpr double kOfExpatAlone = 1.5;

// Distinct attributes on one element until the document is `bytes` long, after `before`.
std::string Flood(std::size_t bytes, const std::string& before, const std::string& prefix) {
    std::string text = before + "<e";
    if (!prefix.empty()) text += " xmlns:" + prefix + "='urn:flood'";
    const std::string name = prefix.empty() ? " a" : " " + prefix + ":a";
    for (std::size_t i = 0; text.size() < bytes; ++i) text += name + std::to_string(i) + "=''";
    return text + "/>" + (before.empty() ? "" : "</r>");
}

// expat reading the document as the layer asks it to (namespaces, names as triplets), nothing more.
void ExpatAlone(const std::string& document) {
    XML_Parser parser = XML_ParserCreateNS(nullptr, '\x1F');
    XML_SetReturnNSTriplet(parser, XML_TRUE);
    XML_SetElementHandler(parser, [](void*, const XML_Char*, const XML_Char**) {}, [](void*, const XML_Char*) {});
    XML_Parse(parser, document.data(), static_cast<int>(document.size()), XML_TRUE);
    XML_ParserFree(parser);
}

// 1 when the layer refused the document with the attribute text, 0 otherwise.
int RefusedByTheLayer(const std::string& document) {
    IXMLDOMDocument2Ptr doc;
    if (FAILED(doc.CreateInstance(CLSID_DOMDocument))) return 0;
    VARIANT_BOOL ok = VARIANT_TRUE;
    platform::LoadXmlFromBytes(doc, document.data(), document.size(), &ok);
    IXMLDOMParseErrorPtr error;
    BSTR reason = nullptr;
    if (ok != VARIANT_FALSE || FAILED(doc->get_parseError(&error)) || FAILED(error->get_reason(&reason))) return 0;
    const std::string text = platform::Utf16ToUtf8(std::u16string(reason, SysStringLen(reason)));
    SysFreeString(reason);
    return text.starts_with(kRefusal) ? 1 : 0;
}

TEST(AttributeFlood, IsRefusedWithinWhatExpatAloneNeeds) {
    const std::string longComment = "<r><!--" + std::string(4 * kMebibyte, 'c') + "-->";
    struct Case {
        const char* shape;
        std::size_t mebibytes;
        std::string before;
        std::string prefix;
    } cases[] = {
        {"plain", 16, "", ""},
        {"prefixed", 16, "", "p"},
        {"plain", 64, "", ""},
        {"prefixed", 64, "", "p"},
        // A long token ahead makes the next piece as large: the whole tag behind it would fit in
        // that piece, so it is looked at all the same (the refusal is the attribute one).
        {"after a long comment", 7, longComment, ""},
    };
    // Every read in a child of its own, all side by side: expat alone takes its time on these.
    std::vector<std::string> documents;
    for (const Case& c : cases) documents.push_back(Flood(c.mebibytes * kMebibyte, c.before, c.prefix));
    std::vector<std::unique_ptr<testsupport::MeasuredChild>> expatAlone, loads;
    for (const std::string& document : documents) {
        expatAlone.push_back(std::make_unique<testsupport::MeasuredChild>([&] { ExpatAlone(document); }));
        loads.push_back(std::make_unique<testsupport::MeasuredChild>([&] { return RefusedByTheLayer(document); }));
    }
    for (std::size_t i = 0; i < documents.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.shape) + ", " + std::to_string(c.mebibytes) + " MiB");
        const long expatKb = expatAlone[i]->Wait().peakKb;
        const testsupport::ChildMeasurement load = loads[i]->Wait();
        ASSERT_GT(expatKb, 0);
        ASSERT_GE(load.peakKb, 0);
        EXPECT_EQ(1, load.answer) << "refused with its own text";
        EXPECT_LE(load.peakKb, kOfExpatAlone * expatKb) << "expat alone " << expatKb << " kB";
        std::printf("%s, %zu MiB: load %ld kB, expat alone %ld kB\n", c.shape, c.mebibytes, load.peakKb, expatKb);
    }
}

}  // namespace
