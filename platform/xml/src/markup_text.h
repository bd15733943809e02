#pragma once
// The character level of the parser: names, references, line ends and the characters XML
// allows. Text comes back as a view of the input when it needs no change, so the common case
// copies nothing here.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::xml {

namespace chars {
inline constexpr std::uint8_t kBlank = 1;       // space, tab, line feed, carriage return
inline constexpr std::uint8_t kNameStart = 2;   // may start a name
inline constexpr std::uint8_t kName = 4;        // may continue a name
inline constexpr std::uint8_t kTextStop = 8;    // ends plain text: '<', '&', ']', CR, a control character
inline constexpr std::uint8_t kValueStop = 16;  // ends a plain attribute value: quotes, '<', '&', blanks but space, controls
inline constexpr std::uint8_t kForbidden = 32;  // a control character XML does not allow

struct Table {
    std::uint8_t classes[256];
};
extern const Table kTable;

inline std::uint8_t Of(char c) { return kTable.classes[static_cast<unsigned char>(c)]; }
}  // namespace chars

inline bool IsBlank(char c) { return chars::Of(c) & chars::kBlank; }
inline bool IsNameStart(char c) { return chars::Of(c) & chars::kNameStart; }
inline bool IsNameChar(char c) { return chars::Of(c) & chars::kName; }

// The first occurrence of what in [begin, end), or nullptr.
const char* Find(const char* begin, const char* end, std::string_view what);

// Text up to the next '<' (or the end): references expanded, line ends normalized. `stop` is
// where it ended; blank says whether it is white space only. On an error `problem` says what
// is wrong and `stop` points at it.
std::string_view DecodeText(const char* begin, const char* end, std::string& scratch, bool& blank, const char*& stop,
                            std::string& problem);

// An attribute value after its opening quote, appended to out with references expanded and
// white space normalized. Returns its closing quote, or nullptr (problem empty: not closed).
const char* DecodeAttributeValue(const char* begin, const char* end, char quote, std::string& out,
                                 std::string& problem);

// Comment, CDATA and processing instruction content: line ends normalized, characters checked.
std::string_view DecodeCharacters(const char* begin, const char* end, std::string& scratch, std::string& problem);

// Where a place in the text is, counting from 1 (columns and characters count characters).
struct TextPosition {
    long line;
    long column;
    long character;
};
TextPosition PositionOf(const char* begin, const char* where);

}  // namespace platform::xml
