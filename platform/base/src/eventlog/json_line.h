#pragma once
// The JSON of one event-log line: writing escapes any text correctly, reading accepts the
// subset the writer produces plus anything valid JSON a person may have typed into the file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::detail {

// Appends text as a JSON string literal. Invalid UTF-8 becomes U+FFFD; control characters are
// escaped, so a record never spans lines.
void AppendJsonString(std::string& out, std::string_view text);

struct JsonMember;

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<JsonValue> items;
    // A named type rather than a pair: every standard library accepts a vector of a type that
    // is still incomplete here, while a pair of one is not.
    std::vector<JsonMember> members;

    const JsonValue* Member(std::string_view name) const;
};

struct JsonMember {
    std::string first;  // the name
    JsonValue second;
};

// Parses one complete JSON value; nothing but blanks may follow it.
std::optional<JsonValue> ParseJson(std::string_view text);

}  // namespace platform::detail
