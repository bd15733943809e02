/*
 * Plays a range of the day as sound, while keeping the play point, a pause state and the host's
 * events consistent. The sound is made in chunks of at most an hour from MakeRecording and played
 * by player_. Only Tick chains one chunk to the next and follows the position, so it has to be
 * called while sound plays. The sounding_ flag keeps each started event paired with one stopped
 * event. timeReached fires at most once per Play, when the point reaches the range end.
 */
#include "day_playback.h"

#include <algorithm>

#include "dayview/dayview.h"
#include "gsm_recording.h"

namespace dayview {
namespace {

// One stretch of sound is made at a time, so a long range never holds a day of audio.
constexpr DATE kChunk = 1.0 / 24;
// Half a frame: positions this close to a moment count as there.
constexpr DATE kTolerance = kFrameSeconds / 2 / 86400.0;

}  // namespace

HRESULT DayPlayback::Play(const DayModel& day, DATE start, DATE end, DATE from, bool playNow, std::string& error) {
    Stop();
    hasRange_ = true;
    rangeStart_ = start;
    rangeEnd_ = end;
    eventTime_ = end;
    eventDue_ = true;
    // A from of 0 means the range's start. Any other value is clamped into the range.
    point_ = from == 0 ? start : std::clamp(from, start, end);
    if (!playNow) return S_OK;
    return StartSound(day, error);
}

void DayPlayback::Stop() {
    paused_ = false;
    // The position is read before Close, which would lose it.
    if (sounding_) FollowPosition();
    player_.Close();
    if (sounding_) EndSound(kStoppedByCall);
}

void DayPlayback::Pause() {
    if (!sounding_) return;
    FollowPosition();
    // When pausing fails, the player is closed so that Resume builds fresh sound from point_.
    paused_ = SUCCEEDED(player_.Pause());
    if (!paused_) player_.Close();
    EndSound(kPausedByCall);
}

HRESULT DayPlayback::Resume(const DayModel& day, std::string& error) {
    if (!hasRange_ || sounding_) return S_OK;
    // A held player continues from where it paused, without new sound being made.
    if (paused_ && player_.Open() && SUCCEEDED(player_.Resume())) {
        paused_ = false;
        sounding_ = true;
        if (events_.started) events_.started();
        return S_OK;
    }
    // Within half a frame of the end counts as at the end, so playback starts the range over.
    if (point_ >= rangeEnd_ - kTolerance) point_ = rangeStart_;  // at the end: again from the start
    return StartSound(day, error);
}

HRESULT DayPlayback::Skip(const DayModel& day, double seconds, std::string& error) {
    if (!hasRange_) return S_OK;
    if (sounding_) FollowPosition();
    const bool wasSounding = sounding_;
    // Seconds become days: 30 s is 30/86400.
    const HRESULT hr = MoveTo(day, point_ + seconds / 86400.0, error);
    // If sound was playing, MoveTo has already restarted it; otherwise Skip starts sound from the
    // new point.
    if (FAILED(hr) || wasSounding) return hr;
    return StartSound(day, error);
}

HRESULT DayPlayback::MoveTo(const DayModel& day, DATE point, std::string& error) {
    if (!hasRange_) {
        point_ = point;
        return S_OK;
    }
    point_ = std::clamp(point, rangeStart_, rangeEnd_);
    if (!sounding_) {
        // A held graph would resume from its old place.
        paused_ = false;
        player_.Close();
        return S_OK;
    }
    // Sound goes on from the new point without a stop and start the host would hear of.
    return StartSound(day, error);
}

HRESULT DayPlayback::StartSound(const DayModel& day, std::string& error) {
    paused_ = false;
    chunkStart_ = point_;
    // For example, a point 10 minutes before the range end gives a 10-minute chunk.
    chunkEnd_ = std::min(rangeEnd_, point_ + kChunk);
    // The started event is still fired before the stopped one, so the host sees a pair even when
    // nothing plays.
    if (!(chunkEnd_ > chunkStart_ + kTolerance)) {
        // Nothing left to hear: the range ends here.
        const bool wasSounding = sounding_;
        point_ = rangeEnd_;
        player_.Close();
        if (!wasSounding && events_.started) {
            sounding_ = true;
            events_.started();
        }
        CheckEventTime();
        EndSound(kReachedRangeEnd);
        return S_OK;
    }
    const HRESULT hr = player_.Start(MakeRecording(day, chunkStart_, chunkEnd_), error);
    if (FAILED(hr)) {
        const bool wasSounding = sounding_;
        player_.Close();
        if (wasSounding) EndSound(kStoppedByFailure);
        return hr;
    }
    if (!sounding_) {
        sounding_ = true;
        if (events_.started) events_.started();
    }
    return S_OK;
}

void DayPlayback::FollowPosition() {
    if (!player_.Open() || paused_) return;
    // Capped at the chunk's end, so the point never runs past sound that was made.
    point_ = std::min(chunkEnd_, chunkStart_ + player_.PositionSeconds() / 86400.0);
}

void DayPlayback::CheckEventTime() {
    if (eventDue_ && point_ >= eventTime_ - kTolerance) {
        eventDue_ = false;
        if (events_.timeReached) events_.timeReached();
    }
}

void DayPlayback::EndSound(LONG reason) {
    if (!sounding_) return;
    sounding_ = false;
    if (events_.stopped) events_.stopped(reason);
}

void DayPlayback::Tick(const DayModel& day) {
    if (!sounding_) return;
    HRESULT failure = S_OK;
    // When the chunk ends with a failure, the position is kept and playback stops with a failure
    // reason.
    if (player_.TakeEnd(&failure)) {
        if (FAILED(failure)) {
            FollowPosition();
            player_.Close();
            EndSound(kStoppedByFailure);
            return;
        }
        point_ = chunkEnd_;
        CheckEventTime();
        // If more of the range remains, the next chunk starts from the chunk's end. Its error text
        // is not reported.
        if (chunkEnd_ < rangeEnd_ - kTolerance) {
            std::string error;
            if (FAILED(StartSound(day, error))) {
                player_.Close();
                EndSound(kStoppedByFailure);
            }
            return;
        }
        point_ = rangeEnd_;
        player_.Close();
        EndSound(kReachedRangeEnd);
        return;
    }
    FollowPosition();
    CheckEventTime();
}

}  // namespace dayview
