#pragma once
// The day view's playback, which a dialog stops while it lists airplays and pauses or resumes on
// the reviewer's key.

namespace logdesk {

class PlaybackLink {
public:
    virtual ~PlaybackLink() = default;
    virtual void StopPlayback() = 0;
    virtual void PausePlayback() = 0;
    virtual void ResumePlayback() = 0;
};

}  // namespace logdesk
