#pragma once
// One parsed document: a compact tree that never changes after parsing, shared by the document
// object and every node object taken from it.
//
// Nodes sit in document order (the document itself is node 0), each as two words: its parent's
// number with its kind, and where its data starts in one byte string of records (names as
// numbers, texts, attributes). A value element's single text child is kept in its element's
// record rather than as a node of its own; NodeRef names it all the same. A data set of many
// rows so costs a few bytes more than its text per row.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "names.h"
#include "wintypes.h"

namespace platform::xml {

class DomDocument;

enum class NodeKind : std::uint8_t { Document, Element, Text, CData, Comment, ProcessingInstruction };

using NodeIndex = std::uint32_t;

// A node of a tree: node `node` itself, the single text child kept in element `node`'s record,
// or an attribute of element `node` (part - kFirstAttribute is where its record starts).
struct NodeRef {
    static constexpr std::uint32_t kSelf = 0;
    static constexpr std::uint32_t kLoneText = 1;
    static constexpr std::uint32_t kFirstAttribute = 2;

    NodeIndex node = 0;
    std::uint32_t part = kSelf;

    bool IsAttribute() const { return part >= kFirstAttribute; }
    bool operator==(const NodeRef&) const = default;
};

// An attribute as its element's record holds it.
struct AttributeView {
    std::uint32_t qualified = 0;  // NameTable::Qualified
    std::string_view value;
    NodeRef ref;
};

class Tree {
public:
    // The most nodes a tree holds: the parent's number shares a word with the kind and two
    // flags. The size cap on input keeps documents below it.
    static constexpr NodeIndex kMaxNodes = NodeIndex{1} << 27;
    // The most bytes of records: attributes are named by where their record starts.
    static constexpr std::size_t kMaxRecordBytes = UINT32_MAX - NodeRef::kFirstAttribute;

    // An empty tree of the document (nullptr for none).
    explicit Tree(DomDocument* owner = nullptr);
    ~Tree() = default;

    // The document whose load made the tree: node objects hold it through their tree.
    DomDocument* Owner() const { return owner_; }

    // Trees are shared by their document and the node objects and lists taken from it.
    void AddRef() const { refs_.fetch_add(1, std::memory_order_relaxed); }
    void Release() const;

    NodeIndex NodeCount() const { return static_cast<NodeIndex>(nodes_.size()); }
    NodeKind Kind(NodeIndex node) const { return static_cast<NodeKind>((nodes_[node].head >> kKindShift) & kKindMask); }
    // The kind of a reference: attributes are reported by the caller; a lone text is Text.
    NodeKind KindOf(NodeRef ref) const { return ref.part == NodeRef::kLoneText ? NodeKind::Text : Kind(ref.node); }
    bool HasLoneText(NodeIndex node) const { return (nodes_[node].head & kLoneTextBit) != 0; }
    // The parent's number (0, the document, for the document itself).
    NodeIndex ParentIndex(NodeIndex node) const { return nodes_[node].head & kParentMask; }
    const NameTable& Names() const { return names_; }

    std::optional<NodeRef> Parent(NodeRef ref) const;
    std::optional<NodeRef> FirstChild(NodeRef ref) const;
    std::optional<NodeRef> LastChild(NodeRef ref) const;
    std::optional<NodeRef> NextSibling(NodeRef ref) const;
    std::optional<NodeRef> PreviousSibling(NodeRef ref) const;
    // One past the last node of the node's subtree (its descendants follow it directly).
    NodeIndex SubtreeEnd(NodeIndex node) const;

    // An element's name (NameTable::InternElementName).
    std::uint32_t ElementName(NodeIndex element) const;
    std::string_view QualifiedName(NodeIndex element) const;
    // The attributes of an element, in document order.
    std::vector<AttributeView> Attributes(NodeIndex element) const;
    // The attribute of that qualified name, if the element has one.
    std::optional<AttributeView> FindAttribute(NodeIndex element, std::string_view qualifiedName) const;
    AttributeView Attribute(NodeRef ref) const;

    // The text of a text, CDATA section, comment or lone text; an attribute's value; a
    // processing instruction's data.
    std::string_view Value(NodeRef ref) const;
    std::string_view PiTarget(NodeIndex node) const;

    // Every text and CDATA section below the node, in document order.
    std::string DescendantText(NodeRef ref) const;

private:
    friend class TreeBuilder;

    static constexpr unsigned kKindShift = 27;
    static constexpr std::uint32_t kKindMask = 0x7;
    static constexpr std::uint32_t kAttributesBit = 0x40000000u;  // the record counts attributes
    static constexpr std::uint32_t kLoneTextBit = 0x80000000u;
    static constexpr std::uint32_t kParentMask = kMaxNodes - 1;

    struct Node {
        std::uint32_t head;   // parent | kind << kKindShift | kAttributesBit | kLoneTextBit
        std::uint32_t place;  // where the node's record starts
    };

    // Where the element's attributes start in its record, and how many it has.
    std::size_t AttributesOf(NodeIndex element, std::uint32_t& count) const;
    // The element's record past its attributes (where a lone text's record starts).
    std::size_t AfterAttributes(NodeIndex element) const;
    std::string_view TextAt(std::size_t place) const;

    DomDocument* const owner_;
    std::vector<Node> nodes_;
    std::string records_;
    NameTable names_;
    mutable std::atomic<std::uint32_t> refs_{1};
};

// A counted reference to a tree.
class TreeRef {
public:
    TreeRef() = default;
    // Takes over the reference the caller holds.
    static TreeRef Adopt(const Tree* tree) {
        TreeRef ref;
        ref.tree_ = tree;
        return ref;
    }
    TreeRef(const TreeRef& other) : tree_(other.tree_) {
        if (tree_) tree_->AddRef();
    }
    TreeRef(TreeRef&& other) noexcept : tree_(other.tree_) { other.tree_ = nullptr; }
    TreeRef& operator=(TreeRef other) noexcept {
        std::swap(tree_, other.tree_);
        return *this;
    }
    ~TreeRef() {
        if (tree_) tree_->Release();
    }
    const Tree* get() const { return tree_; }
    const Tree* operator->() const { return tree_; }
    const Tree& operator*() const { return *tree_; }
    explicit operator bool() const { return tree_ != nullptr; }

private:
    const Tree* tree_ = nullptr;
};

// Why a load failed, in parseError's terms (positions count from 1; 0 when there is none).
struct ParseFailure {
    HRESULT code = S_OK;
    std::string reason;
    long line = 0;
    long linePosition = 0;
    long filePosition = 0;
};

// An empty document (no children), as before the first load and after a failed one.
TreeRef EmptyTree();

// Parses input bytes (UTF-8 or UTF-16 by byte-order mark or declaration; ISO-8859-1, US-ASCII
// or windows-1252 as declared) into a tree of the document;
// no tree and the failure when the input is too large, not well-formed, has a DOCTYPE, or no
// single top-level element.
TreeRef ParseTree(std::string_view bytes, DomDocument* owner, ParseFailure& failure);

// The same for text that is already UTF-8 (loadXML).
TreeRef ParseUtf8Tree(std::string_view text, DomDocument* owner, ParseFailure& failure);

}  // namespace platform::xml
