#pragma once
// What the control's service replies share: a SOAP envelope whose body holds the operation's
// response, its result a data set (schema, then a diffgram of "Table" rows), or a SOAP fault.
#include <tinyxml2.h>

#include <string>
#include <string_view>

#include "wintypes.h"

namespace dayview {

struct DataSetReply {
    bool ok = false;
    std::string error;                               // why the reply is not the operation's answer
    const tinyxml2::XMLElement* dataSet = nullptr;  // its rows' parent; null for an empty result
};

// Reads `xml` into `document` and finds `operation`'s result in it; a reply that answers another
// operation "is not `what`".
DataSetReply ReadDataSetReply(tinyxml2::XMLDocument& document, std::string_view xml, std::string_view operation,
                              std::string_view what);

// An element's name without its prefix.
std::string_view LocalName(const char* name);

// A column's whole number; 0 when it does not read as one of 32 bits.
LONG Number(const char* text);

}  // namespace dayview
