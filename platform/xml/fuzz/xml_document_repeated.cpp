// Large documents from small inputs: the input is a repeat count and three pieces, and the
// document is the first piece, the second repeated, then the third. So the fuzzer reaches the
// floods that need many megabytes (names, namespaces, nesting, text) and the size cap itself:
// a document past the cap must be refused, whatever it holds.
//
// Input: three bytes of repeat count (least significant first), then head NUL unit NUL tail
// (a missing NUL leaves the later pieces empty). A head that starts with a UTF-16 byte-order mark
// makes a UTF-16 document in that byte order: the pieces after the mark are UTF-8, each stored as
// UTF-16 (its NUL bytes could not be in the head or the unit).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "document_checks.h"
#include "testsupport/utf16_bytes.h"
#include "utf.h"
#include "xml_dom.h"

namespace {

constexpr std::size_t kCountBytes = 3;
// Below the cap, documents are kept to a size a fuzz run loads in seconds under the
// sanitizers; a larger repeat count is cut down to fit.
constexpr std::size_t kLargestLoaded = std::size_t{2} << 20;

struct Pieces {
    std::string_view head, unit, tail;
    std::uint64_t count = 0;
};

Pieces Split(const uint8_t* data, size_t size) {
    Pieces pieces;
    for (std::size_t i = 0; i < kCountBytes && i < size; ++i) pieces.count |= std::uint64_t{data[i]} << (8 * i);
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    rest.remove_prefix(std::min(size, kCountBytes));
    std::string_view* parts[] = {&pieces.head, &pieces.unit, &pieces.tail};
    for (std::string_view* part : parts) {
        const std::size_t end = part == &pieces.tail ? rest.size() : std::min(rest.find('\0'), rest.size());
        *part = rest.substr(0, end);
        rest.remove_prefix(std::min(rest.size(), end + 1));
    }
    return pieces;
}

// The pieces of a UTF-16 document, which `pieces` then show.
struct Utf16Pieces {
    std::string head, unit, tail;
};

void StoreAsUtf16(Pieces& pieces, Utf16Pieces& storage) {
    constexpr std::string_view kLittleEndianMark = "\xFF\xFE";
    constexpr std::string_view kBigEndianMark = "\xFE\xFF";
    const bool little = pieces.head.starts_with(kLittleEndianMark);
    if (!little && !pieces.head.starts_with(kBigEndianMark)) return;
    const auto order = little ? testsupport::ByteOrder::LittleEndian : testsupport::ByteOrder::BigEndian;
    const auto stored = [&](std::u16string_view before, std::string_view text) {
        return testsupport::Utf16Bytes(std::u16string(before) + platform::Utf8ToUtf16(text), order);
    };
    storage.head = stored(u"\uFEFF", pieces.head.substr(kLittleEndianMark.size()));
    storage.unit = stored(u"", pieces.unit);
    storage.tail = stored(u"", pieces.tail);
    pieces.head = storage.head;
    pieces.unit = storage.unit;
    pieces.tail = storage.tail;
}

// head + unit x count + tail, the unit copied by doubling.
std::string Build(const Pieces& pieces, std::uint64_t count) {
    std::string document;
    document.reserve(pieces.head.size() + pieces.unit.size() * count + pieces.tail.size());
    document.append(pieces.head);
    const std::size_t start = document.size();
    const std::size_t repeated = pieces.unit.size() * count;
    if (repeated) {
        document.append(pieces.unit);
        while (document.size() - start < repeated)
            document.append(document, start, std::min(document.size() - start, repeated - (document.size() - start)));
    }
    document.append(pieces.tail);
    return document;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Pieces pieces = Split(data, size);
    Utf16Pieces utf16;
    StoreAsUtf16(pieces, utf16);
    const std::uint64_t ends = pieces.head.size() + pieces.tail.size();
    const std::uint64_t unit = pieces.unit.size();
    if (unit && ends + unit * pieces.count > platform::kMaxXmlDocumentBytes) {
        // The least number of repeats that passes the cap: such a document never loads.
        // (The ends come from the input, far below the cap.)
        const std::uint64_t count = (platform::kMaxXmlDocumentBytes - ends) / unit + 1;
        const std::string document = Build(pieces, count);
        if (xmlfuzz::LoadAndCheck(document.data(), document.size())) std::abort();
        return 0;
    }
    const std::uint64_t room = ends >= kLargestLoaded ? 0 : (kLargestLoaded - ends) / std::max<std::uint64_t>(unit, 1);
    const std::string document = Build(pieces, unit ? std::min(pieces.count, room) : 0);
    xmlfuzz::LoadAndCheck(document.data(), document.size());
    return 0;
}
