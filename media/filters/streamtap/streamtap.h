#pragma once
// CStreamtap: the network source filter, its audio pin "Audio Out" and its optional video pin
// "Video Capture".
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "connection.h"
#include "media/streamtap.h"
#include "streams.h"

class CStreamtap;

// Both pins are source stream pins with their own seeking; one object answers for both bases.
#define STREAMTAP_PIN_IUNKNOWN                                                                                  \
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {                               \
        return CSourceStream::QueryInterface(riid, ppv);                                                       \
    }                                                                                                          \
    ULONG STDMETHODCALLTYPE AddRef() override { return CSourceStream::AddRef(); }                              \
    ULONG STDMETHODCALLTYPE Release() override { return CSourceStream::Release(); }                            \
    ULONG STDMETHODCALLTYPE NonDelegatingAddRef() override { return CSourceStream::NonDelegatingAddRef(); }    \
    ULONG STDMETHODCALLTYPE NonDelegatingRelease() override { return CSourceStream::NonDelegatingRelease(); }

class CStreamtapAudioPin final : public CSourceStream, public CSourceSeeking {
public:
    CStreamtapAudioPin(HRESULT* phr, CStreamtap* filter);
    STREAMTAP_PIN_IUNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    HRESULT GetMediaType(CMediaType* pMediaType) override;
    using CSourceStream::GetMediaType;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    HRESULT FillBuffer(IMediaSample* pSample) override;
    HRESULT OnThreadStartPlay() override;
    HRESULT Active() override;
    HRESULT Inactive() override;

    // Called by the filter under its state lock.
    void ResetSegments();
    HRESULT FetchSegment();

    CCritSec* Lock() { return &lock_; }

protected:
    HRESULT ChangeStart() override;
    HRESULT ChangeStop() override;
    HRESULT ChangeRate() override;

private:
    HRESULT FetchLocked();
    // Flushes, ends the conversation (within the reply grace), stops the streaming thread, runs
    // whileStopped, and lets the thread go again.
    void RestartThread(const std::function<void()>& whileStopped);
    // Restarts the thread without a new fetch: a stop already reached, or a new rate
    // (`playOn`), where the stream goes on with the reply on its way.
    void RestartKeepingConversation(bool playOn);
    // Writes one chunk request; none may be asked while another is unanswered.
    void Ask(const IRWSocketPtr& socket, LONGLONG bytes);
    // Reads the reply still owed on the connection, so it is let go between requests; with `keep`
    // its audio waits for the next sample. False when the reply was lost to a stalled server.
    bool ReadOwedReply(bool keep);
    // Keeps what a sample holds for the next one, where a restart ended its filling.
    HRESULT KeepForNextSample(IMediaSample* sample, const BYTE* data, long filled);
    // Takes a stop set since the last look as the segment's end.
    void TakeNewStop();
    // Reports a cut-short stream (unless Stop or a seek ended it) and lets the connection go.
    HRESULT EndCutShort(HRESULT failure);

    // The streaming state: FillBuffer keeps it under lock_ across its socket calls.
    CCritSec lock_;
    CStreamtap* filter_;
    StreamConnection connection_;
    LONGLONG streamPosition_ = 0;
    LONGLONG skip_ = 0;
    LONGLONG segmentEnd_ = 0;
    LONGLONG segmentOffset_ = 0;  // units into the current segment the next fetch starts at
    bool firstFetch_ = true;      // the next fetch may begin late (skip)
    // The one chunk asked of the connection and not read yet (0: none). The next sample's chunk
    // is asked as soon as a sample's audio is read whole, so its reply travels while this sample
    // is decoded; the server never holds more than one request unanswered.
    LONGLONG asked_ = 0;
    HRESULT askFailed_ = S_OK;  // asking for the next chunk failed: reported when it is due
    // Audio read from the connection that no delivered sample holds (a restart came between):
    // it belongs at the stream position and fills the next sample first.
    std::vector<BYTE> pending_;
    bool fetchOwed_ = false;  // a restart ended the current segment's fetch: the next pass fetches

    // The seeking values (the base's, under seekLock_) and what seeks exchange with the
    // streaming thread: a seek stores its values without waiting on a read in progress.
    CCritSec seekLock_;
    LONGLONG startInUse_ = 0;        // the start the streamed segment was fetched from
    bool newStop_ = false;           // a stop is waiting for the streaming thread to take it
    LONGLONG newStopEnd_ = 0;        // its stream position
    LONGLONG positionShown_ = 0;     // the stream position after the last sample filled
};

class CStreamtapVideoPin final : public CSourceStream, public CSourceSeeking, public IKsPropertySet {
public:
    CStreamtapVideoPin(HRESULT* phr, CStreamtap* filter);
    STREAMTAP_PIN_IUNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    HRESULT GetMediaType(CMediaType* pMediaType) override;
    using CSourceStream::GetMediaType;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    HRESULT FillBuffer(IMediaSample* pSample) override;
    HRESULT OnThreadStartPlay() override;
    HRESULT Active() override;
    HRESULT Inactive() override;

