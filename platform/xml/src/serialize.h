#pragma once
// A node as compact XML text (the xml property).
#include <string>

#include "tree.h"

namespace platform::xml {

// The node and everything below it, without added white space; an attribute as name="value".
// Characters that would read differently are escaped, so the text parses back to the same tree.
std::string Serialize(const Tree& tree, NodeRef ref);

}  // namespace platform::xml
