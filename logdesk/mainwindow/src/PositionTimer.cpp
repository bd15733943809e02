/*
 * Sends the playback control's position to a callback once a second while running. Attach stores
 * the window, playback and callback, Start marks the timer running and arms a window timer,
 * OnTimer relays each tick, and Stop disarms it.
 */
#include "logdesk/mainwindow/PositionTimer.h"

namespace logdesk {

void PositionTimer::Attach(HWND window, CDayViewPlayback* playback, PositionFeed feed) {
    window_ = window;
    playback_ = playback;
    feed_ = std::move(feed);
}

void PositionTimer::Start() {
    running_ = true;
    // Ticks once at once, so the callback has a position before the first timer message arrives a
    // second later.
    Tick();
    if (window_) ::SetTimer(window_, kTimerId, 1000, nullptr);
}

void PositionTimer::Stop() {
    running_ = false;
    if (window_) ::KillTimer(window_, kTimerId);
}

void PositionTimer::OnTimer(UINT_PTR id) {
    if (id == kTimerId && running_) Tick();
}

void PositionTimer::Tick() {
    if (!playback_ || !feed_) return;
    const COleDateTime point = playback_->GetPlaybackPoint();
    const int region = playback_->GetRegion();
    // In region 1 the element time is measured from the item's end, so it is negative before the
    // end is reached; in every other region it is measured from the item's start.
    const COleDateTimeSpan elementTime = region == 1 ? point - playback_->ItemEnd() : point - playback_->ItemStart();
    feed_(region, point, elementTime);
}

}  // namespace logdesk
