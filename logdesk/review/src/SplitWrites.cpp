// The back-end steps of a split: the calls are the back-end layer's; a failure is shown here in
// the words the window used for it.
#include "logdesk/review/SplitWrites.h"

#include <stdexcept>
#include <string>

#include "afxwin.h"
#include "logdesk/backend/DayViewTitling.h"
#include "logdesk/backend/Split.h"
#include "logdesk/review/ServiceCall.h"
#include "logdesk/review/WindowHelpers.h"
#include "logdesk/session/ErrorBox.h"

namespace logdesk {

namespace {

// The source a split's fingerprints are recorded under.
constexpr int kSplitSource = 10;

// Only start and end times count; an item whose bounds are unchanged needs no split whatever else
// was edited.
bool Moved(const AirplayRow& current, const AirplayRow& saved) {
    return !window::SameTime(current.start, saved.start) || !window::SameTime(current.end, saved.end);
}

// Runs a split on the back end with the wait cursor: the item's identifier, 0 when the split
// failed (and was shown) or named no item row.
template <class Split>
int RunSplit(Split split, const AirplayRow& oldRow, const AirplayRow& newRow, const backend::Reviewer& reviewer,
             std::vector<AirplayRow>& rows) {
    // Cleared first, so a failed split leaves no rows to fingerprint.
    rows.clear();
    CWaitCursor wait;
    int stid = 0;
    // If the split call fails, its text goes to an error box and stid keeps 0, which callers read
    // as failure.
    window::ShowingFailureBy([](const std::u16string& text) { ShowErrorBox(text.c_str()); }, [&] {
        backend::SplitResult result = split(oldRow, newRow, reviewer.userId, reviewer.verifyVerifierSequence);
        rows = std::move(result.rows);
        stid = result.stid;
    });
    return stid;
}

}  // namespace

bool SplitWrites::CommitSplit(AirplayRow& current, const AirplayRow& saved, std::vector<int>& removedStids) {
    // An unmoved item returns false before any back-end call.
    if (!Moved(current, saved)) return false;
    const AdminParameterSet* parameters = m_host.Parameters();
    // Per-station parameter; the cross-check fills removedStids with the identifiers it returns,
    // or leaves it empty.
    if (parameters && parameters->GetStationBool(u"ReCrossCheckOnSplit", saved.station_id))
        ReCrossCheckRelated(saved.sonitrak_id, removedStids);
    // Removes the old item's fingerprints from all stations before splitting; a failure there is
    // shown and thrown, so the split is not made.
    ClearFingerprints(saved.sonitrak_id);
    std::vector<AirplayRow> rows;
    // DIS_SplitAirplay picks the newer split; without parameters the older method is used.
    const bool newMethod = parameters && parameters->GetBool(u"DIS_SplitAirplay");
    const backend::Reviewer reviewer = m_host.ReviewWriter();
    const int stid = newMethod ? RunSplit(backend::DiscoverySplit, saved, current, reviewer, rows)
                               : RunSplit(backend::DiscoverySplitOldMethod, saved, current, reviewer, rows);
    // A split that failed (its box shown) leaves the item without an identifier: nothing more
    // is written for it.
    if (stid == 0) {
        current.sonitrak_id = 0;
        return false;
    }
    current.sonitrak_id = stid;
    // The current row's fingerprint is added first, then one for each row the split returned.
    AddSplitFingerprints(current, rows);
    return true;
}

bool SplitWrites::CommitMovedSplit(std::vector<int>& removedStids) {
    AirplayRow& current = m_host.CurrentAirplay();
    const AirplayRow& saved = m_host.SavedAirplay();
    if (!Moved(current, saved)) return false;
    // The item has moved, so a false result here means the split failed; throwing stops the
    // caller's writes for the item.
    if (!CommitSplit(current, saved, removedStids)) throw window::ReportedFailure("The split of the item was not made.");
    return true;
}

int SplitWrites::ApplyPendingSplit(SegmentType segmentType, int titleId, bool changed, std::vector<int>& removedStids,
                                   const COleDateTime& startTime, const COleDateTime& endTime) {
    const AirplayRow& current = m_host.CurrentAirplay();
    const AirplayRow& saved = m_host.SavedAirplay();
    // Unmoved: nothing is split or recorded and the current identifier is returned.
    if (!Moved(current, saved)) return current.sonitrak_id;
    const bool committed = CommitMovedSplit(removedStids);
    // For example, saved id 500 split into 731 gives newStid true, sonitrak_id 500 and
    // changed_sonitrak_id 731 in the record.
    const bool newStid = current.sonitrak_id != saved.sonitrak_id;
    ProductivityRecord record;
    record.sonitrak_id = saved.sonitrak_id;
    record.new_segment_type_id = record.old_segment_type_id = segmentType;
    record.new_title_id = record.old_title_id = titleId;
    // Each condition adds its own bit; a moved item with unchanged fields that kept its id records
    // only kChangeSplit, plus the verify bit when set.
    record.change_info = (changed ? kChangeFields : 0) | (committed ? kChangeSplit : 0) | (newStid ? kChangeNewStid : 0) |
                         (m_host.ReviewWriter().verifyVerifier ? kChangeVerifyVerifier : 0);
    record.audio_station_id = current.station_id;
    record.changed_sonitrak_id = newStid ? current.sonitrak_id : 0;
    record.start_time = startTime;
    record.end_time = endTime;
    record.SetAudio(saved, current);
    m_writes.InsertProductivityItem4(record);
    return current.sonitrak_id;
}

void SplitWrites::ReCrossCheckRelated(int stid, std::vector<int>& stids) {
    // Cleared first so a failed cross-check leaves an empty list.
    stids.clear();
    CWaitCursor wait;
    const backend::Reviewer reviewer = m_host.ReviewWriter();
    window::ShowingFailure(m_host.Window(), [&] {
        stids = backend::ReCrossCheckRelated2(stid, reviewer.userId, reviewer.verifyVerifierSequence);
    });
}

void SplitWrites::ClearFingerprints(int stid) {
    try {
        backend::RemoveFingerprintFromAllStations(stid);
    } catch (const backend::ShownCallError& failure) {
        // The failure is shown with a line break added, then thrown again as a runtime_error with
        // the same text so the split stops.
        const std::string text = std::string(failure.what()) + "\r\n";
        ShowErrorBox(window::Wide(text).c_str());
        throw std::runtime_error(text);
    }
}

void SplitWrites::AddSplitFingerprints(const AirplayRow& current, const std::vector<AirplayRow>& rows) {
    CWnd* owner = m_host.Window();
    const char16_t* caption = u"Error modifying fingerprints";
    const auto add = [owner](const AirplayRow& row) {
        window::ShowingFailure(owner, [&] {
            backend::AddFingerprint2(row.station_id, row.sonitrak_id, row.title_id, row.segment_type_id, kSplitSource,
                                     row.start, row.end);
        });
    };
    // Whatever escapes an add stops the remaining rows and is reported in a box with this caption
    // instead of being thrown on.
    try {
        add(current);
        for (const auto& row : rows) add(row);
    } catch (const std::runtime_error& error) {
        const std::string text = error.what();
        owner->MessageBox(text.empty() ? u"Unknown exception" : window::Wide(text).c_str(), caption, MB_OK | MB_ICONERROR);
    } catch (const _com_error& error) {
        owner->MessageBox(window::Wide(ComErrorText(error)).c_str(), caption, MB_OK | MB_ICONERROR);
    } catch (CException* e) {
        e->ReportError(MB_OK | MB_ICONERROR);
        e->Delete();
    } catch (...) {
        owner->MessageBox(u"Unhandled Exception", caption, MB_OK | MB_ICONERROR);
    }
}

}  // namespace logdesk
