/*
 * Builds and reads a binary version block from a line-based text description. ParseVersionText
 * needs a fixed first line, then reads name=value lines. Translation becomes language/code-page
 * pairs; FileVersion and ProductVersion also fill the fixed information, and every other named
 * line is kept as a string. LayOutVersionBlock writes a header, the translation array, then each
 * string's UTF-16 name, UTF-16 value and UTF-8 value, and finally the entry table, all 4-byte
 * aligned, and patches the header with the final offsets. QueryVersionBlock reads such a block
 * through BlockView, which checks each offset against the header's total size, and answers
 * backslash paths.
 */
#include "version_block.h"

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "utf.h"

namespace platform::detail {
namespace {

constexpr DWORD kMagic = 0x31495653;  // "SVI1"
// BlockView rejects any header whose total_size is larger than this.
constexpr DWORD kMaxBlockSize = 1u << 20;
constexpr std::string_view kFirstLine = "SONITRAK-VERSIONINFO 1";

// Sits at offset 0 of every block. All offsets here count from the block's first byte.
struct BlockHeader {
    DWORD magic;
    DWORD total_size;
    VS_FIXEDFILEINFO fixed;
    DWORD translation_offset;
    DWORD translation_count;
    DWORD string_offset;
    DWORD string_count;
};

// Each value is stored in both encodings so that a query can return a pointer straight into the
// block in either form.
struct StringEntry {
    DWORD name_offset;  // UTF-16, NUL-terminated
    DWORD name_chars;   // with the terminator
    DWORD wide_offset;
    DWORD wide_chars;  // with the terminator
    DWORD narrow_offset;
    DWORD narrow_bytes;  // with the terminator
};

// "a.b.c.d" (or with commas) as the two DWORDs of the fixed information; missing parts are 0.
void ParseFourPartVersion(std::string_view text, DWORD& ms, DWORD& ls) {
    DWORD parts[4] = {};
    int index = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            parts[index] = parts[index] * 10 + static_cast<DWORD>(c - '0');
            if (parts[index] > 0xFFFF) parts[index] = 0xFFFF;
        } else if ((c == '.' || c == ',') && index < 3) {
            ++index;
        } else if (c != ' ') {
            break;
        }
    }
    ms = parts[0] << 16 | parts[1];
    ls = parts[2] << 16 | parts[3];
}

// "0409 04b0 ..." as language/code-page pairs.
std::vector<DWORD> ParseTranslations(std::string_view text) {
    // Each word takes at most four hex digits, so a fifth digit starts the next word. Any
    // character that is neither hex nor a separator ends the list.
    std::vector<WORD> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == ',')) ++i;
        DWORD value = 0;
        std::size_t digits = 0;
        for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])) && digits < 4; ++i, ++digits) {
            char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
            value = value << 4 | static_cast<DWORD>(c <= '9' ? c - '0' : c - 'a' + 10);
        }
        if (digits == 0) break;
        words.push_back(static_cast<WORD>(value));
    }
    std::vector<DWORD> pairs;
    // Pairs words as language in the low half and code page in the high half, and drops an odd
    // last word. Example: "0409 04b0" gives 0x04B00409.
    for (std::size_t k = 0; k + 1 < words.size(); k += 2) pairs.push_back(DWORD(words[k]) | DWORD(words[k + 1]) << 16);
    return pairs;
}

