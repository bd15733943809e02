/*
 * Holds a parsed document as a flat array of nodes in document order plus one byte buffer of
 * records that each node points into by offset. Each node packs its parent's index and its kind
 * into one word, so every navigation step is found by scanning parent indices, never by stored
 * child or sibling links. An element whose only child is a single text node has that text folded
 * into its own record as a lone text, addressed as a part of the element. Attributes are also
 * addressed by part, as the offset of their record. TreeBuilder appends nodes and records while
 * the reader parses, and Finish hands the tree over to a counted reference.
 */
#include "tree.h"

#include "parser.h"
#include "tree_builder.h"
#include "winerror.h"
#include "xml_dom.h"

namespace platform::xml {

namespace {

// Records hold numbers as little-endian groups of seven bits, the high bit saying "more".
constexpr unsigned kNumberBits = 7;
constexpr unsigned char kMoreBit = 0x80;

// Decodes one number starting at `at` and leaves `at` just past it. For example, the bytes 0xAC
// 0x02 give 0x2C | (0x02 << 7) = 44 + 256 = 300.
std::uint32_t ReadNumber(const std::string& records, std::size_t& at) {
    std::uint32_t value = 0;
    for (unsigned shift = 0;; shift += kNumberBits) {
        const auto byte = static_cast<unsigned char>(records[at++]);
        value |= static_cast<std::uint32_t>(byte & ~kMoreBit) << shift;
        if (!(byte & kMoreBit)) return value;
    }
}

// A document over the cap fails with E_OUTOFMEMORY before any parsing starts; the message gives
// the cap in whole MiB by shifting it right by 20.
bool TooLarge(std::size_t size, ParseFailure& failure) {
    if (size <= kMaxXmlDocumentBytes) return false;
    failure = {E_OUTOFMEMORY,
               "The document is larger than the " + std::to_string(kMaxXmlDocumentBytes >> 20) +
                   " MiB this platform accepts."};
    return true;
}

}  // namespace

// Node 0 is always the document node, with parent 0, so a new tree already has a root.
Tree::Tree(DomDocument* owner) : owner_(owner), nodes_{Node{static_cast<std::uint32_t>(NodeKind::Document) << kKindShift, 0}} {}

void Tree::Release() const {
    // Only the caller that drops the count from 1 deletes the tree. Acquire-release ordering makes
    // the other holders' writes visible before deletion.
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

std::optional<NodeRef> Tree::Parent(NodeRef ref) const {
    // The lone text's parent is its own element, because it shares that element's node index.
    if (ref.IsAttribute() || ref.node == 0) return std::nullopt;  // attributes have no parent in the DOM
    if (ref.part == NodeRef::kLoneText) return NodeRef{ref.node};
    return NodeRef{ParentIndex(ref.node)};
}

std::optional<NodeRef> Tree::FirstChild(NodeRef ref) const {
    if (ref.part != NodeRef::kSelf) return std::nullopt;
    const NodeKind kind = Kind(ref.node);
    if (kind != NodeKind::Element && kind != NodeKind::Document) return std::nullopt;
    // A lone text is the only child, so it is also the last child; that is why LastChild returns
    // it unchanged.
    if (HasLoneText(ref.node)) return NodeRef{ref.node, NodeRef::kLoneText};
    const NodeIndex next = ref.node + 1;
    // In document order, a node's first child can only be the node right after it.
    if (next < NodeCount() && ParentIndex(next) == ref.node) return NodeRef{next};
    return std::nullopt;
}

std::optional<NodeRef> Tree::LastChild(NodeRef ref) const {
    const std::optional<NodeRef> first = FirstChild(ref);
    if (!first || first->part == NodeRef::kLoneText) return first;
    // The subtree's last node is the last child or one of its descendants.
    NodeIndex last = SubtreeEnd(ref.node) - 1;
    while (ParentIndex(last) != ref.node) last = ParentIndex(last);
    // Example: doc(0), a(1,p0), b(2,p1), c(3,p2), d(4,p0). For node 1, SubtreeEnd is 4, so the
    // walk starts at 3, then moves to 2, whose parent is 1.
    return NodeRef{last};
}

NodeIndex Tree::SubtreeEnd(NodeIndex node) const {
    // Every descendant's parent comes at or after the node; the first node whose parent comes
    // before it has left the subtree.
    NodeIndex end = node + 1;
    while (end < NodeCount() && ParentIndex(end) >= node) ++end;
    // For the same example, SubtreeEnd(1) stops at 4, the first node whose parent (0) comes before
    // 1.
    return end;
}

std::optional<NodeRef> Tree::NextSibling(NodeRef ref) const {
    if (ref.part != NodeRef::kSelf || ref.node == 0) return std::nullopt;
    const NodeIndex end = SubtreeEnd(ref.node);
    // The node right after this subtree is the next sibling only if it has the same parent;
    // otherwise it belongs to an ancestor's later sibling.
    if (end < NodeCount() && ParentIndex(end) == ParentIndex(ref.node)) return NodeRef{end};
    return std::nullopt;
}

std::optional<NodeRef> Tree::PreviousSibling(NodeRef ref) const {
    if (ref.part != NodeRef::kSelf || ref.node == 0) return std::nullopt;
    // The nodes between the previous sibling and this one are its descendants.
    const NodeIndex parent = ParentIndex(ref.node);
    // The walk stops above the parent, so a first child finds nothing.
    for (NodeIndex at = ref.node - 1; at > parent; --at)
        if (ParentIndex(at) == parent) return NodeRef{at};
    return std::nullopt;
}

std::uint32_t Tree::ElementName(NodeIndex element) const {
    // An element's record begins with its name number, then an attribute count only when
    // kAttributesBit is set, then each attribute as a qualified-name number and a length-prefixed
    // value.
    std::size_t at = nodes_[element].place;
    return ReadNumber(records_, at);
}

std::string_view Tree::QualifiedName(NodeIndex element) const {
    return names_.Qualified(names_.QualifiedOfElement(ElementName(element)));
}

std::size_t Tree::AttributesOf(NodeIndex element, std::uint32_t& count) const {
    std::size_t at = nodes_[element].place;
    ReadNumber(records_, at);
    // Leaves `at` at the first attribute's record, or at the byte after the name when there are
    // none.
    count = nodes_[element].head & kAttributesBit ? ReadNumber(records_, at) : 0;
    return at;
}

std::vector<AttributeView> Tree::Attributes(NodeIndex element) const {
    std::vector<AttributeView> attributes;
    std::uint32_t count = 0;
    std::size_t at = AttributesOf(element, count);
    attributes.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto offset = static_cast<std::uint32_t>(at);
        attributes.push_back(Attribute(NodeRef{element, NodeRef::kFirstAttribute + offset}));
        // The next attribute's record begins right after this value's last byte.
        at = attributes.back().value.data() + attributes.back().value.size() - records_.data();
    }
    return attributes;
}

std::optional<AttributeView> Tree::FindAttribute(NodeIndex element, std::string_view qualifiedName) const {
    std::uint32_t count = 0;
    std::size_t at = AttributesOf(element, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const AttributeView attribute = Attribute(NodeRef{element, NodeRef::kFirstAttribute + static_cast<std::uint32_t>(at)});
        // The first attribute whose qualified name matches wins, in record order.
        if (names_.Qualified(attribute.qualified) == qualifiedName) return attribute;
        at = attribute.value.data() + attribute.value.size() - records_.data();
    }
    return std::nullopt;
}

AttributeView Tree::Attribute(NodeRef ref) const {
    // An attribute's part is kFirstAttribute plus its record offset, so that offset is recovered
    // here.
    std::size_t at = ref.part - NodeRef::kFirstAttribute;
    AttributeView attribute;
    attribute.qualified = ReadNumber(records_, at);
    attribute.value = TextAt(at);
    attribute.ref = ref;
    return attribute;
}

std::size_t Tree::AfterAttributes(NodeIndex element) const {
    std::uint32_t count = 0;
    std::size_t at = AttributesOf(element, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        ReadNumber(records_, at);
        // Skips the value: it reads the length and then advances past that many bytes.
        at += ReadNumber(records_, at);
    }
    return at;
}

std::string_view Tree::TextAt(std::size_t place) const {
    const std::uint32_t length = ReadNumber(records_, place);
    return std::string_view(records_).substr(place, length);
}

std::string_view Tree::Value(NodeRef ref) const {
    if (ref.IsAttribute()) return Attribute(ref).value;
    // The lone text's record sits right after the element's attributes, which is where EndElement
    // left it.
    if (ref.part == NodeRef::kLoneText) return TextAt(AfterAttributes(ref.node));
    switch (Kind(ref.node)) {
    case NodeKind::Text:
    case NodeKind::CData:
    case NodeKind::Comment: return TextAt(nodes_[ref.node].place);
    case NodeKind::ProcessingInstruction: {
        const std::string_view target = PiTarget(ref.node);
        // The data is a second length-prefixed text that follows the target's bytes.
        return TextAt(static_cast<std::size_t>(target.data() + target.size() - records_.data()));
    }
    default: return {};
    }
}

std::string_view Tree::PiTarget(NodeIndex node) const { return TextAt(nodes_[node].place); }

std::string Tree::DescendantText(NodeRef ref) const {
    if (ref.part != NodeRef::kSelf) return std::string(Value(ref));
    // For an element with a lone text, the text is the element's only content.
    if (HasLoneText(ref.node)) return std::string(Value(NodeRef{ref.node, NodeRef::kLoneText}));
    std::string text;
    for (NodeIndex at = ref.node + 1; at < NodeCount() && ParentIndex(at) >= ref.node; ++at) {
        const NodeKind kind = Kind(at);
        // Only text and CDATA contribute, in document order; comments and processing instructions
        // are skipped.
        if (kind == NodeKind::Text || kind == NodeKind::CData) text += TextAt(nodes_[at].place);
        else if (HasLoneText(at)) text += TextAt(AfterAttributes(at));
    }
    return text;
}

TreeBuilder::TreeBuilder(DomDocument* owner) : tree_(std::make_unique<Tree>(owner)) {}

bool TreeBuilder::AddNode(NodeIndex parent, NodeKind kind) {
    // At the node cap the add fails, and the node and its record are both left unwritten.
    if (tree_->nodes_.size() >= Tree::kMaxNodes) return false;
    tree_->nodes_.push_back(Tree::Node{parent | static_cast<std::uint32_t>(kind) << Tree::kKindShift,
                                       static_cast<std::uint32_t>(tree_->records_.size())});
    return true;
}

void TreeBuilder::PutNumber(std::size_t value) {
    while (value >= kMoreBit) {
        // Writes the low seven bits with the "more" bit set, then shifts; a value under 128 takes
        // one byte.
        tree_->records_.push_back(static_cast<char>((value & ~std::size_t{kMoreBit}) | kMoreBit));
        value >>= kNumberBits;
    }
    tree_->records_.push_back(static_cast<char>(value));
}

void TreeBuilder::PutText(std::string_view text) {
    PutNumber(text.size());
    tree_->records_.append(text);
}

bool TreeBuilder::AddElement(NodeIndex parent, std::uint32_t elementName, const std::vector<PendingAttribute>& attributes,
                             std::string_view values, NodeIndex& added) {
    constexpr std::size_t kNumberBytes = 5;
    // Capacity is checked before anything is written, with 5 bytes allowed for every number
    // (ceil(32/7)); that means the name, the count, and a qualified number and a length for each
    // attribute.
    if (tree_->records_.size() + values.size() + (2 + 2 * attributes.size()) * kNumberBytes > Tree::kMaxRecordBytes)
        return false;
    added = tree_->NodeCount();
    if (!AddNode(parent, NodeKind::Element)) return false;
    // The name is written before the count because AttributesOf reads the two in this order.
    PutNumber(elementName);
    if (!attributes.empty()) {
        tree_->nodes_.back().head |= Tree::kAttributesBit;
        PutNumber(attributes.size());
    }
    for (const PendingAttribute& attribute : attributes) {
        PutNumber(attribute.qualified);
        // Every attribute's value is a slice of `values` given by its offset and length.
        PutText(values.substr(attribute.offset, attribute.length));
    }
    return true;
}

bool TreeBuilder::AddText(NodeIndex parent, NodeKind kind, std::string_view text) {
    constexpr std::size_t kNumberBytes = 5;
    if (tree_->records_.size() + text.size() + kNumberBytes > Tree::kMaxRecordBytes) return false;
    if (!AddNode(parent, kind)) return false;
    PutText(text);
    return true;
}

bool TreeBuilder::AddProcessingInstruction(NodeIndex parent, std::string_view target, std::string_view data) {
    constexpr std::size_t kNumberBytes = 5;
    if (tree_->records_.size() + target.size() + data.size() + 2 * kNumberBytes > Tree::kMaxRecordBytes) return false;
    if (!AddNode(parent, NodeKind::ProcessingInstruction)) return false;
    PutText(target);
    PutText(data);
    return true;
}

void TreeBuilder::EndElement(NodeIndex element) {
    // The text's record was written right after the element's, where a lone text is read.
    auto& nodes = tree_->nodes_;
    const NodeIndex text = element + 1;
    // Folds the text only when it is the element's one node: exactly one node was added after the
    // element, and that node is plain Text, not CDATA or anything else.
    if (nodes.size() != text + 1 || tree_->Kind(text) != NodeKind::Text) return;
    // Only the node entry goes away. Its record stays in records_, directly after the element's,
    // where Value and DescendantText read it.
    nodes.pop_back();
    nodes[element].head |= Tree::kLoneTextBit;
}

TreeRef TreeBuilder::Finish() { return TreeRef::Adopt(tree_.release()); }

TreeRef EmptyTree() {
    // Built once, on first use; each caller gets a reference to the same document-only tree.
    static const TreeRef empty = TreeRef::Adopt(std::make_unique<Tree>().release());
    return empty;
}

TreeRef ParseUtf8Tree(std::string_view text, DomDocument* owner, ParseFailure& failure) {
    if (TooLarge(text.size(), failure)) return {};
    // The text was converted already: a declared encoding no longer says how it is stored.
    return ParseDocument(text, owner, "UTF-8", failure);
}

TreeRef ParseTree(std::string_view bytes, DomDocument* owner, ParseFailure& failure) {
    if (TooLarge(bytes.size(), failure)) return {};
    // A null encoding lets the byte-order mark or declaration decide, with UTF-8 as the default.
    return ParseDocument(bytes, owner, nullptr, failure);
}

}  // namespace platform::xml
