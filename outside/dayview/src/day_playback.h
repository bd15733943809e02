#pragma once
// What the control plays: a range of a station's day with a playback point in it, the sound of
// the stretch from the point on, and the moments the host hears of (sound started, sound
// stopped and why, the end given to the last Play passed). Runs on the control's thread; Tick
// is called there while sound plays.
#include <functional>
#include <string>

#include "day_model.h"
#include "graph_player.h"

namespace dayview {

struct PlaybackEvents {
    std::function<void()> started;
    std::function<void(LONG reason)> stopped;
    std::function<void()> timeReached;
};

class DayPlayback {
public:
    explicit DayPlayback(PlaybackEvents events) : events_(std::move(events)) {}

    // The range becomes [start, end] and the point `from` (clamped into it); the end is the
    // moment event 6 waits for. Sound starts from the point when playNow.
    HRESULT Play(const DayModel& day, DATE start, DATE end, DATE from, bool playNow, std::string& error);
    void Stop();
    void Pause();
    HRESULT Resume(const DayModel& day, std::string& error);
    // Moves the point by `seconds` within the range and plays from there.
    HRESULT Skip(const DayModel& day, double seconds, std::string& error);
    // Moves the point; sound that plays goes on from there.
    HRESULT MoveTo(const DayModel& day, DATE point, std::string& error);
    // Follows the sound: the point, event 6, the next stretch, the end of the range.
    void Tick(const DayModel& day);

    DATE Point() const { return point_; }
    bool Sounding() const { return sounding_; }
    bool HasRange() const { return hasRange_; }

private:
    HRESULT StartSound(const DayModel& day, std::string& error);
    void FollowPosition();
    void CheckEventTime();
    void EndSound(LONG reason);

    PlaybackEvents events_;
    GraphPlayer player_;
    bool hasRange_ = false;
    bool sounding_ = false;
    bool paused_ = false;  // the graph holds its place
    bool eventDue_ = false;
    DATE rangeStart_ = 0, rangeEnd_ = 0, point_ = 0, eventTime_ = 0;
    DATE chunkStart_ = 0, chunkEnd_ = 0;
};

}  // namespace dayview
