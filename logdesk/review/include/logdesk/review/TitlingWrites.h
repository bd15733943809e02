#pragma once
// The writes a titling ends in, made on the back end for whoever reviews now and carrying the
// item's airplays as the window holds them: the item's audio track map and DR flag, its reviewed
// state, its new type and title, and the productivity record of a run that changed nothing.
#include <vector>

#include "logdesk/model/Records.h"

namespace logdesk {

class TitlingHost;

class TitlingWrites {
public:
    // The host gives who reviews, the item's airplays and the owner of the failure boxes.
    explicit TitlingWrites(TitlingHost& host) : m_host(host) {}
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
    // The form whose answer is the service's result. A failure throws std::runtime_error.
    int SendSetReviewed4(int stid, bool productivity, DATE start, DATE end);
    // The saved airplay's item becomes the new type and title; answers the runtime's code (0 when
    // the call went through), which its caller words.
    [[nodiscard]] int SendChangeSTIDTypeTitle(SegmentType newSegmentType, int newTitleId, int newFormatId,
                                              int changedStid, bool titleInfoChanged, DATE start, DATE end);
    // A failure shows in the program's error box.
    void InsertProductivityItem5(const ProductivityRecord& record);

private:
    TitlingHost& m_host;
};

}  // namespace logdesk
