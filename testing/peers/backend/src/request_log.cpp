#include "request_log.h"

#include <algorithm>

#include "nfutil/secret_mask.h"

namespace backend {
namespace {

bool IsNameCharacter(char c) { return c != '>' && c != '/' && c != ' ' && c != '\t' && c != '\r' && c != '\n'; }

// The element name's part after its prefix, widened for the workstation's rule (a name's
// non-ASCII bytes never make up one of its ASCII words).
std::u16string LocalName(std::string_view name) {
    const size_t colon = name.rfind(':');
    if (colon != std::string_view::npos) name.remove_prefix(colon + 1);
    return std::u16string(name.begin(), name.end());
}

std::string Narrow(const char16_t* text) {
    std::string out;
    for (; *text; ++text) out += static_cast<char>(*text);
    return out;
}

}  // namespace

std::string MaskedSecrets(std::string_view body) {
    static const std::string mask = Narrow(nfutil::kMaskedValue);
    std::string out;
    out.reserve(body.size());
    size_t at = 0;
    while (at < body.size()) {
        const size_t open = body.find('<', at);
        if (open == std::string_view::npos) break;
        size_t nameEnd = open + 1;
        while (nameEnd < body.size() && IsNameCharacter(body[nameEnd])) ++nameEnd;
        const size_t close = body.find('>', nameEnd);
        if (close == std::string_view::npos) break;
        const std::string_view name = body.substr(open + 1, nameEnd - open - 1);
        const bool startTag = !name.empty() && name[0] != '/' && name[0] != '?' && name[0] != '!' && body[close - 1] != '/';
        out.append(body, at, close + 1 - at);
        at = close + 1;
        if (!startTag || !nfutil::IsSecretParameterName(LocalName(name))) continue;
        // The secret is the element's text, up to the next tag.
        const size_t textEnd = std::min(body.find('<', at), body.size());
        if (textEnd == at) continue;
        out += mask;
        at = textEnd;
    }
    out.append(body, at);
    return out;
}

}  // namespace backend
