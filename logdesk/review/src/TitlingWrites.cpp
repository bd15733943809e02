// A review's title writes: the back-end layer makes the calls; a failure the window shows at
// once is shown here in its words.
#include "logdesk/review/TitlingWrites.h"

#include <string>

#include "afxwin.h"
#include "logdesk/backend/DayViewTitling.h"
#include "logdesk/backend/PickListWrites.h"
#include "logdesk/backend/ProductivityRecords.h"
#include "logdesk/backend/TitleWrites.h"
#include "logdesk/review/ServiceCall.h"

namespace logdesk {

namespace {

// Packs the caller's start and end with the host's saved and current airplay into the times the
// back-end review writes take. The host values are read again on every call.
backend::ReviewTimes Times(TitlingWritesHost& host, DATE start, DATE end) {
    return {start, end, host.SavedAirplay(), host.CurrentAirplay()};
}

}  // namespace

// This pair, InsertAirplay and SendChangeSTIDTypeTitle call the back end bare. There is no wait
// cursor and no ShowingFailure wrapper, so a failure is not shown here and reaches the caller.
int TitlingWrites::FetchAudioTrackMapId(int stid) { return backend::GetAudioTrackMapIdForSonitrakId(stid); }

void TitlingWrites::SendAudioTrackMapId(int stid, int trackMap) {
    backend::SetAudioTrackMapIdForSonitrakId(stid, trackMap);
}

void TitlingWrites::SetIsDR(int stid, int isDR) {
    // The wait cursor lasts until the method returns, so it covers the back-end call.
    CWaitCursor wait;
    // The writer's user id is taken once here and goes to the back end with the change.
    const int userId = m_host.ReviewWriter().userId;
    window::ShowingFailure(m_host.Window(),
                           [&] { backend::SetIsDRForSonitrakIdWithProductivity(stid, isDR, userId); });
}

void TitlingWrites::SendSetReviewed3(int stid, int reviewed, bool productivity, std::vector<StatusTriple>& triples,
                                     DATE start, DATE end) {
    CWaitCursor wait;
    // Emptying first means that if SetReviewed3 throws, the caller is left with no triples rather
    // than the earlier ones.
    triples.clear();
    triples = backend::SetReviewed3(m_host.ReviewWriter(), Times(m_host, start, end), stid, reviewed, productivity);
}

int TitlingWrites::SendSetReviewed4(int stid, bool productivity, DATE start, DATE end) {
    CWaitCursor wait;
    return backend::SetReviewed4(m_host.ReviewWriter(), Times(m_host, start, end), stid, productivity);
}

bool TitlingWrites::RemoveAirplays(const std::vector<AirplayRow>& airplays) {
    const int userId = m_host.ReviewWriter().userId;
    // Returns what ShowingFailure reports for the delete, not a value from the back end.
    return window::ShowingFailure(m_host.Window(), [&] { backend::DeleteAirplays(airplays, userId); });
}

int TitlingWrites::SendChangeSTIDTypeTitle(SegmentType newSegmentType, int newTitleId, int newFormatId,
                                           int changedStid, bool titleInfoChanged, DATE start, DATE end) {
    return backend::ChangeStidTypeTitle(m_host.ReviewWriter(), Times(m_host, start, end),
                                        {newSegmentType, newTitleId, newFormatId, changedStid, titleInfoChanged});
}

bool TitlingWrites::RetitleItem(int stid, int titleId, SegmentType segmentType) {
    // Stays false unless the back-end retitle returns, so a failure that ShowingFailure handles
    // reads as not retitled.
    bool retitled = false;
    const int userId = m_host.ReviewWriter().userId;
    window::ShowingFailure(m_host.Window(),
                           [&] { retitled = backend::RetitleSonitrakId5(stid, titleId, segmentType, userId); });
    return retitled;
}

int TitlingWrites::InsertAirplay(int stationId, SegmentType segmentType, int titleId, const COleDateTime& start,
                                 const COleDateTime& end) {
    return backend::InsertAirplayEntry2(stationId, segmentType, titleId, start, end);
}

int TitlingWrites::AddFingerprint(int stationId, int stid, int titleId, SegmentType segmentType, int sourceId,
                                  const COleDateTime& start, const COleDateTime& end) {
    // Same pattern as RetitleItem: 0 is returned when the fingerprint call gives no value.
    int added = 0;
    window::ShowingFailure(m_host.Window(), [&] {
        added = backend::AddFingerprint2(stationId, stid, titleId, segmentType, sourceId, start, end);
    });
    return added;
}

namespace {

// Sends a productivity record by `insert` for whoever reviews now; a failure shows in the
// program's error box.
template <class Insert>
void SendProductivity(Insert insert, const ProductivityRecord& record, const backend::Reviewer& reviewer) {
    // Only ShownCallError is caught. Its text, converted to wide characters, goes to an OK-only
    // error box, and any other exception passes to the caller.
    try {
        insert(record, reviewer.userId, reviewer.verifyVerifierSequence);
    } catch (const backend::ShownCallError& failure) {
        AfxMessageBox(window::Wide(std::string(failure.what())).c_str(), MB_OK | MB_ICONERROR);
    }
}

}  // namespace

void TitlingWrites::InsertProductivityItem4(const ProductivityRecord& record) {
    // The lambda fits the back-end insert to the shape SendProductivity calls: the record, then
    // the reviewer's user id, then its verifyVerifierSequence.
    SendProductivity([](const ProductivityRecord& r, int user, int sequence) {
        backend::InsertProductivityItem4(r, user, sequence);
    }, record, m_host.ReviewWriter());
}

// Same as InsertProductivityItem4, but with the back end's fifth insert.
void TitlingWrites::InsertProductivityItem5(const ProductivityRecord& record) {
    SendProductivity([](const ProductivityRecord& r, int user, int sequence) {
        backend::InsertProductivityItem5(r, user, sequence);
    }, record, m_host.ReviewWriter());
}

}  // namespace logdesk
