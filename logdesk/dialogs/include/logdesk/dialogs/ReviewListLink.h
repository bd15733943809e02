#pragma once
// The review list's side of a titling done from a dialog: the reviewed state written with the
// list kept in step, and the row of an item found and brought up to date.

#include <vector>

#include "logdesk/dialogs/PickListRun.h"
#include "oledatetime.h"

namespace logdesk {

class ReviewListLink {
public:
    virtual ~ReviewListLink() = default;
    virtual void SetReviewedAndUpdateList(int stid, int state, DATE start, DATE end,
                                          std::vector<StatusTriple>& triples) = 0;
    virtual bool FindReviewRow(int stid, int& row, int& entryIndex) = 0;
    virtual void UpdateReviewRow(int row, int entryIndex, bool remove, int state, int titleId,
                                 const FieldTexts& values, const std::vector<StatusTriple>& triples,
                                 const std::vector<int>& removedStids) = 0;
    virtual void UpdateReviewRowFields(int row, int entryIndex, int titleId, const std::vector<int>& removedStids) = 0;
};

}  // namespace logdesk
