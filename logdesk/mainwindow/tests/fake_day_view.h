/*
 * Stands in for the day-view control: each command is appended as text to calls, while the getters
 * return fields that a test sets beforehand (point, earliestMedia) or that setters stored
 * (station, dayStart). Times are written as whole seconds after kDay through Sec, so a whole
 * sequence of calls can be compared with one string from Take, which also clears the record for
 * the next step.
 */
#pragma once
// A day-view control that records the calls the window's logic makes, with a settable playback
// point and oldest media.
#include <string>
#include <vector>

#include "logdesk/mainwindow/DayViewControl.h"
#include "oledatetime.h"

namespace mainwindowtest {

inline const COleDateTime kDay(2024, 3, 5, 0, 0, 0);
inline COleDateTime At(double seconds) { return kDay + COleDateTimeSpan(seconds / 86400.0); }
// Seconds after kDay, as text ("-10", "120").
inline std::string Sec(DATE time) {
    return std::to_string((COleDateTime(time) - kDay).GetTotalSeconds() < 0
                              ? -static_cast<long long>((kDay - COleDateTime(time)).GetTotalSeconds())
                              : static_cast<long long>((COleDateTime(time) - kDay).GetTotalSeconds()));
}

class FakeDayView : public logdesk::DayViewControl {
public:
    std::vector<std::string> calls;
    // GetPlaybackPoint returns this, so tests set it to place the playback point before pressing a
    // key.
    DATE point = 0;
    // GetEarliestMedia returns this whatever station is asked for.
    DATE earliestMedia = 0;
    long station = 0;
    DATE dayStart = 0;

    long GetStationID() override { return station; }
    DATE GetDayStart() override { return dayStart; }
    void SetObsoleteText(const _bstr_t&) override { calls.push_back("SetObsoleteText"); }
    void SetDayStart(DATE start) override { dayStart = start; calls.push_back("SetDayStart " + Sec(start)); }
    void Reload() override { calls.push_back("Reload"); }
    void SetStationID(long id) override { station = id; calls.push_back("SetStationID " + std::to_string(id)); }
    DATE GetPlaybackPoint() override { return point; }
    void StopPlayback() override { calls.push_back("Stop"); }
    void ResumePlayback() override { calls.push_back("Resume"); }
    void PausePlayback() override { calls.push_back("Pause"); }
    void RedrawItem() override { calls.push_back("RedrawItem"); }
    // Records the id, start, end, the playNow flag and the point to play from; a from of 0 is
    // written as a bare "0" rather than as seconds after kDay.
    void Play(long id, DATE start, DATE end, long playNow, DATE from) override {
        calls.push_back("Play " + std::to_string(id) + " " + Sec(start) + " " + Sec(end) + " " + std::to_string(playNow) +
                        " " + (from == 0 ? std::string("0") : Sec(from)));
    }
    void SetItemStart(DATE) override { calls.push_back("SetItemStart"); }
    void SetItemEnd(DATE) override { calls.push_back("SetItemEnd"); }
    void SkipForward(long seconds) override { calls.push_back("SkipForward " + std::to_string(seconds)); }
    void SkipBackward(long seconds) override { calls.push_back("SkipBackward " + std::to_string(seconds)); }
    DATE GetEarliestMedia(long) override { return earliestMedia; }
    void SetServer(const _bstr_t&) override { calls.push_back("SetServer"); }
    void SetUserName(const _bstr_t&) override { calls.push_back("SetUserName"); }
    void SetPassword(const _bstr_t&) override { calls.push_back("SetPassword"); }
    void Initialize() override { calls.push_back("Initialize"); }
    void ShowItem(DATE, DATE, DATE, long, long, long) override { calls.push_back("ShowItem"); }

    // The calls since the last look, joined by "; ".
    std::string Take() {
        std::string text;
        // Clearing after joining means each Take reports only the calls made since the previous
        // one.
        for (const std::string& call : calls) text += (text.empty() ? "" : "; ") + call;
        calls.clear();
        return text;
    }
};

}  // namespace mainwindowtest
