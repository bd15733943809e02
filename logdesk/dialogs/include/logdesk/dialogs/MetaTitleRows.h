#pragma once
// The rows of the meta-title dialog: read from the service's data set, compared for the column
// sorts, and the text each column shows.

#include <optional>
#include <string>

#include "logdesk/model/Records.h"
#include "logdesk/service/DataSetReader.h"

namespace logdesk {

// One item of a meta title; an absent text column stays empty (std::nullopt).
struct MetaTitleRow {
    int meta_title_id = 0;
    int review_state = 0;
    int hits = 0;
    int sonitrak_id = 0;
    std::optional<std::u16string> station;
    std::optional<std::u16string> reported_format;
    std::optional<std::u16string> source_type;
    int segment_type_id = 0;
    std::optional<std::u16string> segment_type;
    int title_id = 0;
    std::optional<std::u16string> artistAccount;
    std::optional<std::u16string> titleParent;
    std::optional<std::u16string> className;
    std::optional<std::u16string> titler;
    std::optional<std::u16string> verifier;
    COleDateTime creation_date;
    int fpSeconds = 0;
    int minAirplaySeconds = 0;
    int maxAirplaySeconds = 0;
    int audioAvailable = 0;
    bool hidden = false;
    std::optional<std::u16string> alternate_format;
    int title_ancestor = 0;
    int IsDR = 0;
};

inline constexpr int kMetaTitleColumnCount = 21;

MetaTitleRow ReadMetaTitleRow(const service::DataSetRow& columns);

// Negative, 0 or positive as a sorts before, with or after b by the list column: integers by
// value, texts by character code (an absent text first, a text before any longer text it
// starts), creation dates as full dates.
int CompareMetaTitleRows(const MetaTitleRow& a, const MetaTitleRow& b, int column);

// The text of a list column (column 0 shows an image, no text).
std::u16string MetaTitleColumnText(const MetaTitleRow& row, int column);

}  // namespace logdesk
