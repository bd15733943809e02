#pragma once
// Plays GSM bytes through Bufferfeed -> Voxdecoder -> the audio renderer, in a graph made
// fresh for each recording. All calls on one thread; the graph streams on its own.
#include <string>

#include "atlbase.h"
#include "control.h"
#include "strmif.h"

namespace dayview {

class GraphPlayer {
public:
    GraphPlayer() = default;
    ~GraphPlayer() { Close(); }
    GraphPlayer(const GraphPlayer&) = delete;
    GraphPlayer& operator=(const GraphPlayer&) = delete;

    // Builds the graph for `gsmFrames` and runs it. On failure `error` says why.
    HRESULT Start(const std::string& gsmFrames, std::string& error);
    HRESULT Pause();
    HRESULT Resume();
    // Stops streaming and lets the graph go.
    void Close();
    bool Open() const { return graph_ != nullptr; }

    // Seconds played into the recording.
    double PositionSeconds() const;
    // True once the recording has played to its end (or failed: then *failure is set).
    bool TakeEnd(HRESULT* failure);

private:
    CComPtr<IGraphBuilder> graph_;
    CComPtr<IMediaControl> control_;
    CComPtr<IMediaEventEx> events_;
    CComPtr<IMediaSeeking> seeking_;
};

}  // namespace dayview
