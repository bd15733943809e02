#pragma once
// The window's side of titling, recorded: the object tests of titling and of the review list,
// which takes its pick list from titling, share it.
#include <string>
#include <vector>

#include "logdesk/review/DayViewTitling.h"

namespace objecttest {

// A window that records the steps a pick-list run (a review's or the day view's) asks of it and the
// fields it shows in its review list; the run's writes go to the back end.
class RecordingHost : public logdesk::DayViewTitlingHost, public logdesk::TitleFieldsView {
public:
    CWnd* Window() override { return window; }
    logdesk::AirplayRow& CurrentAirplay() override { return current; }
    logdesk::AirplayRow& SavedAirplay() override { return saved; }
    logdesk::InactivityTimer& Inactivity() override { return inactivity; }
    void StopPlayback() override { calls.push_back("StopPlayback"); }
    bool PlayForTitling(const COleDateTime&, const COleDateTime&, const COleDateTime&, int) override {
        calls.push_back("PlayForTitling");
        return true;
    }
    logdesk::backend::Reviewer ReviewWriter() const override { return reviewer; }
    int OriginalMarketOf(int) const override { return 0; }
    bool CheckVerifyRight(logdesk::SegmentType) override { return true; }
    const logdesk::AdminParameterSet* Parameters() const override { return parameters; }
    void ReplaceTitleFields(int, int newTitleId, const logdesk::FieldTexts&) override {
        calls.push_back("ReplaceTitleFields " + std::to_string(newTitleId));
    }
    void MarkDayViewItem(const COleDateTime&, const COleDateTime&) override { calls.push_back("MarkDayViewItem"); }
    COleDateTime DayViewStart() override {
        calls.push_back("DayViewStart");
        return dayStart;
    }
    bool GetImportInfo(int, logdesk::ImportInfo& info) override {
        info = logdesk::ImportInfo();
        isImport = import;
        return import;
    }
    bool ItemIsImport() const override { return isImport; }
    void RowsInRange(const COleDateTime&, const COleDateTime&, std::vector<logdesk::AirplayRow>& rows) override {
        rows = covered;
    }
    bool CheckMinimumDuration(const COleDateTime&, const COleDateTime&, int) override { return true; }

    // The owner of the boxes titling shows; none unless a test gives one.
    CWnd* window = nullptr;
    logdesk::backend::Reviewer reviewer;
    // The window's parameters; none unless a test gives them.
    const logdesk::AdminParameterSet* parameters = nullptr;
    logdesk::AirplayRow current;
    logdesk::AirplayRow saved;
    logdesk::InactivityTimer inactivity;
    // The day view's side: the day shown, whether items are imports, the rows a gap covers.
    COleDateTime dayStart;
    bool import = false;
    bool isImport = false;
    std::vector<logdesk::AirplayRow> covered;
    std::vector<std::string> calls;
};

}  // namespace objecttest
