// A start tag of a great many distinct attribute names is refused before expat makes its
// records, in each encoding a document comes in and behind a long token of any kind, and so are
// nested elements that each declare the same many prefixes, whose records expat keeps while they
// are open: the load's peak memory stays within what expat alone needs to read the same
// document, and within a ceiling of the layer's own. A long namespace name is refused before
// expat writes it out for each prefixed attribute that uses it (also in the tag that declares it)
// and before the layer reads it for each name, and so are namespace names within the length the
// layer takes that prefixed attributes use too often: within the layer's ceiling, where expat
// alone would take many times the document.
// Each document is read in a child process of its own, so what one read leaves to the allocator
// does not hide the next one's.
#include <expat.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "comutil.h"
#include "msxml2.h"
#include "testsupport/peak_memory.h"
#include "testsupport/utf16_bytes.h"
#include "utf.h"
#include "xml_dom.h"

namespace {

constexpr std::size_t kMebibyte = std::size_t{1} << 20;
constexpr char kRefusal[] = "The document has an element with more than 65536 attributes";
constexpr char kDeclarationsRefusal[] = "The document has more than 16000 namespace declarations in scope";
constexpr char kNamespaceNameRefusal[] = "The document has a namespace name longer than 1024 bytes";
constexpr char kWrittenOutRefusal[] =
    "The document's prefixed attribute names, with their namespace names written out, come to more than 16 times";
// Prefixes each nested element declares: each tag and the distinct names stay small.
constexpr int kPrefixesPerElement = 5000;
// Uses of a long namespace name: enough that expat (attributes) or the layer (elements) would take
// some hundred times the document, or a second, in each.
constexpr int kAttributeUses = 100;
constexpr int kElementUses = 1000;
// The longest namespace name the layer takes.
constexpr std::size_t kLongestNamespaceName = 1024;
constexpr int kAttributesPerElement = 500;
// The goal: the load within 1.5 times expat's own reading.
constexpr double kOfExpatAlone = 1.5;
// The layer's own ceiling, over the document it is given: a long token ahead of the tag may cost
// up to 1.5 times the document while expat holds it; the tag's records are never made.
constexpr double kOfTheDocument = 1.5;

enum class Encoding { Utf8, Utf16BigEndian, Utf16LittleEndian };

// Distinct attributes on one element until the text is `bytes` long, after `before`; the
// attribute names are `name` and a number.
std::string Flood(std::size_t bytes, const std::string& before, const std::string& prefix, const std::string& name) {
    std::string text = before + "<e";
    if (!prefix.empty()) text += " xmlns:" + prefix + "='urn:flood'";
    const std::string qualified = prefix.empty() ? " " + name : " " + prefix + ":" + name;
    for (std::size_t i = 0; text.size() < bytes; ++i) text += qualified + std::to_string(i) + "=''";
    return text + "/>" + (before.empty() ? "" : "</r>");
}

// Nested elements, each declaring the same prefixes, until the text is `bytes` long.
std::string NestedDeclarations(std::size_t bytes) {
    std::string tag = "<e";
    for (int i = 0; i < kPrefixesPerElement; ++i) tag += " xmlns:p" + std::to_string(i) + "='u'";
    tag += ">";
    std::string text = "<r>";
    std::size_t depth = 0;
    for (; text.size() < bytes; ++depth) text += tag;
    for (; depth > 0; --depth) text += "</e>";
    return text + "</r>";
}

std::string Attributes(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += " p:a" + std::to_string(i) + "=''";
    return text;
}

// A namespace name of `bytes`, declared on the top-level element, then used by prefixed
// attributes of one element.
std::string NamespaceNameOnAttributes(std::size_t bytes) {
    return "<r xmlns:p='" + std::string(bytes, 'n') + "'><e" + Attributes(kAttributeUses) + "/></r>";
}

// A namespace name declared in the tag whose attributes use it, the whole tag within the first
// input expat is given (where no look ahead of expat sees it), then a comment until the text is
// `bytes` long.
std::string NamespaceNameWithItsAttributes(std::size_t bytes) {
    constexpr std::size_t kWithinTheFirstInput = std::size_t{192} << 10;
    std::string text = "<r><e xmlns:p='" + std::string(kWithinTheFirstInput, 'n') + "'" + Attributes(kAttributeUses) +
                       "/><!--";
    return text + std::string(bytes - std::min(bytes, text.size()), 'c') + "--></r>";
}

// A namespace name of `bytes`, then used by prefixed elements.
std::string NamespaceNameOnElements(std::size_t bytes) {
    std::string text = "<r xmlns:p='" + std::string(bytes, 'n') + "'>";
    for (int i = 0; i < kElementUses; ++i) text += "<p:e/>";
    return text + "</r>";
}

// A namespace name of the longest length taken, used by prefixed attributes until the text is
// `bytes` long.
std::string LongestNamespaceNameOnAttributes(std::size_t bytes) {
    std::string text = "<r xmlns:p='" + std::string(kLongestNamespaceName, 'n') + "'>";
    while (text.size() < bytes) text += "<e" + Attributes(kAttributesPerElement) + "/>";
    return text + "</r>";
}

// UTF-16 with a byte-order mark or without, where expat tells the order by the zero byte of '<'.
std::string Encoded(const std::string& text, Encoding encoding, bool byteOrderMark) {
    if (encoding == Encoding::Utf8) return text;
    return testsupport::Utf16Bytes((byteOrderMark ? u"\uFEFF" : u"") + platform::Utf8ToUtf16(text),
                                   encoding == Encoding::Utf16BigEndian ? testsupport::ByteOrder::BigEndian
                                                                        : testsupport::ByteOrder::LittleEndian);
}

// expat reading the document as the layer asks it to (namespaces, names as triplets), nothing more.
void ExpatAlone(const std::string& document) {
    XML_Parser parser = XML_ParserCreateNS(nullptr, '\x1F');
    XML_SetReturnNSTriplet(parser, XML_TRUE);
    XML_SetElementHandler(parser, [](void*, const XML_Char*, const XML_Char**) {}, [](void*, const XML_Char*) {});
    XML_Parse(parser, document.data(), static_cast<int>(document.size()), XML_TRUE);
    XML_ParserFree(parser);
}

// 1 when the layer refused the document with `refusal`, 0 otherwise.
int RefusedByTheLayer(const std::string& document, const char* refusal) {
    IXMLDOMDocument2Ptr doc;
    if (FAILED(doc.CreateInstance(CLSID_DOMDocument))) return 0;
    VARIANT_BOOL ok = VARIANT_TRUE;
    platform::LoadXmlFromBytes(doc, document.data(), document.size(), &ok);
    IXMLDOMParseErrorPtr error;
    BSTR reason = nullptr;
    if (ok != VARIANT_FALSE || FAILED(doc->get_parseError(&error)) || FAILED(error->get_reason(&reason))) return 0;
    const std::string text = platform::Utf16ToUtf8(std::u16string(reason, SysStringLen(reason)));
    SysFreeString(reason);
    return text.starts_with(refusal) ? 1 : 0;
}

TEST(AttributeFlood, IsRefusedWithinWhatExpatAloneNeeds) {
    // Large blocks come fresh from the system in every child, as in a program that has not freed
    // blocks of many megabytes before: the allocator would otherwise raise its threshold for them
    // once the documents made here are freed, and the children would grow expat's buffer by
    // copying it within the heap.
    constexpr int kFreshBlockBytes = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, kFreshBlockBytes);
    const std::string longComment = "<r><!--" + std::string(4 * kMebibyte, 'c') + "-->";
    // Its digits run past the piece boundary at 4 MiB, so the piece that ends it also holds the
    // whole tag behind it.
    const std::string longReference = "<r>&#" + std::string(6 * kMebibyte, '0') + "65;";
    // A name character stored as the units 3E 4E: in UTF-16LE its first byte is that of '>'.
    const std::string nameWithTheByteOfAnEnd = "\xE4\xB8\xBE";
    struct Case {
        const char* shape;
        std::size_t mebibytes;  // of the text before it is encoded
        std::string before;
        std::string prefix;
        std::string name = "a";
        Encoding encoding = Encoding::Utf8;
        bool byteOrderMark = true;
        double ofTheDocument = kOfTheDocument;
        std::string (*make)(std::size_t bytes) = nullptr;  // the document, when not a flood of attributes
        const char* refusal = kRefusal;
        // Whether expat alone reading the document is the measure; where it would write a long
        // name out for each use, it is the cost the layer refuses.
        bool besideExpatAlone = true;
    } cases[] = {
        {"plain", 16, "", ""},
        {"prefixed", 16, "", "p"},
        {"plain", 64, "", ""},
        {"prefixed", 64, "", "p"},
        // A long token ahead makes the next piece as large: the whole tag behind it would fit in
        // that piece, so it is looked at all the same (the refusal is the attribute one).
        // Its ceiling is higher, as the comment itself is read: expat holds it whole and keeps a
        // copy to report, and the tree keeps a third.
        {"after a long comment", 7, longComment, "", "a", Encoding::Utf8, false, 2.5},
        {"after a long character reference", 7, longReference, ""},
        // The tag is looked at in the document's own units, whose bytes alone say nothing.
        {"UTF-16BE", 4, "", "", "a", Encoding::Utf16BigEndian},
        {"UTF-16LE, names with a unit ending in the byte of '>'", 5, "", "", nameWithTheByteOfAnEnd,
         Encoding::Utf16LittleEndian},
        {"UTF-16BE without a byte-order mark", 2, "", "", "a", Encoding::Utf16BigEndian, false},
        {"UTF-16LE without a byte-order mark", 3, "", "", nameWithTheByteOfAnEnd, Encoding::Utf16LittleEndian, false},
        // Refused once the declarations in scope pass the layer's ceiling, near the start.
        {"nested declarations", 19, "", "", "a", Encoding::Utf8, false, kOfTheDocument, NestedDeclarations,
         kDeclarationsRefusal},
        // Refused at the declaration, before any use costs a copy of it or a read of it.
        {"a long namespace name on attributes", 1, "", "", "a", Encoding::Utf8, false, kOfTheDocument,
         NamespaceNameOnAttributes, kNamespaceNameRefusal, false},
        // In the tag whose attributes use it, expat goes on with the tag once stopped; it is given
        // no memory to write the name out for each of them.
        {"a long namespace name with its attributes", 2, "", "", "a", Encoding::Utf8, false, kOfTheDocument,
         NamespaceNameWithItsAttributes, kNamespaceNameRefusal, false},
        {"a long namespace name on elements", 1, "", "", "a", Encoding::Utf8, false, kOfTheDocument,
         NamespaceNameOnElements, kNamespaceNameRefusal},
        // A name of the longest length taken, used until expat has written it out more than the
        // layer takes.
        {"the longest namespace name on attributes", 2, "", "", "a", Encoding::Utf8, false, kOfTheDocument,
         LongestNamespaceNameOnAttributes, kWrittenOutRefusal},
    };
    // Every read in a child of its own, all side by side: expat alone takes its time on these.
    std::vector<std::string> documents;
    for (const Case& c : cases)
        documents.push_back(c.make ? c.make(c.mebibytes * kMebibyte)
                                    : Encoded(Flood(c.mebibytes * kMebibyte, c.before, c.prefix, c.name), c.encoding,
                                              c.byteOrderMark));
    std::vector<std::unique_ptr<testsupport::MeasuredChild>> expatAlone, loads;
    for (std::size_t i = 0; i < documents.size(); ++i) {
        const std::string& document = documents[i];
        const char* refusal = cases[i].refusal;
        expatAlone.push_back(cases[i].besideExpatAlone
                                 ? std::make_unique<testsupport::MeasuredChild>([&] { ExpatAlone(document); })
                                 : nullptr);
        loads.push_back(
            std::make_unique<testsupport::MeasuredChild>([&] { return RefusedByTheLayer(document, refusal); }));
    }
    for (std::size_t i = 0; i < documents.size(); ++i) {
        const Case& c = cases[i];
        const long documentKb = static_cast<long>(documents[i].size() >> 10);
        SCOPED_TRACE(std::string(c.shape) + ", " + std::to_string(documentKb) + " kB");
        const long expatKb = c.besideExpatAlone ? expatAlone[i]->Wait().peakKb : 0;
        const testsupport::ChildMeasurement load = loads[i]->Wait();
        ASSERT_GE(load.peakKb, 0);
        EXPECT_EQ(1, load.answer) << "refused with its own text";
        if (c.besideExpatAlone) {
            ASSERT_GT(expatKb, 0);
            EXPECT_LE(load.peakKb, kOfExpatAlone * expatKb) << "expat alone " << expatKb << " kB";
        }
        // The layer's ceiling is over the document's size, which a sanitizer's allocator does not keep to.
        if (testsupport::kPeaksMeasureTheWorkAlone) {
            EXPECT_LE(load.peakKb, c.ofTheDocument * documentKb);
        }
        std::printf("%s, %ld kB: load %ld kB, expat alone %ld kB\n", c.shape, documentKb, load.peakKb, expatKb);
    }
}

}  // namespace
