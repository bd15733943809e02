#include "like_pattern.h"

namespace spots {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Matches a bracket set at pattern[p] against c; sets next to the index after the set. A
// bracket without its closing one is a literal "[".
bool SetMatches(std::string_view pattern, size_t p, char c, size_t& next) {
    size_t close = pattern.find(']', p + 2);
    if (close == std::string_view::npos) {
        next = p + 1;
        return c == '[';
    }
    next = close + 1;
    size_t i = p + 1;
    bool negate = false;
    if (pattern[i] == '^' && i + 1 < close) {
        negate = true;
        ++i;
    }
    bool found = false;
    for (; i < close; ++i) {
        if (i + 2 < close && pattern[i + 1] == '-') {
            if (Lower(c) >= Lower(pattern[i]) && Lower(c) <= Lower(pattern[i + 2])) found = true;
            i += 2;
        } else if (Lower(pattern[i]) == Lower(c)) {
            found = true;
        }
    }
    return found != negate;
}

}  // namespace

bool LikeMatches(std::string_view pattern, std::string_view text) {
    // Iterative matching with one back-track point for the last %.
    size_t p = 0, t = 0, starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '%') {
            starP = ++p;
            starT = t;
            continue;
        }
        if (p < pattern.size()) {
            size_t next = p + 1;
            bool ok;
            if (pattern[p] == '_') ok = true;
            else if (pattern[p] == '[') ok = SetMatches(pattern, p, text[t], next);
            else ok = Lower(pattern[p]) == Lower(text[t]);
            if (ok) {
                p = next;
                ++t;
                continue;
            }
        }
        if (starP == std::string_view::npos) return false;
        p = starP;
        t = ++starT;
    }
    while (p < pattern.size() && pattern[p] == '%') ++p;
    return p == pattern.size();
}

}  // namespace spots
