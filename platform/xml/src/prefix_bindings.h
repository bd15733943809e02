#pragma once
// The namespace each prefix is bound to where the reader is, as the declarations in scope say
// (the empty prefix for the default namespace), remembered by number once an element has used
// it: an element's namespace is then found by its prefix, not by hashing its namespace name
// again, which costs as many bytes as the name is long at every element.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::xml {

class PrefixBindings {
public:
    // A declaration of `prefix` starts its scope; its namespace's number is not known yet.
    void Bind(std::string_view prefix) { bound_[std::string(prefix)].push_back(kUnknown); }
    // The innermost declaration of `prefix` ends. One never made (the reader stopped) is ignored.
    void Unbind(std::string_view prefix) {
        const auto found = bound_.find(prefix);
        if (found != bound_.end() && !found->second.empty()) found->second.pop_back();
    }
    // Where the number of the namespace `prefix` is bound to is kept (kUnknown until one is
    // given), or nullptr when no declaration in scope binds it (the built-in "xml").
    std::uint32_t* Innermost(std::string_view prefix) {
        const auto found = bound_.find(prefix);
        return found == bound_.end() || found->second.empty() ? nullptr : &found->second.back();
    }

    static constexpr std::uint32_t kUnknown = UINT32_MAX;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    // By prefix, the number of each declaration in scope, the innermost last.
    std::unordered_map<std::string, std::vector<std::uint32_t>, Hash, std::equal_to<>> bound_;
};

}  // namespace platform::xml
