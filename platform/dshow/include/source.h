#pragma once
// Source filters: CSource holds the pins, each CSourceStream pushes samples from its own
// worker thread (FillBuffer).
#include "amfilter.h"

class CSourceStream;

class PLATFORM_API CSource : public CBaseFilter {
public:
    CSource(const char* pName, LPUNKNOWN lpunk, CLSID clsid, HRESULT* phr);
    ~CSource() override;

    // A failed pause leaves no pin streaming: the filter stays stopped, so no Stop would end
    // the threads that pins activated before the failure (or the failing pin itself) started.
    STDMETHODIMP Pause() override;
    int GetPinCount() override;
    CBasePin* GetPin(int n) override;
    // Pin ids are "1", "2", ... in pin order.
    STDMETHODIMP FindPin(LPCWSTR Id, IPin** ppPin) override;
    int FindPinNumber(IPin* iPin);

    // Called by CSourceStream's constructor and destructor.
    HRESULT AddPin(CSourceStream* pStream);
    HRESULT RemovePin(CSourceStream* pStream);

    CCritSec* pStateLock() { return &m_cStateLock; }

protected:
    std::vector<CSourceStream*> m_paStreams;
    CCritSec m_cStateLock;
};

class PLATFORM_API CSourceStream : public CAMThread, public CBaseOutputPin {
public:
    CSourceStream(const char* pObjectName, HRESULT* phr, CSource* pms, LPCWSTR pName);
    ~CSourceStream() override;

    // Fills the sample: S_OK delivers it, S_FALSE ends the stream, an error ends the stream
    // and sends EC_ERRORABORT. A delivery downstream refuses with an error (IsStreamError)
    // ends the stream and sends EC_ERRORABORT with that error.
    virtual HRESULT FillBuffer(IMediaSample* pSample) = 0;
    virtual HRESULT OnThreadCreate() { return S_OK; }
    virtual HRESULT OnThreadDestroy() { return S_OK; }
    virtual HRESULT OnThreadStartPlay() { return S_OK; }

    HRESULT Active() override;
    HRESULT Inactive() override;
    HRESULT CheckMediaType(const CMediaType* pMediaType) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pMediaType) override;
    // The one type of a single-type pin.
    virtual HRESULT GetMediaType(CMediaType* pMediaType);

    STDMETHODIMP QueryId(LPWSTR* Id) override;

    enum Command { CMD_INIT, CMD_PAUSE, CMD_RUN, CMD_STOP, CMD_EXIT };
    HRESULT Init() { return CallWorker(CMD_INIT); }
    HRESULT Exit() { return CallWorker(CMD_EXIT); }
    HRESULT Run() { return CallWorker(CMD_RUN); }
    HRESULT Pause() { return CallWorker(CMD_PAUSE); }
    HRESULT Stop() { return CallWorker(CMD_STOP); }
    using CBasePin::Run;

protected:
    Command GetRequest() { return static_cast<Command>(CAMThread::GetRequest()); }
    BOOL CheckRequest(Command* pCom) { return CAMThread::CheckRequest(reinterpret_cast<DWORD*>(pCom)); }
    DWORD ThreadProc() override;
    virtual HRESULT DoBufferProcessingLoop();

    CSource* m_pFilter;
};
