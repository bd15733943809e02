#pragma once
// The document reader: XML 1.0 with namespaces, read by expat into a tree in one pass.
#include <string_view>

#include "tree.h"

namespace platform::xml {

// The tree of a well-formed, namespace-well-formed document that has no DTD and one top-level
// element; otherwise no tree and the failure. The input's encoding is the one named (nullptr:
// the byte-order mark or declaration says, UTF-8 by default). Whitespace-only text is left
// out; references are expanded and line ends normalized as XML says.
TreeRef ParseDocument(std::string_view input, DomDocument* owner, const char* encoding, ParseFailure& failure);

}  // namespace platform::xml
