/*
 * Reads a search reply payload, which is two little-endian counts followed by UTF-16LE text, and
 * splits that text into match lines of four tab-separated fields.
 */
#include "spot_search/spot_search.h"

namespace spotsearch {
namespace {

// Little-endian whatever the host's byte order.
std::int32_t ReadInt32(const std::uint8_t* bytes) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                     static_cast<std::uint32_t>(bytes[2]) << 16 |
                                     static_cast<std::uint32_t>(bytes[3]) << 24);
}

}  // namespace

std::optional<SpotSearchReply> ParseSpotSearchReply(const std::uint8_t* payload, std::size_t length) {
    // Ten bytes are the two counts plus at least one code unit.
    if (!payload || length < 10) return std::nullopt;
    SpotSearchReply reply;
    reply.listed = ReadInt32(payload);
    reply.found = ReadInt32(payload + 4);
    // An odd trailing byte is dropped: 13 bytes give 2 units, and byte 12 is never read.
    const std::size_t units = (length - 8) / 2;
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t unit = static_cast<char16_t>(payload[8 + 2 * i] | payload[8 + 2 * i + 1] << 8);
        if (unit == 0) break;
        reply.text.push_back(unit);
    }
    return reply;
}

std::vector<SpotMatch> SplitMatchText(std::u16string_view text) {
    std::vector<SpotMatch> matches;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find(u'\n', at);
        // A last line without its line feed is not a match.
        if (end == std::u16string_view::npos) break;
        const std::u16string_view line = text.substr(at, end - at);
        const std::size_t tab1 = line.find(u'\t');
        const std::size_t tab2 = tab1 == std::u16string_view::npos ? tab1 : line.find(u'\t', tab1 + 1);
        const std::size_t tab3 = tab2 == std::u16string_view::npos ? tab2 : line.find(u'\t', tab2 + 1);
        // The first incomplete line ends the split; complete lines after it are dropped too.
        if (tab3 == std::u16string_view::npos) break;
        // The markets field takes the rest of the line, tabs included.
        matches.push_back({std::u16string(line.substr(0, tab1)), std::u16string(line.substr(tab1 + 1, tab2 - tab1 - 1)),
                           std::u16string(line.substr(tab2 + 1, tab3 - tab2 - 1)), std::u16string(line.substr(tab3 + 1))});
        at = end + 1;
    }
    return matches;
}

}  // namespace spotsearch
