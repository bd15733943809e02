#pragma once
// One parsed document: a tinyxml2 tree that never changes after parsing, shared by the
// document object and every node object taken from it.
#include <memory>
#include <string>
#include <string_view>

#include <tinyxml2.h>

#include "wintypes.h"

namespace platform::xml {

struct Tree {
    Tree() : doc(true, tinyxml2::PRESERVE_WHITESPACE) {}
    tinyxml2::XMLDocument doc;
};
using TreePtr = std::shared_ptr<const Tree>;

// Why a load failed, in parseError's terms.
struct ParseFailure {
    HRESULT code = S_OK;
    std::string reason;
    long line = 0;
};

// An empty document (no children), as before the first load and after a failed one.
TreePtr EmptyTree();

// Parses input bytes (UTF-8, or UTF-16 with a byte-order mark) into a tree; nullptr and the
// failure when the input is too large, not well-formed, has a DOCTYPE, or no single top-level
// element.
TreePtr ParseTree(std::string_view bytes, ParseFailure& failure);

// The same for text that is already UTF-8 (loadXML).
TreePtr ParseUtf8Tree(std::string_view text, ParseFailure& failure);

}  // namespace platform::xml
