#pragma once
// Writes a tree in document order while the parser reads the input.
#include <memory>
#include <string_view>
#include <vector>

#include "tree.h"

namespace platform::xml {

// An attribute waiting for its element's record: its value is `length` bytes of the values
// the parser collected for the start tag, starting at `offset`.
struct PendingAttribute {
    std::uint32_t qualified;
    std::size_t offset;
    std::size_t length;
};

class TreeBuilder {
public:
    // The tree grows as the parse adds to it: nothing is reserved for what a document says it
    // holds before it has been read.
    explicit TreeBuilder(DomDocument* owner);

    NameTable& Names() { return tree_->names_; }

    // Each Add returns false when the tree would pass its limits (see Tree).
    bool AddElement(NodeIndex parent, std::uint32_t elementName, const std::vector<PendingAttribute>& attributes,
                    std::string_view values, NodeIndex& added);
    bool AddText(NodeIndex parent, NodeKind kind, std::string_view text);
    bool AddProcessingInstruction(NodeIndex parent, std::string_view target, std::string_view data);
    // The element's content is complete: a single text child moves into its record.
    void EndElement(NodeIndex element);

    NodeIndex NodeCount() const { return tree_->NodeCount(); }
    TreeRef Finish();

private:
    bool AddNode(NodeIndex parent, NodeKind kind);
    void PutNumber(std::size_t value);
    void PutText(std::string_view text);

    std::unique_ptr<Tree> tree_;
};

}  // namespace platform::xml
