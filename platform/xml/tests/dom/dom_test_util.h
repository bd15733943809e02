#pragma once
// Small helpers for the DOM tests: documents made through activation, and text out of nodes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "comutil.h"
#include "msxml2.h"

namespace domtest {

inline IXMLDOMDocument2Ptr NewDocument() {
    IXMLDOMDocument2Ptr doc;
    EXPECT_EQ(S_OK, doc.CreateInstance(CLSID_DOMDocument));
    return doc;
}

inline IXMLDOMDocument2Ptr Parse(const std::u16string& xml) {
    IXMLDOMDocument2Ptr doc = NewDocument();
    VARIANT_BOOL ok = VARIANT_FALSE;
    EXPECT_EQ(S_OK, doc->loadXML(_bstr_t(xml.c_str()), &ok));
    EXPECT_EQ(VARIANT_TRUE, ok);
    return doc;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::u16string Text(IXMLDOMNode* node) {
    BSTR text = nullptr;
    EXPECT_EQ(S_OK, node->get_text(&text));
    std::u16string result(text ? text : u"");
    SysFreeString(text);
    return result;
}

inline std::u16string Name(IXMLDOMNode* node) {
    BSTR name = nullptr;
    EXPECT_EQ(S_OK, node->get_nodeName(&name));
    std::u16string result(name ? name : u"");
    SysFreeString(name);
    return result;
}

inline IXMLDOMNodePtr Child(IXMLDOMNode* node, long index) {
    IXMLDOMNodeListPtr children;
    EXPECT_EQ(S_OK, node->get_childNodes(&children));
    IXMLDOMNodePtr child;
    if (children) children->get_item(index, &child);
    return child;
}

inline IXMLDOMNodePtr SelectOne(IXMLDOMNode* node, const char16_t* query) {
    IXMLDOMNodePtr found;
    EXPECT_TRUE(SUCCEEDED(node->selectSingleNode(_bstr_t(query), &found)));
    return found;
}

// Names (or texts) of the nodes a query selects, in order.
inline std::vector<std::u16string> SelectTexts(IXMLDOMNode* node, const char16_t* query) {
    std::vector<std::u16string> texts;
    IXMLDOMNodeListPtr list;
    EXPECT_EQ(S_OK, node->selectNodes(_bstr_t(query), &list));
    long length = 0;
    if (list) list->get_length(&length);
    for (long i = 0; i < length; ++i) {
        IXMLDOMNodePtr item;
        EXPECT_EQ(S_OK, list->get_item(i, &item));
        if (item) texts.push_back(Text(item));
    }
    return texts;
}

}  // namespace domtest