    STDMETHODIMP Set(REFGUID guidPropSet, DWORD dwPropID, LPVOID pInstanceData, DWORD cbInstanceData, LPVOID pPropData,
                     DWORD cbPropData) override;
    STDMETHODIMP Get(REFGUID guidPropSet, DWORD dwPropID, LPVOID pInstanceData, DWORD cbInstanceData, LPVOID pPropData,
                     DWORD cbPropData, DWORD* pcbReturned) override;
    STDMETHODIMP QuerySupported(REFGUID guidPropSet, DWORD dwPropID, DWORD* pTypeSupport) override;

    // Called by the filter under its state lock.
    void ResetPositions(LONGLONG total);
    HRESULT FetchSegment();
    CCritSec* Lock() { return &lock_; }

protected:
    HRESULT ChangeStart() override;
    HRESULT ChangeStop() override;
    HRESULT ChangeRate() override;

private:
    HRESULT FetchLocked();
    // Flushes, closes the connection at once, stops the streaming thread, runs whileStopped, and
    // lets the thread go again (a new fetch follows).
    void RestartThread(const std::function<void()>& whileStopped);
    // Restarts the thread without a new fetch: a stop already reached, or a new rate
    // (`playOn`), where the stills go on.
    void RestartKeepingStream(bool playOn);

    CCritSec lock_;
    CStreamtap* filter_;
    StreamConnection connection_;
    LONGLONG seekStart_ = 0;  // written under both locks: a refused seek puts it back as the start
    bool firstFrame_ = true;
    bool cut_ = false;         // a stop or restart ended a read in the middle of a block
    HRESULT failed_ = S_OK;    // reported as the stream's abort when it is due
    // The base's seeking values, and the stop and the last frame's time a stop is measured
    // against: a seek or stop stores them without waiting on a read in progress.
    CCritSec seekLock_;
    LONGLONG lastFrameTime_ = 0;
    LONGLONG endTime_ = 0;
};

// What the pins read of the filter's playlist.
struct Playlist {
    std::string server;
    long station = 0;
    long count = 0;
    std::vector<LONGLONG> starts;
    std::vector<LONGLONG> durations;
    LONGLONG firstStart = 0;
    std::vector<BYTE> requestBytes;

    LONGLONG Total() const {
        LONGLONG sum = 0;
        for (LONGLONG d : durations) sum += d;
        return sum;
    }
};

class CStreamtap final : public CSource, public IStreamtap, public ISpecifyPropertyPages {
public:
    static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    ~CStreamtap() override;

    DECLARE_IUNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP GetServer(BSTR* server) override;
    STDMETHODIMP GetStationID(long* stationID) override;
    STDMETHODIMP GetFrom(LONGLONG* from) override;
    STDMETHODIMP GetDuration(LONGLONG* duration) override;
    STDMETHODIMP SetPlaySource(BSTR server, long stationID, LONGLONG from, LONGLONG duration, BSTR encryptedRequest) override;
    STDMETHODIMP GetEnableVideo(BOOL* enabled) override;
    STDMETHODIMP SetEnableVideo(BOOL enabled) override;
    STDMETHODIMP SetPlaySourceEncryptedBytes(BSTR server, long stationID, LONGLONG from, LONGLONG duration,
                                             BYTE* encryptedRequest, long encryptedRequestLength) override;
    STDMETHODIMP SetPlaySourceEncryptedArray(BSTR server, long stationID, LONGLONG from, LONGLONG duration,
                                             SAFEARRAY* encryptedRequest) override;
    STDMETHODIMP SetPlaylistEncryptedBytes(BSTR server, long stationID, long count, LONGLONG* starts, LONGLONG* durations,
                                           BYTE* encryptedRequests, long encryptedRequestsLength) override;
    STDMETHODIMP GetPages(CAUUID* pPages) override;

    // The pins read these under their own lock; the set methods change them under both.
    const Playlist& playlist() const { return playlist_; }
    std::atomic<long>& currentSegment() { return currentSegment_; }
    // How long one read may wait on a server that keeps the connection open without sending.
    int ServerBoundMs() const { return serverBoundMs_; }

private:
    CStreamtap(LPUNKNOWN pUnk, HRESULT* phr);
    void ReadSettings(Playlist* settings);
    void WriteSettings();

    Playlist playlist_;
    // The playlist's station for GetStationID, which reads without the state lock (held through
    // the fetches of a set call).
    std::atomic<long> station_{0};
    std::atomic<long> currentSegment_{0};
    std::unique_ptr<CStreamtapAudioPin> audio_;  // also in the pin list
    std::unique_ptr<CStreamtapVideoPin> video_;  // in the pin list while video is enabled
    std::atomic<BOOL> enableVideo_{FALSE};
    int serverBoundMs_ = 30000;
};
