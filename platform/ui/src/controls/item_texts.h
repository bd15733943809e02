#pragma once
// The sub-item texts of one list-view item in one block, each ended by a NUL (a text given
// through pszText holds none of its own). A list of many rows then costs one allocation per
// item rather than one per cell, to fill and to clear, and an item's texts lie together.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform::ui {

class ItemTexts {
public:
    std::size_t Count() const { return count_; }

    // The sub-item's text; empty for one past the end.
    std::u16string_view At(std::size_t sub) const {
        if (sub >= count_) return {};
        const std::size_t begin = Begin(sub);
        return std::u16string_view(block_).substr(begin, block_.find(kEnd, begin) - begin);
    }

    // `count` texts, the first given, the others empty, with room for others as long as the first.
    void Reset(std::size_t count, std::u16string_view first) {
        block_.clear();
        block_.reserve((first.size() + 1) * count);
        block_.append(first);
        block_.append(count, kEnd);
        count_ = count;
    }

    // Holds at least `sub` + 1 texts, the new ones empty.
    void Set(std::size_t sub, std::u16string_view text) {
        if (sub >= count_) {
            block_.append(sub + 1 - count_, kEnd);
            count_ = sub + 1;
        }
        const std::size_t begin = Begin(sub);
        block_.replace(begin, block_.find(kEnd, begin) - begin, text);
    }

    // An empty text before `at`, where `at` is one of the texts held.
    void InsertEmptyBefore(std::size_t at) {
        if (at >= count_) return;
        block_.insert(Begin(at), 1, kEnd);
        ++count_;
    }

    void Erase(std::size_t at) {
        if (at >= count_) return;
        const std::size_t begin = Begin(at);
        block_.erase(begin, block_.find(kEnd, begin) - begin + 1);
        --count_;
    }

private:
    static constexpr char16_t kEnd = u'\0';

    std::size_t Begin(std::size_t sub) const {
        std::size_t begin = 0;
        for (std::size_t i = 0; i < sub; ++i) begin = block_.find(kEnd, begin) + 1;
        return begin;
    }

    std::u16string block_;
    std::size_t count_ = 0;
};

}  // namespace platform::ui
