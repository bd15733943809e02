/*
 * Builds the search request payload: the wanted match count as four little-endian bytes, then the
 * site and the look-for text as NUL-ended UTF-16LE.
 */
#include <cstring>

#include "spot_search/spot_search.h"

namespace spotsearch {
namespace {

void AppendText(std::vector<char>& payload, std::u16string_view text) {
    const std::size_t at = payload.size();
    // Zero-filling the extra unit writes the NUL; site "s" and text "ab" give 4 + 4 + 6 = 14
    // bytes.
    payload.resize(at + (text.size() + 1) * 2, 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        payload[at + 2 * i] = static_cast<char>(text[i] & 0xFF);
        payload[at + 2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
}

}  // namespace

std::vector<char> BuildSpotSearchRequest(std::u16string_view site, std::u16string_view text) {
    std::vector<char> payload(4);
    const std::uint32_t wanted = kMostMatchesWanted;
    for (int i = 0; i < 4; ++i) payload[i] = static_cast<char>((wanted >> (8 * i)) & 0xFF);
    AppendText(payload, site);
    AppendText(payload, text);
    return payload;
}

}  // namespace spotsearch
