// What the window answers titling (a station's original market, the item played before it is
// titled) and titling's members as the window's own parts call them.
#include "logdesk/mainwindow/LogdeskDlg.h"
#include "logdesk/review/ServiceCall.h"
#include "logdesk/review/WindowHelpers.h"

using namespace logdesk;  // the segment types and action codes
namespace backend = logdesk::backend;

int CLogdeskDlg::OriginalMarketOf(int stationId) const {
    const logdesk::StationRecord* station = m_stations.Mapped(stationId);
    return station ? station->original_market_id : 0;
}

bool CLogdeskDlg::PlayForTitling(const COleDateTime& dayStart, const COleDateTime& start, const COleDateTime& end,
                                 int station) {
    if (!m_playback) return true;
    const bool useEarliest = m_parameters && m_parameters->GetStationBool(u"use_database_earliest_audio", station);
    const auto retention = m_audioRetention.find(station);
    m_playback->SetDayWindow(dayStart, station, useEarliest, retention == m_audioRetention.end() ? 0 : retention->second);
    return m_playback->PlayItem(start, end, station, true);
}

bool CLogdeskDlg::SelectPickList(logdesk::SegmentType segmentType) { return m_titling.SelectPickList(segmentType); }

bool CLogdeskDlg::GetElementFields(ISonitrakPickList* pickList, int titleId, logdesk::FieldTexts& values,
                                   logdesk::FieldTexts& captions) {
    return m_titling.GetElementFields(pickList, titleId, values, captions);
}

int CLogdeskDlg::DoPickList(PickListRun& run) { return m_titling.DoPickList(run); }
