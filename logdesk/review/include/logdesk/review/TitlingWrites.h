#pragma once
// The title writes of a review, made on the back end for whoever reviews now and carrying the
// item's airplays as the window holds them: the item's audio track map and DR flag, its reviewed
// state (in both forms), its new type and title (a review's and the day view's), a new airplay
// over a gap with its fingerprint, the removal of airplays, and the productivity records (with and
// without reviewed states). Titling's runs, the day view's titling, a row's
// review, the review list, the review session and the airplay list (through the window) make them.
#include <vector>

#include "logdesk/backend/TitleWrites.h"
#include "logdesk/model/Records.h"
#include "oledatetime.h"

class CWnd;

namespace logdesk {

// What the writes need of the window: who reviews, the item's airplays and the owner of the
// failure boxes.
class TitlingWritesHost {
public:
    virtual ~TitlingWritesHost() = default;
    // The owner of the boxes the writes show.
    virtual CWnd* Window() = 0;
    virtual AirplayRow& CurrentAirplay() = 0;
    virtual AirplayRow& SavedAirplay() = 0;
    // Who writes a review now: the reviewer and the verify-the-verifier review running (false and
    // 0 outside one).
    virtual backend::Reviewer ReviewWriter() const = 0;
};

class TitlingWrites {
public:
    explicit TitlingWrites(TitlingWritesHost& host) : m_host(host) {}
    TitlingWrites(const TitlingWrites&) = delete;
    TitlingWrites& operator=(const TitlingWrites&) = delete;

    // A failed call of these two throws std::runtime_error (passed on).
    int FetchAudioTrackMapId(int stid);
    void SendAudioTrackMapId(int stid, int trackMap);
    // The DR flag with its productivity record; a failure shows in a box over the window.
    void SetIsDR(int stid, int isDR);
    // The reviewed state; the items whose state changed with it come back in `triples`. A failure
    // throws std::runtime_error (passed on).
    void SendSetReviewed3(int stid, int reviewed, bool productivity, std::vector<StatusTriple>& triples, DATE start,
                          DATE end);
    // The form whose answer is one number, the service's result. A failure throws
    // std::runtime_error (passed on).
    int SendSetReviewed4(int stid, bool productivity, DATE start, DATE end);
    // Removes the airplays; false when that failed, shown in a box over the window.
    bool RemoveAirplays(const std::vector<AirplayRow>& airplays);
    // The saved airplay's item becomes the new type and title; answers the runtime's code (0 when
    // the call went through), which its caller words.
    [[nodiscard]] int SendChangeSTIDTypeTitle(SegmentType newSegmentType, int newTitleId, int newFormatId,
                                              int changedStid, bool titleInfoChanged, DATE start, DATE end);
    // The day view's writes. The item becomes the title under the type; false when that failed,
    // shown in a box over the window.
    bool RetitleItem(int stid, int titleId, SegmentType segmentType);
    // A new airplay over a gap: its item's identifier. A failure throws std::runtime_error (passed on).
    int InsertAirplay(int stationId, SegmentType segmentType, int titleId, const COleDateTime& start,
                      const COleDateTime& end);
    // The new airplay's fingerprint; 0 when that failed, shown in a box over the window.
    int AddFingerprint(int stationId, int stid, int titleId, SegmentType segmentType, int sourceId,
                       const COleDateTime& start, const COleDateTime& end);
    // A failure of these two shows in the program's error box; the first is the form without
    // reviewed states.
    void InsertProductivityItem4(const ProductivityRecord& record);
    void InsertProductivityItem5(const ProductivityRecord& record);

private:
    TitlingWritesHost& m_host;
};

}  // namespace logdesk
