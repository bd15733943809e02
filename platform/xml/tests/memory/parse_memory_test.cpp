// Running out of memory while expat reads: the load fails with E_OUTOFMEMORY and its own text,
// and nothing thrown unwinds through expat's C frames. This program links the allocation limit,
// so that a test can make large allocations fail.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "comutil.h"
#include "msxml2.h"
#include "testsupport/allocation_limit.h"
#include "utf.h"
#include "xml_dom.h"

using testsupport::AllocationLimit;

namespace {

TEST(ParseWithoutMemory, AFailedAllocationWhileReadingFailsTheLoadWithItsOwnText) {
    // Many small elements: the tree's table of nodes passes the limit while expat is reading.
    constexpr int kElements = 100000;
    constexpr std::size_t kLimit = std::size_t{256} << 10;
    std::string bytes = "<r>";
    for (int i = 0; i < kElements; ++i) bytes += "<a/>";
    bytes += "</r>";
    IXMLDOMDocument2Ptr doc;
    ASSERT_EQ(S_OK, doc.CreateInstance(CLSID_DOMDocument));
    VARIANT_BOOL ok = VARIANT_TRUE;
    HRESULT hr = E_FAIL;
    {
        AllocationLimit limit(kLimit);
        hr = platform::LoadXmlFromBytes(doc, bytes.data(), bytes.size(), &ok);
    }
    EXPECT_EQ(S_FALSE, hr);
    EXPECT_EQ(VARIANT_FALSE, ok);
    IXMLDOMParseErrorPtr error;
    ASSERT_EQ(S_OK, doc->get_parseError(&error));
    long code = 0;
    error->get_errorCode(&code);
    EXPECT_EQ(E_OUTOFMEMORY, code);
    BSTR reason = nullptr;
    error->get_reason(&reason);
    EXPECT_EQ(u"There is not enough memory to read the document.", std::u16string(reason, SysStringLen(reason)));
    SysFreeString(reason);

    // With memory to spare the same document reads.
    ASSERT_EQ(S_OK, platform::LoadXmlFromBytes(doc, bytes.data(), bytes.size(), &ok));
    EXPECT_EQ(VARIANT_TRUE, ok);
}

}  // namespace
