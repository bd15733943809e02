#pragma once
// CStreamtap: the network source filter, its audio pin "Audio Out" and its optional video pin
// "Video Capture".
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chunk_window.h"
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
    // Flushes, stops the streaming thread, runs whileStopped, and lets the thread go again.
    void RestartThread(bool closeConnection, const std::function<void()>& whileStopped);

    CCritSec lock_;
    CStreamtap* filter_;
    StreamConnection connection_;
    std::atomic<bool> closing_{false};  // Stop or a seek ends the connection on purpose
    LONGLONG streamPosition_ = 0;
    LONGLONG skip_ = 0;
    LONGLONG segmentEnd_ = 0;
    LONGLONG segmentOffset_ = 0;  // units into the current segment the next fetch starts at
    bool firstFetch_ = true;      // the next fetch may begin late (skip)
    // Chunks asked of the current connection and not read yet: the next samples' chunks are
    // asked for before this one goes downstream, so the server works while the decoder does.
    streamtap::ChunkWindow asked_;
    HRESULT askFailed_ = S_OK;  // asking ahead failed: reported when the next sample is due
    // Asks for the chunks the window plans from the read position; a failed write is thrown and
    // asks for nothing.
    void AskAhead(const IRWSocketPtr& socket, LONGLONG position, LONGLONG inSample, LONGLONG sampleBytes);
    // Reports a cut-short stream (unless Stop or a seek closed it) and lets the connection go.
    HRESULT EndCutShort(HRESULT failure);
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
    void RestartThread(bool closeConnection, const std::function<void()>& whileStopped);

    CCritSec lock_;
    CStreamtap* filter_;
    StreamConnection connection_;
    std::atomic<bool> closing_{false};
    LONGLONG lastFrameTime_ = 0;
    LONGLONG seekStart_ = 0;
    LONGLONG endTime_ = 0;
    bool firstFrame_ = true;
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
    std::atomic<long> currentSegment_{0};
    std::unique_ptr<CStreamtapAudioPin> audio_;  // also in the pin list
    std::unique_ptr<CStreamtapVideoPin> video_;  // in the pin list while video is enabled
    std::atomic<BOOL> enableVideo_{FALSE};
    int serverBoundMs_ = 30000;
};
