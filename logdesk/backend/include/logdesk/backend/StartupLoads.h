#pragma once
// What the workstation reads from the service at start: the log-in's standing, the versions the
// database accepts, the user's rights and the reference data (stations, formats, markets, media
// sets, audio retention).
#include <map>
#include <vector>

#include "logdesk/model/Records.h"
#include "logdesk/model/StationRecord.h"
#include "logdesk/session/VersionNumber.h"

namespace logdesk::backend {

// The service's answer on the session's log-in: above 0 when the user may work, -1 for a
// disabled account, otherwise not authorized. A failed call throws ShownCallError with the
// runtime's fault lines.
int Verify();

// The program versions the database accepts; both clear when the answer has no row.
struct VersionRange {
    VersionNumber minimum;
    VersionNumber maximum;
};
VersionRange GetApplicationVersion();

// The session user's identity and rights; a failed call or an answer without a row throws
// ShownCallError.
UserRights GetUserInfo();

std::vector<StationRecord> GetAllStationsWithMarkets3();

// The filter lists: formats and markets begin with an entry standing for all; the media set of
// id -1 stands for all.
std::vector<ChoiceEntry> GetAllFormats2();
std::vector<ChoiceEntry> GetAllMarkets();
std::vector<ChoiceEntry> GetMediaSets();

// The hours of audio each station keeps, by station id.
std::map<int, int> GetAudioRetentionForStations();

}  // namespace logdesk::backend
