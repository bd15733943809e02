#pragma once
// The meta-title dialog's calls: the items of a meta title, and untitling or retitling an item
// with the items titled from it.
#include <optional>
#include <string>
#include <vector>

#include "logdesk/model/Records.h"
#include "logdesk/service/DataSetReader.h"

namespace logdesk::backend {

// One item of a meta title; an absent text column stays empty (std::nullopt).
struct MetaTitleRow {
    int meta_title_id = 0;
    int review_state = 0;
    int hits = 0;
    int sonitrak_id = 0;
    std::optional<std::u16string> station;
    std::optional<std::u16string> reported_format;
    std::optional<std::u16string> source_type;
    SegmentType segment_type_id = kSegmentNone;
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

MetaTitleRow ReadMetaTitleRow(const service::DataSetRow& columns);

// The items of the meta title, with the verifier's columns when asked. A failure throws as
// CallOrThrow does.
std::vector<MetaTitleRow> GetSonitrakIDsForMetaTitle(int metaTitleId, bool verifier);

// Untitles the item and the items titled from it. A failure throws as CallOrThrow does.
void UntitleSonitrakIDAndDescendants2(int stid, int userId);

// The item and the items titled from it become the new type and title; the work's start and end
// and the audio played (the current record) go with it. A failure throws ShownCallError.
void RetitleSonitrakIDAndDescendants(int stid, SegmentType newSegmentType, int newTitleId, const COleDateTime& started,
                                     const COleDateTime& ended, const AirplayRow& audio, int userId);

}  // namespace logdesk::backend
