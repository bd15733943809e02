#pragma once
// The XPath forms of this platform: location paths of name tests joined by "/" and "//", with
// an optional leading ".", "/" or "//" (msxml2.h lists them). A query is compiled against the
// document's selection namespaces, then run from a context node; results come in document
// order without duplicates.
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "names.h"
#include "tree.h"

namespace platform::xml {

struct NameTest {
    bool descendant = false;  // reached by "//" rather than "/"
    bool anyName = false;     // "*" or "p:*"
    bool anyNamespace = false;  // "*" alone
    std::string local;
    std::string namespaceUri;  // "" for a name without a prefix
};

struct Query {
    bool absolute = false;  // starts from the document
    bool self = false;      // "." or "/": the context (or the document) itself
    std::vector<NameTest> steps;
};

// The compiled query, or a message saying what is wrong with it.
std::variant<Query, std::string> CompileQuery(std::string_view text, const NamespaceBindings& namespaces);

// Runs the query from context; at most limit nodes.
std::vector<NodeRef> RunQuery(const Query& query, const Tree& tree, NodeRef context, std::size_t limit);

}  // namespace platform::xml
