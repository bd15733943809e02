#pragma once
// The two pick-list plug-ins switched together: titling and changing on or off in both, with
// titling held back until the hear point of the current item when the station's setting asks
// for it. Each step touches only the plug-ins that are present.
#include "logdesk/review/PickList.h"

namespace logdesk {

class PickListPair {
public:
    void Attach(const PickList& music, const PickList& spot, bool gated, bool dayViewRight);
    // An item became the one to title.
    void SetMode(bool unlocked, bool restrictChange);
    // Day-view event 6: playback passed the end asked for.
    void OnHearPointReached();
    // While the reviewer moves an item's start or end, and the undo of that.
    void SuspendTitling();
    void ResumeTitling();
    void Release();

    const PickList& Music() const { return music_; }
    const PickList& Spot() const { return spot_; }
    bool Gated() const { return gated_; }
    bool Heard() const { return heard_; }
    bool Suspended() const { return suspended_; }
    bool Unlocked() const { return unlocked_; }

private:
    void PutTitling(bool enabled);
    void PutChange(bool enabled);

    PickList music_;
    PickList spot_;
    bool gated_ = false;
    bool heard_ = false;
    bool heardWhileSuspended_ = false;
    bool suspended_ = false;
    bool unlocked_ = false;
    bool dayViewRight_ = false;
    bool restrictChange_ = false;
};

}  // namespace logdesk
