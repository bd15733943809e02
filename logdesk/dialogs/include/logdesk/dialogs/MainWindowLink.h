#pragma once
// What the airplay list and the meta-title dialog use of the main window: its day-view playback,
// the logged-in user, the current and saved airplay records, the wait box, the titling and review
// operations and the two pick-list plug-ins. The main window implements it; tests record.

#include <string>
#include <vector>

#include "logdesk/model/Records.h"
#include "logdesk/session/AdminParameters.h"
#include "oledatetime.h"
#include "picklist/picklist.h"

class CWnd;
struct ISonitrakPickList;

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

class MainWindowLink {
public:
    virtual ~MainWindowLink() = default;

    // The window itself: owner of the dialogs, raised when a busy dialog is clicked.
    virtual CWnd* Window() = 0;

    // Day-view playback.
    virtual void StopPlayback() = 0;
    virtual void PausePlayback() = 0;
    virtual void ResumePlayback() = 0;

    // The logged-in user.
    virtual const UserRights& Rights() const = 0;
    virtual int UserId() const { return Rights().user_id; }

    // The record being worked on and the copy taken when it was loaded.
    virtual AirplayRow& CurrentAirplay() = 0;
    virtual AirplayRow& SavedAirplay() = 0;

    // A WindowView: the day view, the review list or the cleanup panel.
    virtual int ViewMode() const = 0;
    virtual bool FindStationByID(int id, StationRecord& station) const = 0;
    virtual const AdminParameterSet* Parameters() const = 0;

    // The wait box.
    virtual void ShowWaitBox(bool show) = 0;
    virtual void SetProgressRange(int count) = 0;
    virtual void ResetProgress() = 0;
    virtual void StepProgress() = 0;

    // Titling of one item in the day view; action is filled when given.
    virtual bool DoDayViewPickList(int stid, int stationId, const COleDateTime& start, const COleDateTime& end,
                                   bool dayViewFlag, int* action, std::vector<int>& removedStids) = 0;
    // The imported-item record of an item; false when it is no import.
    virtual bool GetImportInfo(int stid, ImportInfo& info) = 0;
    // Makes the longest airplay of the item the current record; false when the reviewer gave up.
    virtual bool LoadTitleAirplay(int stid, int titleId, bool& found, int segmentType) = 0;

    // Review state.
    virtual int SendSetReviewed4(int stid, bool productivity, DATE start, DATE end) = 0;
    virtual void SetReviewedAndUpdateList(int stid, int state, DATE start, DATE end,
                                          std::vector<StatusTriple>& triples) = 0;
    virtual bool FindReviewRow(int stid, int& row, int& entryIndex) = 0;
    virtual void UpdateReviewRow(int row, int entryIndex, bool remove, int state, int titleId,
                                 const FieldTexts& values, const std::vector<StatusTriple>& triples,
                                 const std::vector<int>& removedStids) = 0;
    virtual void UpdateReviewRowFields(int row, int entryIndex, int titleId, const std::vector<int>& removedStids) = 0;
    virtual bool RemoveAirplays(const std::vector<AirplayRow>& airplays) = 0;

    // The pick-list run: choose the plug-in for a segment type, read a title's fields, run it.
    virtual bool SelectPickList(int segmentType) = 0;
    virtual bool JunkListMode() const = 0;
    virtual bool GetElementFields(ISonitrakPickList* pickList, int titleId, FieldTexts& values, FieldTexts& captions) = 0;
    // Runs the current pick list over the item and writes the result; returns the action code.
    virtual int DoPickList(PickListRun& run) = 0;
    // False when the last type-and-title change was refused (its box was shown).
    virtual bool LastTitleWriteSucceeded() const = 0;

    // The plug-ins the window holds (no reference is added; either may be absent).
    virtual ISonitrakPickList* MusicPickList() = 0;
    virtual ISonitrakPickList* SpotPickList() = 0;
};

}  // namespace logdesk
