#pragma once
// One pick-list run over an item and what it changed: the records the pick-list and review-list
// links pass between the dialogs and the window.

#include <string>
#include <vector>

#include "logdesk/model/Records.h"
#include "oledatetime.h"
#include "picklist/picklist.h"

namespace logdesk {

using FieldTexts = std::vector<std::u16string>;

// One pick-list run over an item: what the caller gives, and what the dialog and the writes
// after it give back (the caller sets the outs' starting values).
struct PickListRun {
    int titleId = 0;
    int stid = 0;
    bool playFirst = false;
    bool junkListMode = false;
    FieldTexts oldValues;
    // In and out: the item's reviewed state.
    int reviewedState = 0;
    // Out: how the dialog ended, when the work on it started and ended, the title it chose.
    int action = PickListOtherEnd;
    COleDateTime startTime;
    COleDateTime endTime;
    int newTitleId = 0;
    bool titleInfoChanged = false;
    FieldTexts newValues;
    // Out: the items whose reviewed state changed, and those a split took away.
    std::vector<StatusTriple> triples;
    std::vector<int> removedStids;
};

// Whether a review row leaves the list after a pick-list run returned action (the codes of the
// pick-list plug-in): an item that is now something else, or was split, is no longer what the
// list was reviewing.
inline bool PickListRowLeaves(int action, bool junkListMode, bool sameStid, bool titleChanged) {
    switch (action) {
    case PickListJunk: return junkListMode ? !sameStid : true;
    case PickListSpotNoTitle:
    case PickListMusicNoTitle: return true;
    case PickListSpotPartlyTitled:
    case PickListMusicPartlyTitled: return junkListMode || !sameStid;
    case PickListSpotTitled:
    case PickListMusicTitled: return junkListMode || !sameStid || titleChanged;
    default: return false;
    }
}

}  // namespace logdesk
