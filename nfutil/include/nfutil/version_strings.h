#pragma once
// Named strings from a file's embedded version information, and four-part version ranges.

#include <optional>
#include <string>

#include "wintypes.h"

namespace nfutil {

enum VersionField {
    CompanyName = 0,
    FileDescription = 1,
    FileVersion = 2,
    InternalName = 3,
    LegalCopyright = 4,
    OriginalFilename = 5,
    ProductName = 6,
    ProductVersion = 7,
    Comments = 8,
    LegalTrademarks = 9,
    PrivateBuild = 10,
    SpecialBuild = 11,
};

class FileVersionInfo {
public:
    // Without a path, the running program's own file. A path of 260 characters or more is cut
    // to 259 rather than overrunning the field.
    FileVersionInfo();
    explicit FileVersionInfo(const char16_t* path);

    // False when the file has no readable version information. A string the information lacks
    // leaves text unchanged and still answers true. Text is any string type assignable from
    // const char16_t*.
    template <class Text>
    bool GetString(VersionField field, Text& text) const {
        std::optional<std::u16string> value;
        if (!ReadString(field, value)) return false;
        if (value) text = value->c_str();
        return true;
    }

    const char16_t* Path() const { return path_; }

private:
    bool ReadString(VersionField field, std::optional<std::u16string>& value) const;

    char16_t path_[MAX_PATH] = {};
};

// True when minimum <= version <= maximum, each "a.b.c.d" (separators ".", "," and blank; parts
// that are missing count as 0; numbers are compared, not text).
bool IsVersionInRange(const char16_t* version, const char16_t* minimum, const char16_t* maximum);

}  // namespace nfutil
