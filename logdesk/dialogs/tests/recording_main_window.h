/*
 * Implements all nine link interfaces the dialogs call on the main window in one object, so a
 * dialog under test can be handed a single owner. Calls such as StopPlayback, GetImportInfo or
 * DoPickList are appended to `calls` as one text line built from their arguments, which lets a
 * test compare the whole sequence; getters, FindStationByID, JunkListMode, the progress reset and
 * steps and the pick-list accessors add no line. Answers come from public fields a test sets
 * before opening the dialog. The two hooks run inside DoDayViewPickList or DoPickList and inside
 * each StepProgress, so a test can act while the dialog waits on that call.
 */
#pragma once
// A main window for dialog tests: gives every link the dialogs take, records every call it gets
// as one line of text and answers from fields the test sets.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "afxwin.h"
#include "logdesk/dialogs/CurrentRecordLink.h"
#include "logdesk/dialogs/LookupLink.h"
#include "logdesk/dialogs/PlaybackLink.h"
#include "logdesk/dialogs/PlugInLink.h"
#include "logdesk/dialogs/ReviewListLink.h"
#include "logdesk/dialogs/TitlingLink.h"
#include "logdesk/dialogs/WaitBoxLink.h"
#include "logdesk/dialogs/WindowLink.h"
#include "logdesk/dialogs/WindowTitlingLink.h"

