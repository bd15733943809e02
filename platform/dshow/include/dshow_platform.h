#pragma once
// What this platform's media layer lets hosts and tests choose: the audio back end, where the
// null device's sound goes, and the pace of the system reference clock.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mmreg.h"
#include "strmif.h"
#include "vfwmsgs.h"

namespace platform::dshow {

// Choice: the audio renderer's device. Sdl plays through SDL2 on the machine's sound output
// (PipeWire, PulseAudio or ALSA, whichever SDL finds; SDL_AUDIODRIVER=disk writes the PCM to
// SDL's file). Null takes the PCM and hands it to the null sink (it still plays at the clock's
// pace unless the graph has no clock): tests and benchmarks choose it. Absent has no device.
// The default comes from SONITRAK_AUDIO_BACKEND ("sdl", "null", "absent"), else Sdl.
// A renderer whose device cannot be opened refuses its connection with VFW_E_NO_AUDIO_HARDWARE,
// so rendering fails with that code; one that cannot open it when the graph starts fails the
// start with it.
// SetAudioBackend(std::nullopt) gives the choice back to the environment. Any call also retires
// the SDL outputs open so far (a renderer keeps its output from the connection on, and one let
// go is kept open a few seconds for the next play): the next start opens with SDL's settings
// (SDL_AUDIODRIVER, SDL_DISKAUDIOFILE) as they are then.
// A stopped renderer is silent at once; at the end of the stream EC_COMPLETE comes once what was
// written has been heard.
enum class AudioBackend { Null, Sdl, Absent };
PLATFORM_API void SetAudioBackend(std::optional<AudioBackend> backend);
PLATFORM_API AudioBackend GetAudioBackend();

// Receives what the null device plays (on the streaming thread), in order.
using NullAudioSink = std::function<void(const WAVEFORMATEX& format, const BYTE* data, size_t length)>;
PLATFORM_API void SetNullAudioSink(NullAudioSink sink);

// Whether the chosen back end's device opens for 16-bit mono PCM at `samplesPerSecond`: S_OK,
// or VFW_E_NO_AUDIO_HARDWARE with what the device said in `reason`. An SDL output it opened is
// kept open a few seconds for a graph that plays next, then closed.
PLATFORM_API HRESULT ProbeAudioOutput(DWORD samplesPerSecond, std::string* reason);

// The system reference clock runs `rate` times real time (tests play long material quickly).
PLATFORM_API void SetSystemClockRateForTesting(double rate);
// The process's system reference clock (AddRef'd).
PLATFORM_API HRESULT GetSystemClock(IReferenceClock** ppClock);

// Graph building (Render, RenderFile, and Connect when a direct connection fails) tries the
// filters already in the graph before registered filters and media objects, best merit first,
// never inserting one of merit MERIT_DO_NOT_USE or less. Two rules keep a caller's plan intact:
//   - A file sink (a filter answering IFileSinkFilter, such as the File Writer) is never chosen
//     by Render or RenderFile; it takes only the connections asked of it by pin (Connect,
//     ConnectDirect).
//   - A filter the caller put in the graph that takes a stream keeps it even when its own outputs
//     lead nowhere; those outputs stay unconnected and the render answers VFW_S_PARTIAL_RENDER.
//     So a writer filter can wait in the graph for RenderFile to feed it, and the caller then
//     connects its output to the File Writer itself.
// RenderFile and AddSourceFilter open WAV files (PCM, or GSM 06.10 in 33-byte frames) through
// the WAV file source (wavfile.h); other files fail with VFW_E_UNKNOWN_FILE_TYPE.

// A filter registered with the filter mapper (HKCR\CLSID\{083863F1-...}\Instance\{clsid}).
struct RegisteredPin {
    std::u16string name;
    bool output;
    bool rendered;
    std::vector<std::pair<GUID, GUID>> types;  // major, subtype (GUID_NULL: any)
};
struct RegisteredFilter {
    CLSID clsid;
    std::u16string name;
    DWORD merit;
    std::vector<RegisteredPin> pins;
};
PLATFORM_API std::vector<RegisteredFilter> EnumRegisteredFilters();

// Whether a refused sample (a failed Receive or delivery) is the stream's error. A filter that is
// stopping refuses with VFW_E_WRONG_STATE, or with VFW_E_NOT_COMMITTED once its allocator is let
// go, while the graph stops; one that has had its end of stream refuses what still comes with
// VFW_E_SAMPLE_REJECTED_EOS: none of these is an error. The source whose thread delivered reports
// every other failure once, as EC_ERRORABORT; a filter that delivers on its own (at its end of
// stream) reports its own.
inline bool IsStreamError(HRESULT hr) {
    return FAILED(hr) && hr != VFW_E_WRONG_STATE && hr != VFW_E_NOT_COMMITTED && hr != VFW_E_SAMPLE_REJECTED_EOS;
}

}  // namespace platform::dshow
