#pragma once
// The airplay list's calls: who titled and verified an item, how many airplays a title has, the
// airplays of an item or of a title, and the move of airplays to a new item of another title.
#include <string>
#include <vector>

#include "logdesk/backend/RowProgress.h"
#include "logdesk/model/Records.h"
#include "logdesk/service/DataSetReader.h"

namespace logdesk::backend {

// One airplay or imported fingerprint (station 0) of the list.
struct AirPlayListRow {
    AirplayRow airplay;
    std::u16string stationName;
    bool audioExists = false;
    COleDateTime creationDate{0.0};
    bool checked = false;

    bool IsImport() const { return airplay.station_id == 0; }
};

// One data-set row; creation_date only in title mode. A missing column leaves the default.
AirPlayListRow ReadAirPlayListRow(const service::DataSetRow& columns, bool titleMode);

// A failure of these four throws as CallOrThrow does.
// The names of the item's titler and verifier; a name the answer lacks is left as it was.
void GetTitlerVerifierForSonitrakID(int stid, std::u16string& titler, std::u16string& verifier);

// A title's airplays with and without audio and its imports; all 0 when the answer has no row.
struct AirplayCounts {
    int withAudio = 0;
    int noAudio = 0;
    int imports = 0;
};
AirplayCounts GetCountAirplaysForTitle(int titleId, SegmentType segmentType);

// The rows of the list, read one by one with `progress` counting them.
std::vector<AirPlayListRow> GetAllAirplaysForSonitrakId(int stid, RowProgress& progress);
// Imports included.
std::vector<AirPlayListRow> GetAllAirplaysForTitle(int titleId, SegmentType segmentType, bool onlyWithAudio,
                                                   RowProgress& progress);

// A failure of these two throws ShownCallError.
// A new item of the title for the airplays moved off `oldStid`; its identifier (below 1: none).
int CreateNewSTIDForRetitles(SegmentType segmentType, int newTitleId, int oldStid, int userId);
// Moves one airplay of `airplay.sonitrak_id` to `newStid`.
void ChangeAirplaySTID(const AirplayRow& airplay, int newStid, int userId);

}  // namespace logdesk::backend
