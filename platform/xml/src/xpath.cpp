/*
 * Compiles the supported XPath text into a Query of name-test steps, then runs it over one Tree in
 * a single forward pass. CompileQuery parses the text and resolves each prefix through the given
 * bindings. RunQuery turns each step's strings into the tree's name numbers with ForTree, then
 * walks the start node's subtree in node order. For each depth on the current path it keeps a row
 * of per-step flags, each row derived from the parent's row. Elements are reported as they are
 * visited, so each appears once and in document order, and subtrees that no step can reach are
 * skipped whole.
 */
#include "xpath.h"

#include <algorithm>
#include <cstdint>

namespace platform::xml {

namespace {

// Bytes with the high bit set count as name characters, so every byte of a non-ASCII UTF-8 name
// passes without being decoded. ':' is left out, so ReadName stops at a prefix.
bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (static_cast<unsigned char>(c) & 0x80);
}
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }

// Reads an NCName at i; empty when there is none.
std::string_view ReadName(std::string_view text, std::size_t& i) {
    const std::size_t start = i;
    // i moves only past what was read. On an empty result it still points at the offending
    // character, which callers pass to Unsupported.
    if (i < text.size() && IsNameStart(text[i])) {
        ++i;
        while (i < text.size() && IsNameChar(text[i])) ++i;
    }
    return text.substr(start, i - start);
}

// at is a zero-based index and the message counts from 1, so at 0 reads as character 1. at may
// equal the text's size when the text ends too early.
std::string Unsupported(std::string_view text, std::size_t at) {
    return "The query \"" + std::string(text) + "\" is not a supported XPath form (at character " +
           std::to_string(at + 1) + "): only paths of element names joined by / and // are supported.";
}

// A name test against one tree's names: numbers compared instead of texts.
struct TreeTest {
    bool never = false;  // names a local part or namespace the tree does not have
    bool anyName = false;
    bool anyNamespace = false;
    std::uint32_t local = 0;
    std::uint32_t namespaceId = 0;
};

// Resolved once per run because name numbers belong to one tree's NameTable, so the same Query
// gives different numbers in different trees. A local part or namespace missing from the table
// sets never, since no element of that tree can carry it. "*" returns before any lookup, and
// unprefixed steps look up their namespaceUri as it stands.
TreeTest ForTree(const NameTest& test, const NameTable& names) {
    TreeTest compiled;
    compiled.anyName = test.anyName;
    compiled.anyNamespace = test.anyNamespace;
    if (test.anyNamespace) return compiled;
    if (!test.anyName) {
        const auto local = names.FindLocal(test.local);
        compiled.never = !local;
        compiled.local = local.value_or(0);
    }
    const auto uri = names.FindNamespace(test.namespaceUri);
    compiled.never = compiled.never || !uri;
    compiled.namespaceId = uri.value_or(0);
    return compiled;
}

// Order matters: anyNamespace answers before never is read, and for "p:*" only the namespace is
// compared. elementName is the value Tree::ElementName returns.
bool Matches(const TreeTest& test, const NameTable& names, std::uint32_t elementName) {
    if (test.anyNamespace) return true;
    if (test.never) return false;
    if (!test.anyName && names.LocalOf(names.QualifiedOfElement(elementName)) != test.local) return false;
    return names.NamespaceOfElement(elementName) == test.namespaceId;
}

}  // namespace

std::variant<Query, std::string> CompileQuery(std::string_view text, const NamespaceBindings& namespaces) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.empty()) return std::string("The query is empty.");

    Query query;
    std::size_t i = 0;
    bool descendant = false;
    // "//" is tested before "/" so that "//a" sets both absolute and descendant. "//" alone leaves
    // i at the end and fails as a missing name at character 3.
    if (text.substr(0, 2) == "//") {
        query.absolute = true;
        descendant = true;
        i = 2;
    } else if (text[0] == '/') {
        query.absolute = true;
        i = 1;
        if (text.size() == 1) {
            query.self = true;
            return query;
        }
    } else if (text[0] == '.' && (text.size() == 1 || text[1] == '/')) {
        if (text.size() == 1) {
            query.self = true;
            return query;
        }
        descendant = text.substr(1, 2) == "//";
        i = descendant ? 3 : 2;
    }
    for (;;) {
        NameTest step;
        step.descendant = descendant;
        const std::size_t stepStart = i;
        // A bare "*" matches any element in any namespace, while "p:*" below matches any name in
        // p's namespace only.
        if (i < text.size() && text[i] == '*') {
            ++i;
            step.anyName = step.anyNamespace = true;
        } else {
            const std::string_view first = ReadName(text, i);
            if (first.empty()) return Unsupported(text, stepStart);
            std::string_view prefix;
            std::string_view local = first;
            if (i < text.size() && text[i] == ':') {
                ++i;
                prefix = first;
                if (i < text.size() && text[i] == '*') {
                    ++i;
                    step.anyName = true;
                    local = {};
                } else {
                    local = ReadName(text, i);
                    if (local.empty()) return Unsupported(text, i);
                }
            }
            step.local = std::string(local);
            if (!prefix.empty()) {
                const NamespaceBindings::value_type* bound = nullptr;
                // There is no break, so a prefix bound more than once takes its last binding.
                for (const auto& binding : namespaces)
                    if (binding.first == prefix) bound = &binding;
                if (!bound)
                    return "Reference to undeclared namespace prefix: '" + std::string(prefix) +
                           "'. Declare it in the document's SelectionNamespaces property.";
                step.namespaceUri = bound->second;
            }
        }
        query.steps.push_back(std::move(step));
        if (i == text.size()) break;
        if (text[i] != '/') return Unsupported(text, i);
        // Three slashes read as "//" followed by an empty step, which fails. A trailing slash
        // fails at its own position: for "a/", i becomes 2 and the message names character 2.
        descendant = text.substr(i, 2) == "//";
        i += descendant ? 2 : 1;
        if (i == text.size()) return Unsupported(text, i - 1);
    }
    return query;
}

