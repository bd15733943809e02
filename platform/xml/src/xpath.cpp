#include "xpath.h"

#include <algorithm>
#include <cstdint>

namespace platform::xml {

namespace {

bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (static_cast<unsigned char>(c) & 0x80);
}
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }

// Reads an NCName at i; empty when there is none.
std::string_view ReadName(std::string_view text, std::size_t& i) {
    const std::size_t start = i;
    if (i < text.size() && IsNameStart(text[i])) {
        ++i;
        while (i < text.size() && IsNameChar(text[i])) ++i;
    }
    return text.substr(start, i - start);
}

std::string Unsupported(std::string_view text, std::size_t at) {
    return "The query \"" + std::string(text) + "\" is not a supported XPath form (at character " +
           std::to_string(at + 1) + "): only paths of element names joined by / and // are supported.";
}

bool Matches(const NameTest& test, const tinyxml2::XMLElement& element) {
    if (test.anyNamespace) return true;
    if (!test.anyName && LocalNameOf(element.Name()) != test.local) return false;
    const auto ns = NamespaceOf(element);
    return ns && *ns == test.namespaceUri;
}

}  // namespace

std::variant<Query, std::string> CompileQuery(std::string_view text, const NamespaceBindings& namespaces) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.empty()) return std::string("The query is empty.");

    Query query;
    std::size_t i = 0;
    bool descendant = false;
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
        descendant = text.substr(i, 2) == "//";
        i += descendant ? 2 : 1;
        if (i == text.size()) return Unsupported(text, i - 1);
    }
    return query;
}

std::vector<const tinyxml2::XMLNode*> RunQuery(const Query& query, const tinyxml2::XMLNode& context,
                                               std::size_t limit) {
    std::vector<const tinyxml2::XMLNode*> found;
    const tinyxml2::XMLNode* start = query.absolute ? context.GetDocument() : &context;
    if (limit == 0) return found;
    if (query.self) {
        found.push_back(start);
        return found;
    }
    const std::size_t m = query.steps.size();
    // Per depth j (1 = a child of start): matched[i] says step i matches the element at depth
    // j with steps before it matching its ancestors; reached[i] says step i matched at depth j
    // or above. Keeping these per depth makes each element cost O(steps).
    std::vector<std::uint8_t> matched(m);   // row j-1 on entry, row j after the visit
    std::vector<std::uint8_t> reached(m);
    std::vector<std::uint8_t> rows;         // saved (matched, reached) rows of the ancestors
    auto prerequisite = [&](std::size_t i, std::size_t depth) -> bool {
        const bool desc = query.steps[i].descendant;
        if (i == 0) return desc || depth == 1;
        return desc ? reached[i - 1] != 0 : matched[i - 1] != 0;
    };

    const tinyxml2::XMLElement* element = start->FirstChildElement();
    std::size_t depth = 1;
    std::fill(matched.begin(), matched.end(), 0);
    std::fill(reached.begin(), reached.end(), 0);
    while (element) {
        // The parent's row, which this element's row replaces until the next sibling.
        const std::size_t base = (depth - 1) * 2 * m;
        if (rows.size() < base + 2 * m) rows.resize(base + 2 * m);
        std::copy(matched.begin(), matched.end(), rows.begin() + base);
        std::copy(reached.begin(), reached.end(), rows.begin() + base + m);
        for (std::size_t i = m; i-- > 0;) {
            // Step i uses step i-1's parent row, so go from the last step down.
            const bool hit = prerequisite(i, depth) && Matches(query.steps[i], *element);
            matched[i] = hit;
            reached[i] = reached[i] || hit;
        }
        if (matched[m - 1]) {
            found.push_back(element);
            if (found.size() >= limit) return found;
        }
        bool descend = false;
        for (std::size_t i = 0; i < m && !descend; ++i) descend = prerequisite(i, depth + 1);
        const tinyxml2::XMLElement* child = descend ? element->FirstChildElement() : nullptr;
        if (child) {
            element = child;
            ++depth;
            continue;
        }
        // Next sibling, or climb until an ancestor has one; restore that level's parent row.
        for (;;) {
            const std::size_t parentRow = (depth - 1) * 2 * m;
            std::copy(rows.begin() + parentRow, rows.begin() + parentRow + m, matched.begin());
            std::copy(rows.begin() + parentRow + m, rows.begin() + parentRow + 2 * m, reached.begin());
            if (const tinyxml2::XMLElement* sibling = element->NextSiblingElement()) {
                element = sibling;
                break;
            }
            if (depth == 1) return found;
            const tinyxml2::XMLNode* up = element->Parent();
            element = up ? up->ToElement() : nullptr;
            if (!element) return found;
            --depth;
        }
    }
    return found;
}

}  // namespace platform::xml