// Folds only ASCII letters; other characters compare exactly.
char16_t Fold(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool SameIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

class Layout {
public:
    // Pads to a 4-byte boundary before each item and returns the item's offset. The header sits at
    // offset 0, so later offsets stay valid as long as bytes are only appended.
    DWORD Append(const void* data, std::size_t bytes) {
        while (bytes_.size() % 4) bytes_.push_back(0);
        DWORD offset = static_cast<DWORD>(bytes_.size());
        const auto* p = static_cast<const BYTE*>(data);
        bytes_.insert(bytes_.end(), p, p + bytes);
        return offset;
    }
    std::vector<BYTE>& bytes() { return bytes_; }

private:
    std::vector<BYTE> bytes_;
};

// A checked view of a block whose size only its header tells.
class BlockView {
public:
    // The header is copied with memcpy because the block need not be aligned. The caller's pointer
    // must have at least sizeof(BlockHeader) readable bytes, since that many are read before
    // anything is validated.
    explicit BlockView(const void* block) : base_(static_cast<const BYTE*>(block)) {
        if (!base_) return;
        std::memcpy(&header_, base_, sizeof header_);
        valid_ = header_.magic == kMagic && header_.total_size >= sizeof(BlockHeader) && header_.total_size <= kMaxBlockSize;
    }
    bool valid() const { return valid_; }
    const BlockHeader& header() const { return header_; }
    // Does no checking; every caller calls Contains for the range first.
    const BYTE* At(DWORD offset) const { return base_ + offset; }

    bool Contains(std::uint64_t offset, std::uint64_t bytes) const {
        return offset <= header_.total_size && bytes <= header_.total_size - offset;
    }

    // A UTF-16 string of the given length (with terminator) inside the block.
    bool WideString(DWORD offset, DWORD chars, std::u16string& out) const {
        // chars counts the terminator. The last unit must be NUL, and it is stripped, so an entry
        // that is not terminated inside its length fails.
        if (chars == 0 || !Contains(offset, std::uint64_t(chars) * 2)) return false;
        out.assign(chars, u'\0');
        std::memcpy(out.data(), base_ + offset, chars * 2u);
        if (out.back() != 0) return false;
        out.pop_back();
        return true;
    }

private:
    const BYTE* base_;
    BlockHeader header_{};
    bool valid_ = false;
};

// Empty segments are dropped, so "" and "\\" both mean the fixed information, and "A\\\\B" splits
// like "A\\B".
std::vector<std::u16string> SplitPath(std::u16string_view path) {
    std::vector<std::u16string> parts;
    std::u16string current;
    for (char16_t c : path) {
        if (c == u'\\') {
            if (!current.empty()) parts.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) parts.push_back(std::move(current));
    return parts;
}

std::u16string TableKey(DWORD translation) {
    char key[16];
    // Writes the language first and then the code page, each as 4 hex digits. Example: 0x04B00409
    // gives "040904b0".
    std::snprintf(key, sizeof key, "%04x%04x", translation & 0xFFFF, translation >> 16);
    return Utf8ToUtf16(key);
}

}  // namespace

std::optional<VersionText> ParseVersionText(std::string_view text) {
    // Stops at the first NUL, so bytes after a terminator in a section buffer are ignored.
    text = text.substr(0, text.find('\0'));
    VersionText result;
    result.fixed.dwSignature = VS_FFI_SIGNATURE;
    result.fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
    result.fixed.dwFileFlagsMask = VS_FFI_FILEFLAGSMASK;
    result.fixed.dwFileOS = VOS_UNKNOWN;
    bool first = true;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Strips a trailing CR so that CRLF text parses the same as LF text.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first) {
            // The first line must match exactly. Text with no lines at all also fails at the check
            // after the loop.
            if (line != kFirstLine) return std::nullopt;
            first = false;
            continue;
        }
        std::size_t equals = line.find('=');
        // Lines without '=' or with an empty name are skipped. A repeated name is kept each time,
        // and the query returns the first one.
        if (equals == 0 || equals == std::string_view::npos) continue;
        std::string_view name = line.substr(0, equals), value = line.substr(equals + 1);
        if (name == "Translation") {
            result.translations = ParseTranslations(value);
            continue;
        }
        if (name == "FileVersion") ParseFourPartVersion(value, result.fixed.dwFileVersionMS, result.fixed.dwFileVersionLS);
        if (name == "ProductVersion")
            ParseFourPartVersion(value, result.fixed.dwProductVersionMS, result.fixed.dwProductVersionLS);
        // FileVersion and ProductVersion fall through to here, so they can also be queried as
        // strings; Translation does not.
        result.strings.emplace_back(std::string(name), std::string(value));
    }
    if (first) return std::nullopt;
    return result;
}

