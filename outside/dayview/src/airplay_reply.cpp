/*
 * Reads an airplay reply into DayItems. ReadDataSetReply checks the envelope and locates the data
 * set; each child row then contributes its start and end times and three number columns. Rows keep
 * their order and are capped in count. A row lacking a readable start or end is dropped.
 */
#include "airplay_reply.h"

#include <tinyxml2.h>

#include "service_reply.h"
#include "service_time.h"

namespace dayview {
namespace {

// Outside input never makes more rows than a day of one-second items could hold, twice over.
constexpr std::size_t kMaxRows = 2 * 86400;

}  // namespace

AirplayReply ParseAirplayReply(std::string_view xml) {
    AirplayReply reply;
    // Whitespace is collapsed so that padded values still reach the parsers.
    tinyxml2::XMLDocument doc(true, tinyxml2::COLLAPSE_WHITESPACE);
    const DataSetReply read = ReadDataSetReply(doc, xml, "get_airplay_with_titles2", "an airplay list");
    reply.ok = read.ok;
    reply.error = read.error;
    const tinyxml2::XMLElement* dataSet = read.dataSet;
    if (!dataSet) return reply;  // a wrong reply, or an empty result: no airplays that day
    for (auto* row = dataSet->FirstChildElement(); row; row = row->NextSiblingElement()) {
        // Rows past the cap are ignored, which bounds memory for any input.
        if (reply.items.size() >= kMaxRows) break;
        DayItem item;
        bool startRead = false, endRead = false;
        for (auto* column = row->FirstChildElement(); column; column = column->NextSiblingElement()) {
            // Columns are matched on the name LocalName returns, so namespace prefixes do not
            // matter.
            const std::string_view name = LocalName(column->Name());
            const char* text = column->GetText();
            if (name == "start_time" || name == "end_time") {
                // A column with no text is parsed as an empty string. When parsing fails, its flag
                // stays unset and the row is dropped.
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
        // Both times must have been read for the row to count.
        if (startRead && endRead) reply.items.push_back(item);
    }
    return reply;
}

}  // namespace dayview
