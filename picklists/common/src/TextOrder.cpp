#include "picklists/common/TextOrder.h"

#include <algorithm>
#include <array>
#include <utility>

#include "picklists/common/ListViewRows.h"

namespace picklists {
namespace {

constexpr std::size_t kPrefixUnits = sizeof(std::uint64_t) / sizeof(char16_t);
constexpr std::size_t kKeyUnits = 2 * kPrefixUnits;
constexpr int kUnitBits = 16;
constexpr int kDigitBits = 8;
constexpr std::size_t kDigits = sizeof(std::uint64_t) * 8 / kDigitBits;
constexpr std::size_t kDigitValues = std::size_t{1} << kDigitBits;
constexpr std::size_t kPrefetchAhead = 8;

// Two prefixes of a text settle most comparisons without reading the text again: the radix sort
// orders by the first, and only texts that share it look at the next.
struct Key {
    std::uint64_t prefix;  // the first code units, complemented for a descending order
    std::uint64_t next;    // the code units after them, complemented likewise
    std::uint32_t size;    // the text's length, capped: only compared when both are short
    std::uint32_t index;
};

// The code units of a text from `from` on, the first in the highest bits and missing ones as zero,
// so that comparing two prefixes orders the texts as comparing them code unit by code unit would,
// or ties.
std::uint64_t PrefixOf(const std::u16string& text, std::size_t from) {
    std::uint64_t prefix = 0;
    for (std::size_t i = from; i < from + kPrefixUnits; ++i)
        prefix = (prefix << kUnitBits) | (i < text.size() ? static_cast<std::uint16_t>(text[i]) : 0U);
    return prefix;
}

// A stable least-significant-digit radix sort on the prefixes. A digit that every key shares
// (the high bytes of plain Latin text) costs one look at its counts and no pass.
void SortByPrefix(std::vector<Key>& keys) {
    std::vector<std::array<std::uint32_t, kDigitValues>> counts(kDigits);
    for (auto& c : counts) c.fill(0);
    for (const Key& key : keys)
        for (std::size_t d = 0; d < kDigits; ++d) ++counts[d][(key.prefix >> (d * kDigitBits)) & (kDigitValues - 1)];
    std::vector<Key> spare(keys.size());
    for (std::size_t d = 0; d < kDigits; ++d) {
        auto& count = counts[d];
        if (std::any_of(count.begin(), count.end(), [&](std::uint32_t n) { return n == keys.size(); })) continue;
        std::uint32_t start = 0;
        for (auto& n : count) start += std::exchange(n, start);
        for (const Key& key : keys) spare[count[(key.prefix >> (d * kDigitBits)) & (kDigitValues - 1)]++] = key;
        keys.swap(spare);
    }
}

}  // namespace

std::vector<std::uint32_t> StableTextOrder(const std::vector<const std::u16string*>& texts, bool ascending) {
    std::vector<Key> keys(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The texts may lie scattered (rows moved by an earlier sort): ask for them ahead.
        if (i + kPrefetchAhead < texts.size()) __builtin_prefetch(texts[i + kPrefetchAhead]->data());
        const std::uint64_t prefix = PrefixOf(*texts[i], 0), next = PrefixOf(*texts[i], kPrefixUnits);
        keys[i] = {ascending ? prefix : ~prefix, ascending ? next : ~next,
                   static_cast<std::uint32_t>(std::min<std::size_t>(texts[i]->size(), kKeyUnits + 1)), static_cast<std::uint32_t>(i)};
    }
    SortByPrefix(keys);
    // Texts that share a prefix are few and short runs, but for short texts such as "Yes" and "No".
    // The next code units tell most apart; texts no longer than both prefixes are then told apart
    // by their lengths, longer ones by the whole text.
    auto less = [&](const Key& a, const Key& b) {
        if (a.next != b.next) return a.next < b.next;
        int c = a.size <= kKeyUnits && b.size <= kKeyUnits ? (a.size < b.size ? -1 : (a.size > b.size ? 1 : 0))
                                                           : CompareCodeUnits(*texts[a.index], *texts[b.index]);
        return ascending ? c < 0 : c > 0;
    };
    for (auto run = keys.begin(); run != keys.end();) {
        auto end = std::find_if(run, keys.end(), [&](const Key& k) { return k.prefix != run->prefix; });
        if (end - run > 1 && !std::is_sorted(run, end, less)) std::stable_sort(run, end, less);
        run = end;
    }
    std::vector<std::uint32_t> order(keys.size());
    std::transform(keys.begin(), keys.end(), order.begin(), [](const Key& k) { return k.index; });
    return order;
}

}  // namespace picklists
