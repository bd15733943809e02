#pragma once
// Titling one item of the day view: an unknown gap becomes a new airplay, a known airplay is
// retitled or reclassified (its moved times committed first), and the DR flag and track map
// follow the dialog. Titling's plug-ins, its field reads, its writer and a split's writer make the
// steps it shares with a review's titling; what is the day view's own (the plug-in chosen by type
// and length, the airplay made over a gap, an import's refusals, its records) is here.
#include <vector>

#include "logdesk/model/Records.h"
#include "logdesk/review/SplitWrites.h"
#include "logdesk/review/Titling.h"
#include "logdesk/review/TitlingWrites.h"
#include "oledatetime.h"

namespace logdesk {

// What the day view's titling needs of the window besides what titling needs: the day view
// control, the day's rows, whether the item is an import, and the split's minimum length.
class DayViewTitlingHost : public TitlingHost {
public:
    // The control shows the item's start and end as the item titled.
    virtual void MarkDayViewItem(const COleDateTime& start, const COleDateTime& end) = 0;
    // The start of the day the control shows.
    virtual COleDateTime DayViewStart() = 0;
    // The imported-item record of an item; false when it is no import. The window keeps the
    // answer as whether its current item is one (ItemIsImport).
    virtual bool GetImportInfo(int stid, ImportInfo& info) = 0;
    virtual bool ItemIsImport() const = 0;
    // The known airplays of the day from `from` to `to` (none without a day list).
    virtual void RowsInRange(const COleDateTime& from, const COleDateTime& to, std::vector<AirplayRow>& rows) = 0;
    // Whether an item from start to end is long enough for the station; says so when it is not.
    virtual bool CheckMinimumDuration(const COleDateTime& start, const COleDateTime& end, int stationId) = 0;
};

class DayViewTitling {
public:
    DayViewTitling(DayViewTitlingHost& host, Titling& titling) : m_host(host), m_titling(titling) {}
    DayViewTitling(const DayViewTitling&) = delete;
    DayViewTitling& operator=(const DayViewTitling&) = delete;

    // Titles the item `stid` of the station from start to end (0: the unknown gap there) with the
    // plug-in of its type; `dayViewFlag` when asked from the day view itself. `action` (when
    // given) gets the dialog's end, PickListOtherEnd when it did not run; the items a committed
    // split removed go into `removedStids`. True when a retitle or split of a known item was
    // written and recorded.
    bool Run(int stid, int stationId, const COleDateTime& start, const COleDateTime& end, bool dayViewFlag, int* action,
             std::vector<int>& removedStids);

private:
    DayViewTitlingHost& m_host;
    Titling& m_titling;
    TitlingWrites m_writes{m_host};
    // The split committed before a known item's write.
    SplitWrites m_split{m_host};
};

}  // namespace logdesk
