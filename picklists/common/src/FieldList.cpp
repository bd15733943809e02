/*
 * Collects texts into fixed-size blocks of char16_t, each text followed by a NUL, until Take
 * copies them into one BSTR and empties the list for reuse.
 */
#include "picklists/common/FieldList.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace picklists {

void FieldList::Add(const _bstr_t& text) {
    // An empty text is stored as one space, so it still takes a visible slot before its NUL.
    if (text.length() == 0) {
        static constexpr char16_t kSpace = u' ';
        Append(&kSpace, 1);
    } else {
        Append(static_cast<const char16_t*>(text), text.length());
    }
    static constexpr char16_t kEnd = u'\0';
    Append(&kEnd, 1);
}

void FieldList::Append(const char16_t* text, std::size_t length) {
    while (length > 0) {
        // usedInLast_ equal to kBlockUnits means the last block is full or no block exists yet, so
        // a new one is added; Take resets it to this value.
        if (usedInLast_ == kBlockUnits) {
            blocks_.push_back(std::make_unique_for_overwrite<char16_t[]>(kBlockUnits));
            usedInLast_ = 0;
        }
        const std::size_t part = std::min(length, kBlockUnits - usedInLast_);
        std::memcpy(blocks_.back().get() + usedInLast_, text, part * sizeof(char16_t));
        usedInLast_ += part;
        units_ += part;
        text += part;
        length -= part;
    }
}

BSTR FieldList::Take() {
    // A total past UINT_MAX or a failed allocation gives a null BSTR, yet the blocks are still
    // freed and the counts reset.
    BSTR list = units_ <= UINT_MAX ? SysAllocStringLen(nullptr, static_cast<UINT>(units_)) : nullptr;
    if (list) {
        std::size_t at = 0;
        for (std::size_t block = 0; block < blocks_.size(); ++block) {
            const std::size_t part = block + 1 == blocks_.size() ? usedInLast_ : kBlockUnits;
            std::memcpy(list + at, blocks_[block].get(), part * sizeof(char16_t));
            at += part;
            blocks_[block].reset();  // each block goes as soon as it is copied
        }
    }
    blocks_.clear();
    usedInLast_ = kBlockUnits;
    units_ = 0;
    return list;
}

}  // namespace picklists
