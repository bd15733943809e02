#pragma once
// A four-part version read from text such as "6.1.0.0" or "6, 1, 0, 0".

#include <array>
#include <string>
#include <string_view>

namespace logdesk {

class VersionNumber {
public:
    VersionNumber() = default;

    // 0.0.0.0 with an empty text.
    void Clear();
    // Reads four numbers separated by "," or "." (runs of separators count as one, leading
    // ones are skipped, tokens after the fourth are not looked at); each converts as OLE
    // Automation converts text to a 32-bit integer. On failure the value is cleared and the
    // result is false; nothing is thrown.
    bool Parse(std::u16string_view text);
    const std::u16string& GetText() const { return text_; }

    // Compare the four parts; the texts play no part.
    bool operator==(const VersionNumber& other) const { return parts_ == other.parts_; }
    bool operator<(const VersionNumber& other) const { return parts_ < other.parts_; }
    bool operator>(const VersionNumber& other) const { return parts_ > other.parts_; }

    const std::array<int, 4>& Parts() const { return parts_; }

private:
    std::array<int, 4> parts_{};
    std::u16string text_;
};

}  // namespace logdesk