std::vector<BYTE> LayOutVersionBlock(const VersionText& text) {
    Layout layout;
    BlockHeader header{};
    header.magic = kMagic;
    header.fixed = text.fixed;
    // Reserves space for the header; its real values are copied over it once every offset is
    // known.
    layout.Append(&header, sizeof header);
    header.translation_count = static_cast<DWORD>(text.translations.size());
    // With no translations this still returns an aligned offset, and the count of 0 tells readers
    // not to use it.
    header.translation_offset = layout.Append(text.translations.data(), text.translations.size() * sizeof(DWORD));

    std::vector<StringEntry> entries(text.strings.size());
    for (std::size_t i = 0; i < text.strings.size(); ++i) {
        const auto& [name, value] = text.strings[i];
        std::u16string wide_name = Utf8ToUtf16(name), wide_value = Utf8ToUtf16(value);
        // The narrow form is converted back from the wide form, so both encodings hold the same
        // text.
        std::string narrow_value = Utf16ToUtf8(wide_value);
        StringEntry& e = entries[i];
        e.name_chars = static_cast<DWORD>(wide_name.size() + 1);
        e.name_offset = layout.Append(wide_name.c_str(), e.name_chars * 2);
        e.wide_chars = static_cast<DWORD>(wide_value.size() + 1);
        e.wide_offset = layout.Append(wide_value.c_str(), e.wide_chars * 2);
        e.narrow_bytes = static_cast<DWORD>(narrow_value.size() + 1);
        e.narrow_offset = layout.Append(narrow_value.c_str(), e.narrow_bytes);
    }
    header.string_count = static_cast<DWORD>(entries.size());
    header.string_offset = layout.Append(entries.data(), entries.size() * sizeof(StringEntry));
    layout.Append(nullptr, 0);  // pads the end to 4 bytes
    auto& bytes = layout.bytes();
    // total_size includes the final padding.
    header.total_size = static_cast<DWORD>(bytes.size());
    std::memcpy(bytes.data(), &header, sizeof header);
    return std::move(bytes);
}

// On success, *value points into the caller's block and is not a copy, so it lives only as long as
// the block. *length is in UTF-16 units for wide strings, in bytes for narrow ones, and counts the
// terminator.
bool QueryVersionBlock(const void* block, std::u16string_view sub_block, bool wide, void** value, UINT* length) {
    BlockView view(block);
    if (!view.valid()) return false;
    const BlockHeader& header = view.header();
    const auto parts = SplitPath(sub_block);
    if (parts.empty()) {
        *value = const_cast<BYTE*>(view.At(offsetof(BlockHeader, fixed)));
        *length = sizeof(VS_FIXEDFILEINFO);
        return true;
    }
    if (parts.size() == 2 && SameIgnoringCase(parts[0], u"VarFileInfo") && SameIgnoringCase(parts[1], u"Translation")) {
        // A block with no translations has no answer for this path.
        if (header.translation_count == 0 ||
            !view.Contains(header.translation_offset, std::uint64_t(header.translation_count) * sizeof(DWORD)))
            return false;
        *value = const_cast<BYTE*>(view.At(header.translation_offset));
        *length = header.translation_count * sizeof(DWORD);
        return true;
    }
    if (parts.size() != 3 || !SameIgnoringCase(parts[0], u"StringFileInfo")) return false;
    // The strings belong to the first translation (US English Unicode when none is listed).
    DWORD translation = 0x04B00409;
    if (header.translation_count > 0) {
        if (!view.Contains(header.translation_offset, sizeof(DWORD))) return false;
        std::memcpy(&translation, view.At(header.translation_offset), sizeof translation);
    }
    // The table name must be the key of the first listed translation. With the default,
    // "\\StringFileInfo\\040904b0\\Name" matches and any other table name fails.
    if (!SameIgnoringCase(parts[1], TableKey(translation))) return false;
    if (!view.Contains(header.string_offset, std::uint64_t(header.string_count) * sizeof(StringEntry))) return false;
    for (DWORD i = 0; i < header.string_count; ++i) {
        StringEntry entry;
        std::memcpy(&entry, view.At(header.string_offset + i * DWORD(sizeof(StringEntry))), sizeof entry);
        std::u16string name;
        // An entry whose name is unreadable is skipped. A matched entry whose value is out of
        // bounds or has no terminator fails the whole query.
        if (!view.WideString(entry.name_offset, entry.name_chars, name) || !SameIgnoringCase(name, parts[2])) continue;
        if (wide) {
            std::u16string text;
            if (!view.WideString(entry.wide_offset, entry.wide_chars, text)) return false;
            *value = const_cast<BYTE*>(view.At(entry.wide_offset));
            *length = entry.wide_chars;
        } else {
            if (entry.narrow_bytes == 0 || !view.Contains(entry.narrow_offset, entry.narrow_bytes) ||
                *view.At(entry.narrow_offset + entry.narrow_bytes - 1) != 0)
                return false;
            *value = const_cast<BYTE*>(view.At(entry.narrow_offset));
            *length = entry.narrow_bytes;
        }
        return true;
    }
    return false;
}

}  // namespace platform::detail
