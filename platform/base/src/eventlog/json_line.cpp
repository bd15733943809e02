#include "json_line.h"

#include <nlohmann/json.hpp>

#include "utf.h"

namespace platform::detail {
namespace {

// Built in member order, which the stored lines keep.
using WrittenJson = nlohmann::ordered_json;

// Round trip through UTF-16 replaces every invalid sequence with U+FFFD, as everywhere else in
// the platform, before the library sees the text.
std::string Clean(std::string_view text) { return Utf16ToUtf8(Utf8ToUtf16(text)); }

std::string HexBytes(const std::vector<BYTE>& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (BYTE b : bytes) {
        text.push_back(kHex[b >> 4]);
        text.push_back(kHex[b & 0xF]);
    }
    return text;
}

int Nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::vector<BYTE>> BytesFromHex(const std::string& hex) {
    if (hex.size() % 2) return std::nullopt;
    std::vector<BYTE> bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = Nibble(hex[i]), low = Nibble(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<BYTE>(high << 4 | low));
    }
    return bytes;
}

// The library leaves DEL as it is; stored lines have always had it escaped. In UTF-8 its byte
// stands for nothing else, so each one is the character itself.
std::string EscapeDelete(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\x7f')
            out += "\\u007f";
        else
            out.push_back(c);
    }
    return out;
}

}  // namespace

std::string RecordLine(const EventLogRecord& record) {
    WrittenJson strings = WrittenJson::array();
    for (const std::string& text : record.strings) strings.push_back(Clean(text));
    WrittenJson line = WrittenJson::object();
    line["time"] = Clean(record.time);
    line["type"] = record.type;
    line["source"] = Clean(record.source);
    line["category"] = record.category;
    line["eventId"] = record.eventId;
    line["computer"] = Clean(record.computer);
    line["strings"] = std::move(strings);
    line["data"] = HexBytes(record.data);
    // The texts are valid UTF-8 by now; replacing rather than throwing keeps it so regardless.
    return EscapeDelete(line.dump(-1, ' ', false, WrittenJson::error_handler_t::replace)) + "\n";
}

std::optional<EventLogRecord> ParseRecordLine(std::string_view line) {
    // Without exceptions: a line that is not JSON comes back as a discarded value.
    const nlohmann::json json = nlohmann::json::parse(line, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    auto text = [&](const char* name, std::string& out) {
        const auto member = json.find(name);
        if (member == json.end() || !member->is_string()) return false;
        out = member->get_ref<const std::string&>();
        return true;
    };
    auto number = [&](const char* name, double limit, double& out) {
        const auto member = json.find(name);
        if (member == json.end() || !member->is_number()) return false;
        out = member->get<double>();
        return out >= 0 && out <= limit;
    };
    EventLogRecord record;
    double type = 0, category = 0, eventId = 0;
    std::string hex;
    if (!text("time", record.time) || !text("source", record.source) || !text("computer", record.computer) ||
        !text("data", hex) || !number("type", 0xFFFF, type) || !number("category", 0xFFFF, category) ||
        !number("eventId", 0xFFFFFFFFu, eventId))
        return std::nullopt;
    record.type = static_cast<WORD>(type);
    record.category = static_cast<WORD>(category);
    record.eventId = static_cast<DWORD>(eventId);
    const auto strings = json.find("strings");
    if (strings == json.end() || !strings->is_array()) return std::nullopt;
    for (const auto& item : *strings) {
        if (!item.is_string()) return std::nullopt;
        record.strings.push_back(item.get_ref<const std::string&>());
    }
    auto data = BytesFromHex(hex);
    if (!data) return std::nullopt;
    record.data = std::move(*data);
    return record;
}

}  // namespace platform::detail
