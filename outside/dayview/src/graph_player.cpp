/*
 * Plays a GSM recording held in memory by building a DirectShow filter graph around the Bufferfeed
 * source filter. Start hands the bytes to the source, lets the graph builder render its output
 * pin, and keeps the graph's control, event and seeking interfaces. Pause, Resume, PositionSeconds
 * and TakeEnd act on those interfaces and return neutral values once Close has dropped them. Close
 * runs before each new Start, so one player owns at most one graph at a time.
 */
#include "graph_player.h"

#include <cstdio>

#include "dmort.h"
#include "streams.h"
#include "vfwmsgs.h"
#include "media/bufferfeed.h"
#include "media/gsm8820monoformat.h"
#include "uuids.h"

namespace dayview {
namespace {

std::string HexResult(HRESULT hr) {
    // Room for "0x" and eight hex digits plus the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

// What the audio renderer answers when the machine's sound output cannot be opened.
const char kNoSoundOutput[] = "No sound output could be opened on this machine, so nothing can be heard.";

}  // namespace

HRESULT GraphPlayer::Start(const std::string& gsmFrames, std::string& error) {
    // Drops any graph from an earlier call, so a failed Start leaves the player closed.
    Close();
    CComPtr<IBaseFilter> source;
    HRESULT hr = source.CoCreateInstance(CLSID_Bufferfeed);
    if (FAILED(hr)) {
        error = "The memory source filter is not registered (" + HexResult(hr) + ").";
        return hr;
    }
    CComPtr<IBufferfeed> feed;
    hr = source.QueryInterface(&feed);
    if (SUCCEEDED(hr)) {
        AM_MEDIA_TYPE type{};
        hr = Gsm8820MonoFormat::Fill(&type, TRUE, TRUE, 0);
        if (SUCCEEDED(hr)) {
            CComBSTR data;
            // The BSTR is used as a byte buffer holding a copy of the frames, and Attach makes the
            // CComBSTR own it; a null result means the allocation failed.
            data.Attach(SysAllocStringByteLen(gsmFrames.data(), static_cast<UINT>(gsmFrames.size())));
            hr = data ? feed->SetMediaData(&type, data) : E_OUTOFMEMORY;
            // Frees the format block Fill allocated, on both success and failure of SetMediaData.
            MoFreeMediaType(&type);
        }
    }
    if (FAILED(hr)) {
        error = "The recording could not be handed to the memory source (" + HexResult(hr) + ").";
        return hr;
    }
    CComPtr<IGraphBuilder> graph;
    hr = graph.CoCreateInstance(CLSID_FilterGraph);
    if (SUCCEEDED(hr)) hr = graph->AddFilter(source, u"Bufferfeed");
    CComPtr<IPin> out;
    // Render builds the chain from this pin through a decoder to an audio renderer, so a missing
    // decoder or device fails here.
    if (SUCCEEDED(hr)) hr = source->FindPin(u"1", &out);
    if (SUCCEEDED(hr)) hr = graph->Render(out);
    // Checked before the general failure so that a machine without sound output gets its own
    // message.
    if (hr == VFW_E_NO_AUDIO_HARDWARE) {
        error = kNoSoundOutput;
        return hr;
    }
    if (FAILED(hr)) {
        error = "No way to play GSM audio was found: the decoder or the audio device is missing (" + HexResult(hr) + ").";
        return hr;
    }
    // Kept only once rendering succeeded; from here on every failure path calls Close to let the
    // graph go.
    graph_ = graph;
    graph_.QueryInterface(&control_);
    graph_.QueryInterface(&events_);
    graph_.QueryInterface(&seeking_);
    if (!control_ || !events_ || !seeking_) {
        Close();
        error = "The filter graph lacks a control interface.";
        return E_NOINTERFACE;
    }
    hr = control_->Run();
    if (FAILED(hr)) {
        Close();
        error = hr == VFW_E_NO_AUDIO_HARDWARE ? kNoSoundOutput : "The audio could not start (" + HexResult(hr) + ").";
        return hr;
    }
    return S_OK;
}

// S_FALSE when no graph is open.
HRESULT GraphPlayer::Pause() { return control_ ? control_->Pause() : S_FALSE; }
HRESULT GraphPlayer::Resume() { return control_ ? control_->Run() : S_FALSE; }

void GraphPlayer::Close() {
    // Stops streaming before the references go, so the graph is not released while running.
    if (control_) control_->Stop();
    seeking_.Release();
    events_.Release();
    control_.Release();
    graph_.Release();
}

double GraphPlayer::PositionSeconds() const {
    if (!seeking_) return 0;
    LONGLONG position = 0;
    if (FAILED(seeking_->GetCurrentPosition(&position))) return 0;
    // Reference time is in 100 ns units: 25,000,000 reads as 2.5 seconds.
    return position / 1e7;
}

bool GraphPlayer::TakeEnd(HRESULT* failure) {
    if (!events_) return false;
    long code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    // A zero timeout drains only the events already queued and never blocks the caller's thread.
    while (events_->GetEvent(&code, &p1, &p2, 0) == S_OK) {
        // Each event's parameters are freed before they are inspected, whatever the event is.
        events_->FreeEventParams(code, p1, p2);
        if (code == EC_COMPLETE) return true;
        if (code == EC_ERRORABORT || code == EC_USERABORT) {
            // For an error abort the first parameter carries the graph's HRESULT; a user abort
            // reports E_ABORT.
            if (failure) *failure = code == EC_ERRORABORT ? static_cast<HRESULT>(p1) : E_ABORT;
            return true;
        }
    }
    return false;
}

}  // namespace dayview
