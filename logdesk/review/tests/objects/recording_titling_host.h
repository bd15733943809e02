#pragma once
// The window's side of titling, recorded: the object tests of titling and of the review list,
// which takes its pick list from titling, share it.
#include <string>
#include <vector>

#include "logdesk/review/Titling.h"

namespace objecttest {

// A window that records the writes a pick-list run asks for and the fields it shows in its review
// list.
class RecordingHost : public logdesk::TitlingHost, public logdesk::TitleFieldsView {
public:
    CWnd* Window() override { return nullptr; }
    logdesk::AirplayRow& CurrentAirplay() override { return current; }
    logdesk::AirplayRow& SavedAirplay() override { return saved; }
    logdesk::InactivityTimer& Inactivity() override { return inactivity; }
    void StopPlayback() override { calls.push_back("StopPlayback"); }
    bool PlayForTitling(const COleDateTime&, const COleDateTime&, const COleDateTime&, int) override {
        calls.push_back("PlayForTitling");
        return true;
    }
    bool VerifyingVerifier() const override { return false; }
    int OriginalMarketOf(int) const override { return 0; }
    bool CheckVerifyRight(logdesk::SegmentType) override { return true; }
    int FetchAudioTrackMapId(int) override { return 0; }
    void SendAudioTrackMapId(int stid, int trackMap) override {
        calls.push_back("SendAudioTrackMapId " + std::to_string(stid) + " " + std::to_string(trackMap));
    }
    void SetIsDR(int stid, int isDR) override {
        calls.push_back("SetIsDR " + std::to_string(stid) + " " + std::to_string(isDR));
    }
    int ApplyPendingSplit(int titleId, bool, std::vector<int>&, const COleDateTime&, const COleDateTime&) override {
        calls.push_back("ApplyPendingSplit " + std::to_string(titleId));
        return current.sonitrak_id;
    }
    bool CommitMovedSplit(std::vector<int>&) override { return false; }
    void ReplaceTitleFields(int, int newTitleId, const logdesk::FieldTexts&) override {
        calls.push_back("ReplaceTitleFields " + std::to_string(newTitleId));
    }
    void SendSetReviewed3(int stid, int reviewed, bool, std::vector<logdesk::StatusTriple>&, DATE, DATE) override {
        calls.push_back("SendSetReviewed3 " + std::to_string(stid) + " " + std::to_string(reviewed));
    }
    void SendChangeTypeTitle(logdesk::SegmentType type, int titleId, bool, DATE, DATE, std::vector<int>&) override {
        calls.push_back("SendChangeTypeTitle " + std::to_string(type) + " " + std::to_string(titleId));
    }
    int SendChangeSTIDTypeTitle(logdesk::SegmentType type, int titleId, int, int, bool, DATE, DATE) override {
        calls.push_back("SendChangeSTIDTypeTitle " + std::to_string(type) + " " + std::to_string(titleId));
        return 0;
    }
    void InsertProductivityItem5(const logdesk::ProductivityRecord& record) override {
        calls.push_back("InsertProductivityItem5 " + std::to_string(record.sonitrak_id));
    }

    logdesk::AirplayRow current;
    logdesk::AirplayRow saved;
    logdesk::InactivityTimer inactivity;
    std::vector<std::string> calls;
};

}  // namespace objecttest
