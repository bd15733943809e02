#include "names.h"

#include <cstring>
#include <random>

namespace platform::xml {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A seed per process: names that share a slot cannot be made ahead of time, so a document of
// colliding names costs no more than any other.
std::uint64_t Seed() {
    static const std::uint64_t seed = [] {
        std::random_device device;
        return std::uint64_t{device()} << 32 | device();
    }();
    return seed;
}

// Spreads every bit of the value over the low bits a table uses.
std::uint64_t Mix(std::uint64_t hash) {
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 33;
    return hash;
}

// FNV-1a from the seed, then mixed so that the low bits the table uses depend on every byte.
std::uint64_t Hash(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull ^ Seed();
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return Mix(hash);
}

}  // namespace

std::string_view PrefixOf(std::string_view qualifiedName) {
    const auto colon = qualifiedName.find(':');
    return colon == std::string_view::npos ? std::string_view{} : qualifiedName.substr(0, colon);
}

std::string_view LocalNameOf(std::string_view qualifiedName) {
    const auto colon = qualifiedName.find(':');
    return colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

std::uint32_t StringPool::Intern(std::string_view text) {
    if ((spans_.size() + 1) * 2 > slots_.size()) Grow();
    const std::size_t slot = Slot(text, Hash(text));
    if (slots_[slot]) return slots_[slot] - 1;
    const auto id = static_cast<std::uint32_t>(spans_.size());
    spans_.emplace_back(static_cast<std::uint32_t>(chars_.size()), static_cast<std::uint32_t>(text.size()));
    chars_.append(text);
    slots_[slot] = id + 1;
    return id;
}

std::optional<std::uint32_t> StringPool::Find(std::string_view text) const {
    if (slots_.empty()) return std::nullopt;
    const std::size_t slot = Slot(text, Hash(text));
    if (!slots_[slot]) return std::nullopt;
    return slots_[slot] - 1;
}

// The slot holding the text, or the free slot where it belongs (linear probing; the table is
// at most half full).
std::size_t StringPool::Slot(std::string_view text, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t entry = slots_[slot];
        if (!entry || At(entry - 1) == text) return slot;
    }
}

void StringPool::Grow() {
    constexpr std::size_t kFirstSlots = 64;
    slots_.assign(slots_.empty() ? kFirstSlots : slots_.size() * 2, 0);
    for (std::uint32_t id = 0; id < spans_.size(); ++id) slots_[Slot(At(id), Hash(At(id)))] = id + 1;
}

std::size_t NameTable::SeededKeyHash::operator()(std::uint64_t key) const { return Mix(key ^ Seed()); }

NameTable::NameTable() {
    InternNamespace("");
    InternNamespace(kXmlNamespaceUri);
}

std::uint32_t NameTable::InternQualified(std::string_view name) {
    const std::uint32_t id = qualified_.Intern(name);
    if (id == localOf_.size()) {
        localOf_.push_back(locals_.Intern(LocalNameOf(name)));
        prefixOf_.push_back(locals_.Intern(xml::PrefixOf(name)));
        lastElementName_.push_back(UINT32_MAX);
    }
    return id;
}

std::uint32_t NameTable::InternElementName(std::uint32_t qualified, std::uint32_t namespaceId) {
    const auto key = [qualified](std::uint32_t ns) { return std::uint64_t{qualified} << 32 | ns; };
    const std::uint32_t last = lastElementName_[qualified];
    std::uint32_t id = static_cast<std::uint32_t>(elementNames_.size());
    if (last == UINT32_MAX) {
        // A name not seen before: nothing to look up.
        elementNames_.emplace_back(qualified, namespaceId);
    } else {
        if (elementNames_[last].second == namespaceId) return last;
        // The name in a second namespace: from here on the map holds each of its element names.
        elementIndex_.try_emplace(key(elementNames_[last].second), last);
        auto [it, added] = elementIndex_.try_emplace(key(namespaceId), id);
        if (added) elementNames_.emplace_back(qualified, namespaceId);
        id = it->second;
    }
    lastElementName_[qualified] = id;
    return id;
}

std::optional<NamespaceBindings> ParseSelectionNamespaces(std::string_view text) {
    NamespaceBindings bindings;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && IsBlank(text[i])) ++i;
    };
    skipBlanks();
    while (i < text.size()) {
        if (text.substr(i, 5) != "xmlns") return std::nullopt;
        i += 5;
        std::string prefix;
        if (i < text.size() && text[i] == ':') {
            const std::size_t start = ++i;
            while (i < text.size() && !IsBlank(text[i]) && text[i] != '=') ++i;
            prefix = std::string(text.substr(start, i - start));
            if (prefix.empty() || prefix.find(':') != std::string::npos) return std::nullopt;
        }
        skipBlanks();
        if (i >= text.size() || text[i] != '=') return std::nullopt;
        ++i;
        skipBlanks();
        if (i >= text.size() || (text[i] != '\'' && text[i] != '"')) return std::nullopt;
        const char quote = text[i++];
        const std::size_t end = text.find(quote, i);
        if (end == std::string_view::npos) return std::nullopt;
        std::string uri(text.substr(i, end - i));
        i = end + 1;
        if (!prefix.empty() && uri.empty()) return std::nullopt;  // a prefix cannot be unbound
        bool replaced = false;
        for (auto& [p, u] : bindings)
            if (p == prefix) {
                u = uri;
                replaced = true;
            }
        if (!replaced) bindings.emplace_back(std::move(prefix), std::move(uri));
        if (i < text.size() && !IsBlank(text[i])) return std::nullopt;
        skipBlanks();
    }
    return bindings;
}

}  // namespace platform::xml
