#include <gtest/gtest.h>
#include "msxml2.h"
TEST(Dom, Creates) {
    IXMLDOMDocument2Ptr doc;
    EXPECT_EQ(S_OK, doc.CreateInstance(CLSID_DOMDocument));
}
