/*
 * Declares the COM object that saves recordings from a server to a file and converts saved WAV
 * files to PCM. The public save forms differ in how the request arrives (channel ID, encrypted
 * BSTR, byte pointer or SAFEARRAY, single clip or playlist). The object holds at most one graph at
 * a time in graph_, control_, mediaFilter_ and streamtap_. SaveCore and ConvertFile both end by
 * tearing that graph down, ConvertFile also starts that way, and FinalRelease calls TearDownGraph
 * once more. displayErrors_ and safetyOptions_ are per-object settings that last across calls.
 */
#pragma once
// CSonitrakClipkeeper: the saver object. Each save form ends in SaveCore, which validates the
// request, builds the graph for the file name (BuildSaveGraph), hands the playlist to Streamtap,
// runs the graph to its end and tears it down, bracketed by begin and end event-log records.
#include <chrono>
#include <optional>
#include <string>

#include "atlbase.h"
#include "atlcom.h"
#include "clipkeeper_dispatch.h"
#include "media/streamtap.h"
#include "objsafe.h"
#include "streams.h"

namespace clipkeeper {

extern const char kClipkeeperClassScript[];

// CComMultiThreadModel makes reference counting thread-safe, matching the Free threading model in
// the registry script. ISupportErrorInfoImpl lets callers read the text that ReportError attaches
// through AtlReportError. The dispatch base serves script callers from the kClipkeeperMembers
// table.
class ATL_NO_VTABLE CSonitrakClipkeeper : public CComObjectRootEx<CComMultiThreadModel>,
                                          public CComCoClass<CSonitrakClipkeeper, &CLSID_SonitrakClipkeeper>,
                                          public ISupportErrorInfoImpl<&IID_ISonitrakClipkeeper>,
                                          public platform::IDispatchImpl<ISonitrakClipkeeperScriptForms,
                                                                         &IID_ISonitrakClipkeeper, kClipkeeperMembers>,
                                          public IObjectSafety {
public:
    // Registers and unregisters the class from kClipkeeperClassScript.
    // DECLARE_PROTECT_FINAL_CONSTRUCT keeps the object from being destroyed if its reference count
    // falls to zero during construction.
    DECLARE_REGISTRY_SCRIPT(kClipkeeperClassScript)
    DECLARE_PROTECT_FINAL_CONSTRUCT()
    DECLARE_GET_CONTROLLING_UNKNOWN()

    BEGIN_COM_MAP(CSonitrakClipkeeper)
    COM_INTERFACE_ENTRY(ISonitrakClipkeeper)
    COM_INTERFACE_ENTRY(IDispatch)
    COM_INTERFACE_ENTRY(IObjectSafety)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    void FinalRelease() { TearDownGraph(); }

    // ISonitrakClipkeeper
    STDMETHOD(SaveAs)(BSTR server, LONG channelID, DATE startTime, DATE endTime, BSTR fileName) override;
    STDMETHOD(ConvertToPCM)(BSTR fileName) override;
    // secondsOfAudio is the clip's duration. Validate rejects zero or a negative value with
    // E_INVALIDARG, and SaveCore turns the value into 100-nanosecond units for Streamtap.
    STDMETHOD(EncryptedSaveAs)(BSTR server, BSTR encryptedRequest, DATE startTime, LONG secondsOfAudio,
                               BSTR fileName) override;
    STDMETHOD(get_DisplayErrors)(VARIANT_BOOL* pVal) override;
    STDMETHOD(put_DisplayErrors)(VARIANT_BOOL newVal) override;
    STDMETHOD(EncryptedSaveVideoAs)(BSTR server, BSTR encryptedRequest, LONG stationId, DATE startTime,
                                    LONG secondsOfAudio, BSTR fileName) override;
    STDMETHOD(EncryptedSaveStillsAs)(BSTR server, BSTR encryptedRequest, LONG stationId, DATE startTime,
                                     LONG secondsOfAudio, BSTR fileName) override;
    STDMETHOD(EncryptedSaveVideoAndStillsAs)(BSTR server, BSTR encryptedRequest, LONG stationId, DATE startTime,
                                             LONG secondsOfAudio, BSTR fileName) override;
    // The Bytes forms take the encrypted request as a raw pointer and a length. Validate rejects a
    // negative length, a length given with a null pointer, and a length not divisible by the entry
    // count. A non-empty request lets channelID be zero or negative.
    STDMETHOD(EncryptedBytesSaveAs)(BSTR server, BYTE* encryptedRequest, LONG encryptedRequestLength, LONG channelID,
                                    DATE startTime, LONG secondsOfAudio, BSTR fileName) override;
    STDMETHOD(EncryptedBytesSaveVideoAs)(BSTR server, BYTE* encryptedRequest, LONG encryptedRequestLength,
                                         LONG channelID, DATE startTime, LONG secondsOfAudio, BSTR fileName) override;
    STDMETHOD(EncryptedBytesSaveStillsAs)(BSTR server, BYTE* encryptedRequest, LONG encryptedRequestLength,
                                          LONG channelID, DATE startTime, LONG secondsOfAudio, BSTR fileName) override;
    STDMETHOD(EncryptedBytesSaveVideoAndStillsAs)(BSTR server, BYTE* encryptedRequest, LONG encryptedRequestLength,
                                                  LONG channelID, DATE startTime, LONG secondsOfAudio,
                                                  BSTR fileName) override;
    STDMETHOD(EncryptedArraySaveAs)(BSTR server, SAFEARRAY* encryptedRequest, LONG channelID, DATE startTime,
                                    LONG secondsOfAudio, BSTR fileName) override;
    STDMETHOD(EncryptedArraySaveVideoAs)(BSTR server, SAFEARRAY* encryptedRequest, LONG channelID, DATE startTime,
                                         LONG secondsOfAudio, BSTR fileName) override;
    STDMETHOD(EncryptedArraySaveStillsAs)(BSTR server, SAFEARRAY* encryptedRequest, LONG channelID, DATE startTime,
                                          LONG secondsOfAudio, BSTR fileName) override;
    STDMETHOD(EncryptedArraySaveVideoAndStillsAs)(BSTR server, SAFEARRAY* encryptedRequest, LONG channelID,
                                                  DATE startTime, LONG secondsOfAudio, BSTR fileName) override;
    // Start times and durations pair up by index, one clip each. SaveCore hands count entries of
    // both to Streamtap, as FILETIME starts and 100-nanosecond lengths.
    STDMETHOD(SaveConformantPlaylistAs)(BSTR server, LONG channelID, DATE* startTimes, LONG startTimesLength,
                                        LONG* durationsInSeconds, LONG durationsLength, BSTR fileName) override;
    STDMETHOD(SaveArrayPlaylistAs)(BSTR server, LONG channelID, SAFEARRAY* startTimes, SAFEARRAY* durationsInSeconds,
                                   BSTR fileName) override;
    // The encrypted bytes must divide evenly by the entry count: Validate accepts 96 bytes for
    // three entries but rejects 100.
    STDMETHOD(SaveEncryptedConformantPlaylistAs)(BSTR server, LONG channelID, DATE* startTimes, LONG startTimesLength,
                                                 LONG* durationsInSeconds, LONG durationsLength, BSTR fileName,
                                                 BYTE* encryptedRequests, LONG encryptedRequestsLength) override;
    STDMETHOD(SaveEncryptedArrayPlaylistAs)(BSTR server, LONG channelID, SAFEARRAY* startTimes,
                                            SAFEARRAY* durationsInSeconds, BSTR fileName,
                                            SAFEARRAY* encryptedRequests) override;

    // ISonitrakClipkeeperScriptForms
    STDMETHOD(EncryptedBytesSaveAsForScript)(BSTR server, SAFEARRAY* encryptedRequest, LONG encryptedRequestLength,
                                             LONG channelID, DATE startTime, LONG secondsOfAudio,
                                             BSTR fileName) override;
    // The ForScript forms take a SAFEARRAY where the native form takes a pointer, since script
    // callers cannot pass raw memory, and they keep the separate length argument beside it.
    STDMETHOD(EncryptedBytesSaveStillsAsForScript)(BSTR server, SAFEARRAY* encryptedRequest,
                                                   LONG encryptedRequestLength, LONG channelID, DATE startTime,
                                                   LONG secondsOfAudio, BSTR fileName) override;
    STDMETHOD(EncryptedBytesSaveVideoAndStillsAsForScript)(BSTR server, SAFEARRAY* encryptedRequest,
                                                           LONG encryptedRequestLength, LONG channelID,
                                                           DATE startTime, LONG secondsOfAudio,
                                                           BSTR fileName) override;
    STDMETHOD(SaveConformantPlaylistAsForScript)(BSTR server, LONG channelID, SAFEARRAY* startTimes,
                                                 LONG startTimesLength, SAFEARRAY* durationsInSeconds,
                                                 LONG durationsLength, BSTR fileName) override;
    STDMETHOD(SaveEncryptedConformantPlaylistAsForScript)(BSTR server, LONG channelID, SAFEARRAY* startTimes,
                                                          LONG startTimesLength, SAFEARRAY* durationsInSeconds,
                                                          LONG durationsLength, BSTR fileName,
                                                          SAFEARRAY* encryptedRequests,
                                                          LONG encryptedRequestsLength) override;

    // IObjectSafety: only INTERFACESAFE_FOR_UNTRUSTED_CALLER, kept per object.
    STDMETHOD(GetInterfaceSafetyOptions)(REFIID riid, DWORD* pdwSupportedOptions, DWORD* pdwEnabledOptions) override;
    STDMETHOD(SetInterfaceSafetyOptions)(REFIID riid, DWORD dwOptionSetMask, DWORD dwEnabledOptions) override;

    // A save or conversion whose graph has not ended within its bound fails with this.
    static constexpr HRESULT kSaveTimedOut = HRESULT_FROM_WIN32(ERROR_TIMEOUT);

private:
    // The one path of every save form.
    HRESULT SaveCore(BSTR server, const BYTE* request, LONG requestLength, LONG channel, LONG count,
                     const DATE* starts, const LONG* durations, const std::u16string& fileName);
    // Checks the request before any graph is built. Each failure is reported through ReportError
    // and returned, so SaveCore builds nothing.
    HRESULT Validate(BSTR server, const BYTE* request, LONG requestLength, LONG channel, LONG count,
                     const DATE* starts, const LONG* durations);
    template <class Save>
    HRESULT WithBytes(SAFEARRAY* array, std::optional<LONG> length, Save save);
    HRESULT PlaylistSave(BSTR server, LONG channel, const DATE* starts, LONG startsLength, const LONG* durations,
                         LONG durationsLength, BSTR fileName, const BYTE* request, LONG requestLength);
    // The name a save or conversion writes or reads: unchanged for trusted callers; inside the
    // save folder for untrusted ones (reported with E_ACCESSDENIED otherwise).
    HRESULT ResolveName(const std::u16string& given, std::u16string* resolved);

    // On success this must leave control_ and streamtap_ set, because SaveCore calls both right
    // afterwards without checking them.
    HRESULT BuildSaveGraph(const std::u16string& fileName);
    HRESULT BuildWavBranch(IGraphBuilder* graph, IBaseFilter* source, const std::u16string& fileName);
    HRESULT BuildStillsBranch(IGraphBuilder* graph, IBaseFilter* source, const std::u16string& fileName);
    HRESULT BuildVideoBranch(IGraphBuilder* graph, IBaseFilter* source, const std::u16string& fileName, bool asf);
    HRESULT BuildAllBranch(IGraphBuilder* graph, IBaseFilter* source, const std::u16string& fileName);
    // Builds, runs and tears down its own conversion graph, writing the PCM copy under the name
    // PcmName gives (a.wav becomes a_pcm.wav). No graph is left on return, whatever the outcome.
    HRESULT ConvertFile(const std::u16string& fileName);
    // Runs the graph to its end: S_OK on completion, the abort's code when the graph aborts,
    // kSaveTimedOut when it has not ended within the bound.
    HRESULT WaitForCompletion(std::chrono::seconds bound);
    // Works when no graph is built: the media control is checked first, the pointers are released
    // or cleared, and an empty outputFile_ skips the wait on the output file.
    void TearDownGraph();

    // Event-log error record, optional message box, error info; returns hr.
    HRESULT ReportError(const std::string& text, HRESULT hr);
    // Names the server and channel, and adds the first start time in UTC when there is one that
    // converts.
    std::string FailedToRetrieveText(BSTR server, LONG channel, LONG count, const DATE* starts) const;
    // What a graph that failed while it ran says: the file could not be written, the graph ran
    // out of time, or (empty) neither.
    static std::string RunFailureText(HRESULT hr, const std::u16string& file, std::chrono::seconds bound);

    // The graph of the save or conversion now running; null between calls, after TearDownGraph.
    CComPtr<IFilterGraph> graph_;
    CComPtr<IMediaControl> control_;
    // Only ConvertFile fills it, using it to clear the sync source so the conversion runs without
    // a reference clock.
    CComPtr<IMediaFilter> mediaFilter_;
    // Cleared by TearDownGraph before graph_ is released, since the pointer is valid only while
    // the graph holds the filter.
    IStreamtap* streamtap_ = nullptr;  // the graph owns the filter
    // When true, ReportError also shows each error text in a modal message box, which holds the
    // call until the box is dismissed.
    VARIANT_BOOL displayErrors_ = VARIANT_FALSE;
    // The file the current graph writes. TearDownGraph waits until it can open this file
    // exclusively, then clears it.
    std::u16string outputFile_;
    DWORD safetyOptions_ = 0;
};

}  // namespace clipkeeper
