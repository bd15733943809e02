#include "serialize.h"

#include <vector>

namespace platform::xml {

namespace {

void AppendEscaped(std::string& out, std::string_view text, bool attribute) {
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        // A literal carriage return would read back as a line feed, and white space in an
        // attribute value as a space.
        case '\r': out += "&#13;"; break;
        case '"': out += attribute ? "&quot;" : "\""; break;
        case '\t': out += attribute ? "&#9;" : "\t"; break;
        case '\n': out += attribute ? "&#10;" : "\n"; break;
        default: out += c;
        }
    }
}

class Writer {
public:
    explicit Writer(const Tree& tree) : tree_(tree) {}

    // One node that is not an element; its content, escaped as it needs.
    void Leaf(NodeRef ref) {
        const std::string_view value = tree_.Value(ref);
        switch (tree_.KindOf(ref)) {
        case NodeKind::Text: AppendEscaped(out_, value, false); break;
        case NodeKind::CData: (out_ += "<![CDATA[").append(value) += "]]>"; break;
        case NodeKind::Comment: (out_ += "<!--").append(value) += "-->"; break;
        case NodeKind::ProcessingInstruction:
            (out_ += "<?").append(tree_.PiTarget(ref.node));
            if (!value.empty()) (out_ += ' ').append(value);
            out_ += "?>";
            break;
        default: break;
        }
    }

    // The element's start tag; a childless element is closed at once, a value element with its
    // text. Returns whether its children follow as nodes of their own.
    bool Open(NodeIndex element) {
        const std::string_view name = tree_.QualifiedName(element);
        (out_ += '<').append(name);
        for (const AttributeView& attribute : tree_.Attributes(element)) {
            (out_ += ' ').append(tree_.Names().Qualified(attribute.qualified)) += "=\"";
            AppendEscaped(out_, attribute.value, true);
            out_ += '"';
        }
        const std::optional<NodeRef> first = tree_.FirstChild(NodeRef{element});
        if (!first) {
            out_ += "/>";
            return false;
        }
        out_ += '>';
        if (first->part == NodeRef::kLoneText) {
            AppendEscaped(out_, tree_.Value(*first), false);
            Close(element);
            return false;
        }
        return true;
    }

    void Close(NodeIndex element) { ((out_ += "</").append(tree_.QualifiedName(element))) += '>'; }

    // The node's subtree in document order, closing each element after its last descendant.
    void Subtree(NodeIndex top) {
        std::vector<NodeIndex> open;
        const NodeIndex count = tree_.NodeCount();
        const NodeIndex first = tree_.Kind(top) == NodeKind::Document ? top + 1 : top;
        for (NodeIndex at = first; at < count && (at == top || tree_.ParentIndex(at) >= top); ++at) {
            while (!open.empty() && open.back() != tree_.ParentIndex(at)) {
                Close(open.back());
                open.pop_back();
            }
            if (tree_.Kind(at) != NodeKind::Element) Leaf(NodeRef{at});
            else if (Open(at)) open.push_back(at);
        }
        for (auto it = open.rbegin(); it != open.rend(); ++it) Close(*it);
    }

    void Attribute(NodeRef ref) {
        const AttributeView attribute = tree_.Attribute(ref);
        (out_.append(tree_.Names().Qualified(attribute.qualified))) += "=\"";
        AppendEscaped(out_, attribute.value, true);
        out_ += '"';
    }

    std::string Take() { return std::move(out_); }

private:
    const Tree& tree_;
    std::string out_;
};

}  // namespace

std::string Serialize(const Tree& tree, NodeRef ref) {
    Writer writer(tree);
    if (ref.IsAttribute()) writer.Attribute(ref);
    else if (ref.part == NodeRef::kLoneText) writer.Leaf(ref);
    else writer.Subtree(ref.node);
    return writer.Take();
}

}  // namespace platform::xml
