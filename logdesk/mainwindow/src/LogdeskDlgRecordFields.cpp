// The record box's title fields (three label and value pairs, from the plug-in or as given) and
// its source and titler line.
#include <algorithm>

#include "logdesk/review/ServiceCall.h"
#include "logdesk/backend/ItemAirplays.h"
#include "logdesk/mainwindow/LogdeskDlg.h"

// The types whose titles have fields in the record box: fully or partly titled songs and spots.
using logdesk::IsTitledProgramming;
using logdesk::IsTitledSpot;

void CLogdeskDlg::ShowCurrentAirplayWithFields(int stationId, int stid, logdesk::SegmentType segmentType, int titleId,
                                               const logdesk::FieldTexts& names, const logdesk::FieldTexts& values,
                                               const COleDateTime& start, const COleDateTime& end) {
    ShowRecordTexts(stationId, stid, titleId, start, end, true);
    ShowTitleFieldTexts(segmentType, names, values);
    UpdateData(FALSE);
}

void CLogdeskDlg::ShowTitleFields(logdesk::SegmentType segmentType, int titleId) {
    if (!IsTitledProgramming(segmentType) && !IsTitledSpot(segmentType)) return;
    logdesk::FieldTexts values, names;
    m_titling.GetTitleFields(segmentType, titleId, values, names);
    ShowTitleFieldTexts(segmentType, names, values);
}

void CLogdeskDlg::ShowTitleFieldTexts(logdesk::SegmentType segmentType, const logdesk::FieldTexts& names, const logdesk::FieldTexts& values) {
    HideTitleFields();
    const bool spot = IsTitledSpot(segmentType);
    if (!IsTitledProgramming(segmentType) && !spot) return;
    static constexpr int kLabels[] = {IDC_TITLE_LABEL1, IDC_TITLE_LABEL2, IDC_TITLE_LABEL3};
    static constexpr int kFields[] = {IDC_TITLE_FIELD1, IDC_TITLE_FIELD2, IDC_TITLE_FIELD3};
    // Songs show two fields, spots three.
    const std::size_t shown = std::min<std::size_t>({names.size(), values.size(), spot ? 3u : 2u});
    for (std::size_t i = 0; i < shown; ++i) {
        SetDlgItemTextW(kLabels[i], names[i].c_str());
        SetDlgItemTextW(kFields[i], values[i].c_str());
        if (CWnd* label = GetDlgItem(kLabels[i])) label->ShowWindow(SW_SHOW);
        if (CWnd* field = GetDlgItem(kFields[i])) field->ShowWindow(SW_SHOW);
    }
}

bool CLogdeskDlg::GetSourceNameString(int stid, std::u16string& sourceName, std::u16string& titler) {
    bool found = false;
    logdesk::window::ShowingFailure(this, [&] { found = logdesk::backend::GetSourceNameString(stid, sourceName, titler); });
    return found;
}