// Only elements are reported, and the walk stops as soon as limit results are found. A relative
// query needs an element or document context; an absolute one uses the context only in the self
// case.
std::vector<NodeRef> RunQuery(const Query& query, const Tree& tree, NodeRef context, std::size_t limit) {
    std::vector<NodeRef> found;
    if (limit == 0) return found;
    if (context.IsAttribute() && !query.absolute) return found;  // an attribute has no children, nor is it "."
    if (query.self) {
        found.push_back(query.absolute ? NodeRef{} : context);
        return found;
    }
    const NodeIndex start = query.absolute ? 0 : context.node;
    // Only elements and the document have element children.
    const NodeKind kind = tree.Kind(start);
    // A lone text has no children either. For an absolute query the context's part does not
    // matter.
    if (context.part != NodeRef::kSelf && !query.absolute) return found;
    if (kind != NodeKind::Element && kind != NodeKind::Document) return found;

    const NameTable& names = tree.Names();
    std::vector<TreeTest> tests;
    for (const NameTest& step : query.steps) tests.push_back(ForTree(step, names));
    // m is at least 1 here, because CompileQuery pushes a step before every non-self exit; row[m -
    // 1] below relies on it.
    const std::size_t m = tests.size();
    // Per depth (0 = start): matched[i] says step i matches the element at that depth with the
    // steps before it matching its ancestors; reached[i] says step i matched there or above.
    // Each element's row is made from its parent's, so each costs O(steps).
    std::vector<std::uint8_t> rows(2 * m, 0);
    std::vector<NodeIndex> path{start};  // the elements whose rows are kept, start first
    // Step 0 after "/" needs a child of start (depth 1), while after "//" it may be at any depth.
    // A later child step needs step i-1 to have matched the parent itself; a later descendant step
    // needs it to have matched the parent or an ancestor below start. For "a//b" on
    // <a><x><b/></x></a>: a matches step 0 at depth 1. x passes step 1's prerequisite through a's
    // reached bit but fails its name. b, at depth 3, passes both and is found.
    auto prerequisite = [&](std::size_t i, std::size_t depth, const std::uint8_t* parentRow) -> bool {
        if (i == 0) return query.steps[0].descendant || depth == 1;
        return query.steps[i].descendant ? parentRow[m + i - 1] != 0 : parentRow[i - 1] != 0;
    };

    const NodeIndex count = tree.NodeCount();
    for (NodeIndex at = start + 1; at < count;) {
        const NodeIndex parent = tree.ParentIndex(at);
        // The first node after start's subtree has a parent before start. For the document (start
        // 0) this never happens, so the walk runs to the last node.
        if (parent < start) break;  // past the start's subtree
        if (tree.Kind(at) != NodeKind::Element) {
            ++at;
            continue;
        }
        while (path.back() != parent) path.pop_back();
        const std::size_t depth = path.size();
        // The resize may reallocate, so both row pointers are taken after it. The depth-0 row for
        // start stays all zeros.
        rows.resize(2 * m * (depth + 1));
        const std::uint8_t* parentRow = rows.data() + 2 * m * (depth - 1);
        std::uint8_t* row = rows.data() + 2 * m * depth;
        const std::uint32_t name = tree.ElementName(at);
        for (std::size_t i = 0; i < m; ++i) {
            const bool hit = prerequisite(i, depth, parentRow) && Matches(tests[i], names, name);
            row[i] = hit;
            row[m + i] = parentRow[m + i] || hit;
        }
        if (row[m - 1]) {
            found.push_back(NodeRef{at});
            if (found.size() >= limit) return found;
        }
        // If no step may match a child, none may match any deeper element either: a child's row
        // would repeat this row's reached bits with no hits. So the whole subtree is jumped over
        // with SubtreeEnd.
        bool descend = false;
        for (std::size_t i = 0; i < m && !descend; ++i) descend = prerequisite(i, depth + 1, row);
        if (descend) {
            path.push_back(at);
            ++at;
        } else {
            at = tree.SubtreeEnd(at);
        }
    }
    return found;
}

}  // namespace platform::xml
