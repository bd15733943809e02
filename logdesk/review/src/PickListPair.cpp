/*
 * Holds a music pick list and a spot pick list and sets their titling and change flags together.
 * Attach must come first: it stores both lists and turns titling on. When gated and not unlocked,
 * titling stays off until a hear point is reached and is turned off while suspended. SetMode
 * resets the heard and suspended state for a new pass.
 */
#include "logdesk/review/PickListPair.h"

namespace logdesk {

void PickListPair::Attach(const PickList& music, const PickList& spot, bool gated, bool dayViewRight) {
    music_ = music;
    spot_ = spot;
    gated_ = gated;
    dayViewRight_ = dayViewRight;
    PutTitling(true);
}

void PickListPair::SetMode(bool unlocked, bool restrictChange) {
    unlocked_ = unlocked;
    restrictChange_ = restrictChange;
    heard_ = heardWhileSuspended_ = suspended_ = false;
    // Change is allowed unless it is restricted, and the day-view right lifts the restriction.
    PutChange(!restrictChange || dayViewRight_);
    if (gated_) PutTitling(unlocked);
}

void PickListPair::OnHearPointReached() {
    if (suspended_)
        heardWhileSuspended_ = true;
    else
        heard_ = true;
    // Titling is enabled as soon as a hear point is reached, even while suspended.
    if (gated_ && !unlocked_) PutTitling(true);
}

void PickListPair::SuspendTitling() {
    suspended_ = true;
    if (gated_ && !unlocked_) PutTitling(false);
}

void PickListPair::ResumeTitling() {
    if (!suspended_) return;
    suspended_ = false;
    // Only a hear point reached outside suspension re-enables titling on resume.
    if (gated_ && !unlocked_) PutTitling(heard_);
}

void PickListPair::Release() {
    music_.Reset();
    spot_.Reset();
}

void PickListPair::PutTitling(bool enabled) {
    // Each list is set only if it holds an instance, so an unset or released side is passed over.
    if (music_) music_.PutEnableTitling(enabled);
    if (spot_) spot_.PutEnableTitling(enabled);
}

void PickListPair::PutChange(bool enabled) {
    if (music_) music_.PutEnableChange(enabled);
    if (spot_) spot_.PutEnableChange(enabled);
}

}  // namespace logdesk
