/*
 * Reads a SOAP reply to one of the service's operations and locates its data set. The checks run
 * in order: well-formed XML, an Envelope root, a Body child, then either a Fault or the
 * operation's Response. Elements are matched by local name, so any namespace prefix is accepted.
 * The returned element points into the caller's document and is valid only while that document
 * lives.
 */
#include "service_reply.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace dayview {
namespace {

const tinyxml2::XMLElement* Child(const tinyxml2::XMLElement* parent, std::string_view name) {
    // Searches direct children only, returning the first whose local name matches.
    if (!parent) return nullptr;
    for (auto* e = parent->FirstChildElement(); e; e = e->NextSiblingElement())
        if (LocalName(e->Name()) == name) return e;
    return nullptr;
}

// Depth-first search for the first element of that local name (bounded by the document).
const tinyxml2::XMLElement* Find(const tinyxml2::XMLElement* from, std::string_view name, int depth = 0) {
    // Nesting deeper than 16 levels below the start is not searched.
    if (!from || depth > 16) return nullptr;
    if (LocalName(from->Name()) == name) return from;
    for (auto* e = from->FirstChildElement(); e; e = e->NextSiblingElement())
        if (auto* found = Find(e, name, depth + 1)) return found;
    return nullptr;
}

std::string Text(const tinyxml2::XMLElement* e) {
    const char* t = e ? e->GetText() : nullptr;
    // Null elements and empty elements both give an empty string.
    return t ? t : "";
}

}  // namespace

std::string_view LocalName(const char* name) {
    std::string_view n = name ? name : "";
    // Only the first colon counts: "soap:Body" gives "Body".
    const auto colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

LONG Number(const char* text) {
    if (!text) return 0;
    while (*text == ' ') ++text;
    long long value = 0;
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, value);
    // Values outside 32 bits give 0 rather than wrapping.
    if (ec != std::errc() || value < INT32_MIN || value > INT32_MAX) return 0;
    return static_cast<LONG>(value);
}

DataSetReply ReadDataSetReply(tinyxml2::XMLDocument& document, std::string_view xml, std::string_view operation,
                              std::string_view what) {
    DataSetReply reply;
    // Parses with an explicit length, so xml need not end with a null character.
    if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        reply.error = "The service's reply is not XML.";
        return reply;
    }
    const auto* envelope = document.RootElement();
    if (!envelope || LocalName(envelope->Name()) != "Envelope") {
        reply.error = "The service's reply is not a SOAP envelope.";
        return reply;
    }
    const auto* body = Child(envelope, "Body");
    if (!body) {
        reply.error = "The service's reply has no body.";
        return reply;
    }
    // A fault is reported even if a response is present as well.
    if (const auto* fault = Child(body, "Fault")) {
        // SOAP 1.2 Reason/Text, else SOAP 1.1 faultstring.
        std::string reason = Text(Child(Child(fault, "Reason"), "Text"));
        if (reason.empty()) reason = Text(Child(fault, "faultstring"));
        reply.error = reason.empty() ? "The service answered with a fault." : "The service answered: " + reason;
        return reply;
    }
    const std::string name(operation);
    // The response element's name is built from the operation's name plus "Response".
    const auto* response = Child(body, name + "Response");
    if (!response) {
        reply.error = "The service's reply is not " + std::string(what) + ".";
        return reply;
    }
    // A response without a result, or a result without NewDataSet, still counts as a successful
    // answer with a null data set.
    reply.ok = true;
    const auto* result = Child(response, name + "Result");
    reply.dataSet = result ? Find(result, "NewDataSet") : nullptr;
    return reply;
}

}  // namespace dayview
