#include "airplay_reply.h"

#include <tinyxml2.h>

#include <charconv>
#include <cstring>

#include "service_time.h"

namespace dayview {
namespace {

// Outside input never makes more rows than a day of one-second items could hold, twice over.
constexpr std::size_t kMaxRows = 2 * 86400;

std::string_view LocalName(const char* name) {
    std::string_view n = name ? name : "";
    const auto colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

const tinyxml2::XMLElement* Child(const tinyxml2::XMLElement* parent, std::string_view name) {
    if (!parent) return nullptr;
    for (auto* e = parent->FirstChildElement(); e; e = e->NextSiblingElement())
        if (LocalName(e->Name()) == name) return e;
    return nullptr;
}

// Depth-first search for the first element of that local name (bounded by the document).
const tinyxml2::XMLElement* Find(const tinyxml2::XMLElement* from, std::string_view name, int depth = 0) {
    if (!from || depth > 16) return nullptr;
    if (LocalName(from->Name()) == name) return from;
    for (auto* e = from->FirstChildElement(); e; e = e->NextSiblingElement())
        if (auto* found = Find(e, name, depth + 1)) return found;
    return nullptr;
}

std::string Text(const tinyxml2::XMLElement* e) {
    const char* t = e ? e->GetText() : nullptr;
    return t ? t : "";
}

LONG Number(const char* text) {
    if (!text) return 0;
    while (*text == ' ') ++text;
    long long value = 0;
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, value);
    if (ec != std::errc() || value < INT32_MIN || value > INT32_MAX) return 0;
    return static_cast<LONG>(value);
}

}  // namespace

AirplayReply ParseAirplayReply(std::string_view xml) {
    AirplayReply reply;
    tinyxml2::XMLDocument doc(true, tinyxml2::COLLAPSE_WHITESPACE);
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        reply.error = "The service's reply is not XML.";
        return reply;
    }
    const auto* envelope = doc.RootElement();
    if (!envelope || LocalName(envelope->Name()) != "Envelope") {
        reply.error = "The service's reply is not a SOAP envelope.";
        return reply;
    }
    const auto* body = Child(envelope, "Body");
    if (!body) {
        reply.error = "The service's reply has no body.";
        return reply;
    }
    if (const auto* fault = Child(body, "Fault")) {
        // SOAP 1.2 Reason/Text, else SOAP 1.1 faultstring.
        std::string reason = Text(Child(Child(fault, "Reason"), "Text"));
        if (reason.empty()) reason = Text(Child(fault, "faultstring"));
        reply.error = reason.empty() ? "The service answered with a fault." : "The service answered: " + reason;
        return reply;
    }
    const auto* response = Child(body, "get_airplay_with_titles2Response");
    if (!response) {
        reply.error = "The service's reply is not an airplay list.";
        return reply;
    }
    reply.ok = true;
    const auto* result = Child(response, "get_airplay_with_titles2Result");
    const auto* dataSet = result ? Find(result, "NewDataSet") : nullptr;
    if (!dataSet) return reply;  // an empty result: no airplays that day
    for (auto* row = dataSet->FirstChildElement(); row; row = row->NextSiblingElement()) {
        if (reply.items.size() >= kMaxRows) break;
        DayItem item;
        bool startRead = false, endRead = false;
        for (auto* column = row->FirstChildElement(); column; column = column->NextSiblingElement()) {
            const std::string_view name = LocalName(column->Name());
            const char* text = column->GetText();
            if (name == "start_time" || name == "end_time") {
                const auto when = ParseServiceTime(text ? text : "");
                if (!when) continue;
                (name == "start_time" ? item.start : item.end) = *when;
                (name == "start_time" ? startRead : endRead) = true;
            } else if (name == "sonitrak_id") {
                item.stid = Number(text);
            } else if (name == "segment_type_id") {
                item.segmentType = Number(text);
            } else if (name == "title_id") {
                item.titleId = Number(text);
            }
        }
        if (startRead && endRead) reply.items.push_back(item);
    }
    return reply;
}

}  // namespace dayview
