#pragma once
// The back-end steps of a split, beside titling's other writes: the current item's moved times
// committed (the related items cross-checked anew where the station asks for it, its fingerprints
// cleared, the split made by the method the parameters name, the new rows fingerprinted), and the
// productivity record of a split whose title stays. The window asks whether to split and shows
// the moved times; these make the writes.
#include <vector>

#include "logdesk/model/Records.h"
#include "logdesk/review/TitlingWrites.h"
#include "logdesk/session/AdminParameters.h"

namespace logdesk {

// What a split needs of the window besides what titling's writes need: its parameters (none
// before they are read).
class SplitWritesHost : public TitlingWritesHost {
public:
    virtual const AdminParameterSet* Parameters() const = 0;
};

class SplitWrites {
public:
    explicit SplitWrites(SplitWritesHost& host) : m_host(host) {}
    SplitWrites(const SplitWrites&) = delete;
    SplitWrites& operator=(const SplitWrites&) = delete;

    // Commits the current record's moved times: false when they did not move; throws when they
    // moved and the split was not made, which ends the titling that asked for it. The current
    // record takes the item the split gave it.
    bool CommitMovedSplit(std::vector<int>& removedStids);
    // Commits moved times while the item keeps its type and title, and records the work on it;
    // answers the item's identifier (the split's when it gave a new one).
    int ApplyPendingSplit(SegmentType segmentType, int titleId, bool changed, std::vector<int>& removedStids,
                          const COleDateTime& startTime, const COleDateTime& endTime);

private:
    bool CommitSplit(AirplayRow& current, const AirplayRow& saved, std::vector<int>& removedStids);
    void ReCrossCheckRelated(int stid, std::vector<int>& stids);
    void ClearFingerprints(int stid);
    void AddSplitFingerprints(const AirplayRow& current, const std::vector<AirplayRow>& rows);

    SplitWritesHost& m_host;
    TitlingWrites m_writes{m_host};
};

}  // namespace logdesk
