#pragma once
// The window's side of titling, recorded: the object tests of titling and of the review list,
// which takes its pick list from titling, share it.
#include <string>
#include <vector>

#include "logdesk/review/Titling.h"

namespace objecttest {

// A window that records the steps a pick-list run asks of it and the fields it shows in its review
// list; the run's writes go to the back end.
class RecordingHost : public logdesk::TitlingHost, public logdesk::TitleFieldsView {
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

    // The owner of the boxes titling shows; none unless a test gives one.
    CWnd* window = nullptr;
    logdesk::backend::Reviewer reviewer;
    // The window's parameters; none unless a test gives them.
    const logdesk::AdminParameterSet* parameters = nullptr;
    logdesk::AirplayRow current;
    logdesk::AirplayRow saved;
    logdesk::InactivityTimer inactivity;
    std::vector<std::string> calls;
};

}  // namespace objecttest
