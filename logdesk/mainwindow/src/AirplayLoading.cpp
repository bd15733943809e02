// Loading an item's airplay into the current record and its saved copy, the imported-item
// record, the verify rights by type, and an item's current title and type.
#include "logdesk/review/ServiceCall.h"
#include "logdesk/review/ReviewTitles.h"
#include "logdesk/backend/ItemAirplays.h"
#include "logdesk/mainwindow/LogdeskDlg.h"

namespace backend = logdesk::backend;

// Each Fetch member forwards to the backend call of the same name; the loaders below call these
// members rather than the backend directly.
bool CLogdeskDlg::FetchLongestAirplay(int stid, logdesk::AirplayRow& row, bool& audioExists) {
    return backend::FetchLongestAirplay(stid, row, audioExists);
}

bool CLogdeskDlg::FetchLongestAirplaySince(const COleDateTime& since, int stid, int titleId, logdesk::AirplayRow& row) {
    return backend::FetchLongestAirplaySince(since, stid, titleId, row);
}

bool CLogdeskDlg::FetchVerifierAirplay(int stid, int verifierId, logdesk::AirplayRow& row) {
    return backend::FetchVerifierAirplay(stid, verifierId, row);
}

bool CLogdeskDlg::FetchLongestAirplayOfTitle(int titleId, logdesk::SegmentType segmentType, logdesk::AirplayRow& row, bool& audioExists) {
    return backend::FetchLongestAirplayOfTitle(titleId, segmentType, row, audioExists);
}

// Fills the current airplay and its saved copy and returns whether audio exists. When a found row
// has no audio, it is still replaced by a placeholder.
bool CLogdeskDlg::LoadLongestAirplay(int stid, int titleId) {
    logdesk::AirplayRow row;
    bool found = false;
    bool audioExists = false;
    if (m_verifyVerifier && m_reviewTitles->CurrentVerifier() > 0) {
        found = FetchVerifierAirplay(stid, m_reviewTitles->CurrentVerifier(), row);
        // The verifier fetch gives no audio flag, so a found row is taken to have audio.
        audioExists = found;
    } else {
        found = FetchLongestAirplay(stid, row, audioExists);
    }
    if (found) {
        m_currentAirplay = row;
        m_currentAirplay.title_id = titleId;
        m_savedAirplay = m_currentAirplay;
    }
    if (audioExists) return true;
    // The placeholder has zero times and station, the stid and title asked for, the current
    // titling type and the default source; it keeps IsDR only from a row that was found.
    logdesk::AirplayRow placeholder;
    placeholder.station_id = 0;
    placeholder.start = COleDateTime(0.0);
    placeholder.end = COleDateTime(0.0);
    placeholder.sonitrak_id = stid;
    placeholder.segment_type_id = m_titling.Type();
    placeholder.source_id = logdesk::kSourceDefault;
    placeholder.title_id = titleId;
    placeholder.IsDR = found ? row.IsDR : 0;
    m_currentAirplay = placeholder;
    m_savedAirplay = placeholder;
    return false;
}

// Returns true only when the row has audio and, if that row starts before the station's earliest
// media, a refetch from that point succeeds. Every other outcome, thrown ones included, returns
// false.
bool CLogdeskDlg::GetLongestAirplay(int stid, int titleId, logdesk::SegmentType segmentType) {
    logdesk::AirplayRow row;
    bool result = false;
    try {
        bool audioExists = false;
        if (FetchLongestAirplay(stid, row, audioExists)) {
            m_currentAirplay = row;
            m_currentAirplay.title_id = titleId;
            m_savedAirplay = m_currentAirplay;
            result = audioExists;
            const COleDateTime oldest(m_dayView.GetEarliestMedia(row.station_id));
            // Example: the row starts at 06:00 and the station's earliest media begins at 08:00,
            // so the row predates the media and is fetched again from 08:00.
            if (audioExists && row.start < oldest) {
                // Read over the row: the format and what else that reply does not carry stay.
                if (FetchLongestAirplaySince(oldest, stid, titleId, row)) {
                    // Unlike the first fetch, title_id is not stamped here; it is whatever the
                    // refetch left in the row.
                    m_currentAirplay = row;
                    m_savedAirplay = row;
                    result = true;
                } else {
                    result = false;
                }
            }
        }
    } catch (CException* e) {
        // Under the MFC rule the catcher owns a thrown CException* and must Delete it.
        e->Delete();
        result = false;
    } catch (...) {
        result = false;
    }
    if (!result) {
        // On failure row may still be default or partly filled by a fetch; the stid, type and
        // title asked for are stamped over it either way.
        m_currentAirplay = row;
        m_currentAirplay.sonitrak_id = stid;
        m_currentAirplay.segment_type_id = segmentType;
        m_currentAirplay.title_id = titleId;
        m_savedAirplay = m_currentAirplay;
    }
    return result;
}

// Sets both copies whether or not a row is found; the segment type is stamped only when none is
// found, and the title always is. Returns the audio flag, not whether a row was found.
bool CLogdeskDlg::LoadTitleLongestAirplay(int titleId, logdesk::SegmentType segmentType) {
    logdesk::AirplayRow row;
    bool audioExists = false;
    const bool found = FetchLongestAirplayOfTitle(titleId, segmentType, row, audioExists);
    if (!found) row.segment_type_id = segmentType;
    row.title_id = titleId;
    m_currentAirplay = row;
    m_savedAirplay = row;
    return audioExists;
}

// info is reset first, so it stays default unless the backend returns a value. m_isImport is set
// to the same result the method returns.
bool CLogdeskDlg::GetImportInfo(int stid, logdesk::ImportInfo& info) {
    info = logdesk::ImportInfo();
    CWaitCursor wait;
    bool isImport = false;
    logdesk::window::ShowingFailure(this, [&] {
        if (auto found = backend::GetImportInfo(stid)) {
            info = *found;
            isImport = true;
        }
    });
    m_isImport = isImport;
    return isImport;
}

// Junk review and junk share the junk right. A type outside the four cases returns false with no
// message; a denied right shows an information box.
bool CLogdeskDlg::CheckVerifyRight(logdesk::SegmentType segmentType) {
    bool allowed = false;
    switch (segmentType) {
    case logdesk::kSegmentProgrammingTitled: allowed = m_rights.EnableVerifyMusic; break;
    case logdesk::kSegmentJunkReview:
    case logdesk::kSegmentJunk: allowed = m_rights.EnableVerifyJunk; break;
    case logdesk::kSegmentSpotTitled: allowed = m_rights.EnableVerifySpots; break;
    default: return false;
    }
    if (!allowed) {
        CStringW text;
        text.LoadString(IDS_NO_VERIFY_PERMISSION);
        MessageBox(text.GetString(), nullptr, MB_OK | MB_ICONINFORMATION);
    }
    return allowed;
}

bool CLogdeskDlg::GetTitleIdAndType(int stid, logdesk::SegmentType& segmentType, int& titleId, int& isDR) {
    return backend::GetTitleIdAndType(stid, segmentType, titleId, isDR);
}
