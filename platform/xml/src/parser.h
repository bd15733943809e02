#pragma once
// The document parser: XML 1.0 text in UTF-8 to a tree, in one pass.
#include <string_view>

#include "tree.h"

namespace platform::xml {

// The tree of a well-formed document that has no DTD and one top-level element; otherwise no
// tree and the failure. Whitespace-only text is left out; references are expanded and line
// ends normalized as XML says.
TreeRef ParseDocument(std::string_view text, DomDocument* owner, ParseFailure& failure);

}  // namespace platform::xml
