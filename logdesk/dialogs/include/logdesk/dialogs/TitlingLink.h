#pragma once
// Titling, as the dialogs ask it for the pick-list run over an item: choose the plug-in for a
// segment type, read a title's fields, run it and write what it chose.

#include <memory>

#include "logdesk/dialogs/PickListRun.h"

struct ISonitrakPickList;

namespace logdesk {

class TitlingLink {
public:
    virtual ~TitlingLink() = default;
    virtual bool SelectPickList(SegmentType segmentType) = 0;
    virtual bool JunkListMode() const = 0;
    virtual bool GetElementFields(ISonitrakPickList* pickList, int titleId, FieldTexts& values, FieldTexts& captions) = 0;
    // Runs the current pick list over the item and writes the result; returns the action code.
    virtual int DoPickList(PickListRun& run) = 0;
    // False when the last type-and-title change was refused (its box was shown).
    virtual bool LastTitleWriteSucceeded() const = 0;
    // Holds the current pick list: it is current again once the returned holder goes, whatever
    // SelectPickList chose meanwhile. Titling in a dialog leaves the window's list its own.
    virtual std::shared_ptr<void> KeepCurrent() = 0;
};

}  // namespace logdesk