class RecordingMainWindow : public logdesk::WindowLink,
                            public logdesk::PlaybackLink,
                            public logdesk::WaitBoxLink,
                            public logdesk::CurrentRecordLink,
                            public logdesk::LookupLink,
                            public logdesk::ReviewListLink,
                            public logdesk::WindowTitlingLink,
                            public logdesk::TitlingLink,
                            public logdesk::PlugInLink {
public:
    // Answers.
    CWnd* window = nullptr;
    // Rights, CurrentAirplay and SavedAirplay hand out references to these fields, so whatever the
    // dialog writes into current or saved is what the test reads back, and a hook may change them
    // mid-call.
    logdesk::UserRights rights;
    logdesk::AirplayRow current;
    logdesk::AirplayRow saved;
    // ViewMode answers 1 unless a test sets another value, as the row-action test sets 2.
    int viewMode = 1;
    std::vector<logdesk::StationRecord> stations;
    const logdesk::AdminParameterSet* parameters = nullptr;
    // DoDayViewPickList returns this, and it writes dayViewAction through its action pointer only
    // when that pointer is non-null.
    bool dayViewPickListResult = true;
    int dayViewAction = -2;
    // GetImportInfo copies import out only when this is true; otherwise the caller's info is left
    // as it was.
    bool importFound = false;
    logdesk::ImportInfo import;
    // LoadTitleAirplay reports titleAirplayFound through its found flag and returns
    // titleAirplayLoaded; GetLongestAirplay returns titleAirplayFound alone.
    bool titleAirplayLoaded = true;
    bool titleAirplayFound = true;
    int setReviewed4Result = 0;
    int reviewRow = -1;  // FindReviewRow finds this row (entry = row) when not -1
    bool removeResult = true;
    bool pickListSelected = true;
    bool junkListMode = false;
    // GetElementFields copies both sets out and always returns true, whatever the pick list and
    // title.
    logdesk::FieldTexts fieldValues, fieldCaptions;
    // DoPickList returns pickListAction; while pickListNewTitle is 0 it gives back the run's own
    // title as the new one.
    int pickListAction = -2;
    int pickListNewTitle = 0;
    int pickListState = -1;  // DoPickList's reviewed state out when not -1
    bool titleWriteSucceeded = true;
    ISonitrakPickList* music = nullptr;
    ISonitrakPickList* spot = nullptr;
    // Run inside DoDayViewPickList / DoPickList, as a real titling would open its own dialog.
    std::function<void()> duringPickList;
    // Run at each step of the wait box's progress (a test can fail a fetch there).
    std::function<void()> duringProgressStep;

    std::vector<std::string> calls;
    // progressRange stays -1 until SetProgressRange, which also zeroes progressSteps;
    // ResetProgress zeroes the steps too and each StepProgress adds one, so a fetch of three rows
    // leaves 3 and 3.
    int progressRange = -1, progressSteps = 0;

    // Returns the field as set, which is null by default.
    CWnd* Window() override { return window; }
    void StopPlayback() override { calls.push_back("StopPlayback"); }
    void PausePlayback() override { calls.push_back("PausePlayback"); }
    void ResumePlayback() override { calls.push_back("ResumePlayback"); }
    const logdesk::UserRights& Rights() const override { return rights; }
    logdesk::AirplayRow& CurrentAirplay() override { return current; }
    logdesk::AirplayRow& SavedAirplay() override { return saved; }
    int ViewMode() const override { return viewMode; }
    // Owned here and handed out by reference, so every BusyMark call reaches the same object.
    logdesk::BusyMark busy;
    logdesk::BusyMark& BusyMark() override { return busy; }
    // A linear search that copies out the first station with a matching id; id 0 never matches,
    // even if a station holds it, and on a miss station is left untouched.
    bool FindStationByID(int id, logdesk::StationRecord& station) const override {
        for (const auto& s : stations) {
            if (id != 0 && s.station_id == id) {
                station = s;
                return true;
            }
        }
        return false;
    }
    const logdesk::AdminParameterSet* Parameters() const override { return parameters; }
    void ShowWaitBox(bool show) override { calls.push_back(show ? "ShowWaitBox 1" : "ShowWaitBox 0"); }
    void SetProgressRange(int count) override {
        progressRange = count;
        progressSteps = 0;
        calls.push_back("SetProgressRange " + std::to_string(count));
    }
    void ResetProgress() override { progressSteps = 0; }
    void StepProgress() override {
        ++progressSteps;
        // The hook runs after the step is counted, so a fetch failed there has that step included
        // in progressSteps.
        if (duringProgressStep) duringProgressStep();
    }
    bool DoDayViewPickList(int stid, int stationId, const COleDateTime& start, const COleDateTime& end, bool dayViewFlag,
                           int* action, std::vector<int>& removedStids) override {
        // The line keeps only whether action was given and how many stids removedStids holds, not
        // their values.
        calls.push_back("DoDayViewPickList " + std::to_string(stid) + " " + std::to_string(stationId) + " " +
                        Text(start) + " " + Text(end) + (dayViewFlag ? " day" : " noday") +
                        (action ? " action" : " noaction") + " removed" + std::to_string(removedStids.size()));
        // The hook runs after the line is recorded and before *action is written, so any call the
        // hook causes is recorded after this line.
        if (duringPickList) duringPickList();
        if (action) *action = dayViewAction;
        return dayViewPickListResult;
    }
    bool GetImportInfo(int stid, logdesk::ImportInfo& info) override {
        calls.push_back("GetImportInfo " + std::to_string(stid));
        if (importFound) info = import;
        return importFound;
    }
    bool LoadTitleAirplay(int stid, int titleId, bool& found, logdesk::SegmentType segmentType) override {
        calls.push_back("LoadTitleAirplay " + std::to_string(stid) + " " + std::to_string(titleId) + " " +
                        std::to_string(segmentType));
        found = titleAirplayFound;
        return titleAirplayLoaded;
    }
    bool GetLongestAirplay(int stid, int titleId, logdesk::SegmentType segmentType) override {
        calls.push_back("GetLongestAirplay " + std::to_string(stid) + " " + std::to_string(titleId) + " " +
                        std::to_string(segmentType));
        return titleAirplayFound;
    }
    // The line says "now" only when start equals end and is non-zero; equal zero times or
    // different times both give "times".
    int SendSetReviewed4(int stid, bool productivity, DATE start, DATE end) override {
        calls.push_back("SendSetReviewed4 " + std::to_string(stid) + (productivity ? " 1" : " 0") +
                        (start == end && start != 0 ? " now" : " times"));
        return setReviewed4Result;
    }
    // Only stid and state are kept; the times and the status triples are ignored.
    void SetReviewedAndUpdateList(int stid, int state, DATE, DATE, std::vector<logdesk::StatusTriple>&) override {
        calls.push_back("SetReviewedAndUpdateList " + std::to_string(stid) + " " + std::to_string(state));
    }
    bool FindReviewRow(int stid, int& row, int& entryIndex) override {
        calls.push_back("FindReviewRow " + std::to_string(stid));
        // With reviewRow at -1 nothing is found and row and entryIndex are left untouched;
        // otherwise both get reviewRow, so 4 returns row 4 and entry 4.
        if (reviewRow < 0) return false;
        row = entryIndex = reviewRow;
        return true;
    }
    void UpdateReviewRow(int row, int, bool remove, int state, int titleId, const logdesk::FieldTexts&,
                         const std::vector<logdesk::StatusTriple>&, const std::vector<int>&) override {
        calls.push_back("UpdateReviewRow " + std::to_string(row) + (remove ? " remove " : " keep ") +
                        std::to_string(state) + " " + std::to_string(titleId));
    }
    void UpdateReviewRowFields(int row, int, int titleId, const std::vector<int>&) override {
        calls.push_back("UpdateReviewRowFields " + std::to_string(row) + " " + std::to_string(titleId));
    }
    bool RemoveAirplays(const std::vector<logdesk::AirplayRow>& airplays) override {
        std::string line = "RemoveAirplays";
        // One station@start token per airplay, in the order given, for example "RemoveAirplays
        // 102@03/05/2024 11:00:00".
        for (const auto& a : airplays) line += " " + std::to_string(a.station_id) + "@" + Text(a.start);
        calls.push_back(line);
        return removeResult;
    }
    bool SelectPickList(logdesk::SegmentType segmentType) override {
        calls.push_back("SelectPickList " + std::to_string(segmentType));
        return pickListSelected;
    }
    bool JunkListMode() const override { return junkListMode; }
    bool GetElementFields(ISonitrakPickList*, int titleId, logdesk::FieldTexts& values,
                          logdesk::FieldTexts& captions) override {
        calls.push_back("GetElementFields " + std::to_string(titleId));
        values = fieldValues;
        captions = fieldCaptions;
        return true;
    }
    int DoPickList(logdesk::PickListRun& run) override {
        calls.push_back("DoPickList " + std::to_string(run.titleId) + " " + std::to_string(run.stid) +
                        (run.playFirst ? " play" : " noplay") + (run.junkListMode ? " junk" : " nojunk"));
        if (duringPickList) duringPickList();
        // A zero pickListNewTitle leaves the title unchanged: a run.titleId of 50 comes back as
        // newTitleId 50.
        run.newTitleId = pickListNewTitle ? pickListNewTitle : run.titleId;
        // reviewedState keeps whatever the caller put in unless pickListState is 0 or more.
        if (pickListState >= 0) run.reviewedState = pickListState;
        return pickListAction;
    }
    bool LastTitleWriteSucceeded() const override { return titleWriteSucceeded; }
    // Returns an empty pointer, so the caller holds nothing.
    std::shared_ptr<void> KeepCurrent() override { return nullptr; }
    ISonitrakPickList* MusicPickList() override { return music; }
    ISonitrakPickList* SpotPickList() override { return spot; }

    // "03/05/2024 14:30:00" for a valid time, "-" otherwise.
    static std::string Text(const COleDateTime& time) {
        // Any status other than valid, null included, gives "-".
        if (time.GetStatus() != COleDateTime::valid) return "-";
        char text[32];
        // The month comes before the day; with a four-digit year the text is 19 characters, well
        // inside the 32 of the buffer.
        std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", time.GetMonth(), time.GetDay(),
                      time.GetYear(), time.GetHour(), time.GetMinute(), time.GetSecond());
        return text;
    }
};
