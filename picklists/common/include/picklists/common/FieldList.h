#pragma once
// The field list a search hands back to Logdesk: each field's text ended by a NUL, an empty field
// as one space. A reply can hold hundreds of thousands of rows, so the texts gather in fixed blocks
// (no copy of everything each time the list grows) and become one BSTR only at the end, when the
// caller has let the reply go.
#include <cstddef>
#include <memory>
#include <vector>

#include "comutil.h"

namespace picklists {

class FieldList {
public:
    void Add(const _bstr_t& text);
    // The list as one BSTR (empty, not null, for no fields), and the list emptied; null when the
    // list is too long for a BSTR or memory ran out.
    BSTR Take();
    std::size_t Units() const { return units_; }

private:
    static constexpr std::size_t kBlockUnits = 32 * 1024;

    void Append(const char16_t* text, std::size_t length);

    std::vector<std::unique_ptr<char16_t[]>> blocks_;
    std::size_t usedInLast_ = kBlockUnits;  // the last block is full: the first Add starts one
    std::size_t units_ = 0;
};

}  // namespace picklists
