#pragma once
// Streamtap through its registered module against the recorder peer on loopback: the graph
// pieces, a recording renderer and the expected audio of what the peer served.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "atlbase.h"
#include "media/streamtap.h"
#include "recorder_peer/recorder_process.h"
#include "streams.h"

namespace streamtaptest {

constexpr LONGLONG kSecond = 10000000;
constexpr LONGLONG kStart = 133000000000000000LL;  // the peer's recording start, a whole second

struct RenderedSample {
    REFERENCE_TIME start = 0, end = 0;
    LONGLONG mediaStart = 0, mediaEnd = 0;
    bool discontinuity = false;
    std::string bytes;
};

// A renderer that accepts anything and keeps what it renders.
class RecordingRenderer final : public CBaseRenderer {
public:
    explicit RecordingRenderer(HRESULT* phr) : CBaseRenderer(GUID_NULL, "Recording renderer", nullptr, phr) {}
    HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }
    HRESULT DoRenderSample(IMediaSample* s) override;
    std::vector<RenderedSample> Samples();

private:
    std::mutex mutex_;
    std::vector<RenderedSample> samples_;
};

class StreamtapTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the peer (a 40 s recording, a still a second, plus the switches).
    void StartPeer(const std::vector<std::string>& switches = {}, int lengthSeconds = 40);
    CComBSTR Host() const;
    // A new Streamtap filter (its IStreamtap in tap_).
    void MakeFilter();
    void MakeGraph();
    IPin* Pin(const char16_t* id);
    CComPtr<IMediaSeeking> Seeking(const char16_t* id);
    // A recording renderer fed straight from the pin, in the graph (made when there is none).
    RecordingRenderer* RecordFrom(IPin* out);
    // The next completion or error event (0 when none comes within `limit`).
    long WaitForEnd(LONG_PTR* param1 = nullptr, std::chrono::milliseconds limit = std::chrono::seconds(20));
    std::vector<int16_t> TakePcm();
    // libgsm's decode of the peer's audio from `frame` for `bytes` bytes, each range in turn.
    std::vector<int16_t> ExpectedPcm(const std::vector<std::pair<LONGLONG, LONGLONG>>& ranges);
    // Rounded-up segment bytes of a duration.
    static LONGLONG SegmentBytes(LONGLONG duration);
    // The peer's logged requests on a port (hex), once it has logged at least `atLeast` of them
    // or 5 s have passed: a still request is written without waiting for the reply.
    std::vector<std::string> Requests(int port, size_t atLeast = 0);
    // Lets the filter and the graph go, and waits until the peer saw every connection closed.
    bool ReleaseAndWaitAllClosed();

    std::unique_ptr<recorder::RecorderProcess> peer_;
    std::string audio_;  // the peer's whole recording
    CComPtr<IBaseFilter> filter_;
    CComPtr<IStreamtap> tap_;
    CComPtr<IGraphBuilder> graph_;
    CComPtr<IMediaControl> control_;
    CComPtr<IMediaEventEx> events_;
    CComPtr<IBaseFilter> recorder_;
    std::mutex pcmMutex_;
    std::vector<int16_t> pcm_;
};

}  // namespace streamtaptest
