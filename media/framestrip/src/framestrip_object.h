#pragma once
// CFramestrip: the storyboard object Framestrip serves. It keeps its source (a recorder's video
// server and station, or stills handed over in memory) and runs one storyboard window at a
// time on a storyboard thread of its own. Every member answers S_OK.
#include <mutex>
#include <string>
#include <optional>
#include <thread>

#include "atlbase.h"
#include "atlcom.h"
#include "dispatch_table.h"
#include "images_dlg.h"
#include "media/framestrip.h"

namespace framestrip {

// The server's lock count: objects alive and LockServer(TRUE) calls (the program's module).
void LockServer();
void UnlockServer();

// The program's own registration (the AppID, the ProgIDs and the class with its LocalServer32).
const char* ProgramRegistrationScript();

class ATL_NO_VTABLE CFramestrip : public CComObjectRootEx<CComMultiThreadModel>,
                                  public CComCoClass<CFramestrip, &CLSID_Framestrip>,
                                  public ISupportErrorInfoImpl<&IID_IFramestrip>,
                                  public platform::IDispatchImpl<IFramestrip, &IID_IFramestrip, kFramestripMembers> {
public:
    static HRESULT WINAPI UpdateRegistry(BOOL bRegister);

    DECLARE_PROTECT_FINAL_CONSTRUCT()
    DECLARE_GET_CONTROLLING_UNKNOWN()
    DECLARE_NOT_AGGREGATABLE(CFramestrip)

    BEGIN_COM_MAP(CFramestrip)
    COM_INTERFACE_ENTRY(IFramestrip)
    COM_INTERFACE_ENTRY(IDispatch)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY_AGGREGATE(IID_IMarshal, m_pUnkMarshaler.p)
    END_COM_MAP()

    HRESULT FinalConstruct();
    void FinalRelease();

    STDMETHOD(SetSource)(BSTR aVideoRecorder, BSTR aStation) override;
    STDMETHOD(Display)(LONGLONG aTime) override;
    STDMETHOD(SetMemorySource)(BSTR aJpegSequence) override;
    STDMETHOD(get_NowIsUpperLeft)(VARIANT_BOOL* pVal) override;
    STDMETHOD(put_NowIsUpperLeft)(VARIANT_BOOL newVal) override;
    STDMETHOD(get_ShrinkBigImagesTo320x240)(VARIANT_BOOL* pVal) override;
    STDMETHOD(put_ShrinkBigImagesTo320x240)(VARIANT_BOOL newVal) override;

    // For tests: the running storyboard as it is now (window NULL when none runs).
    StoryboardState Storyboard();

    CComPtr<IUnknown> m_pUnkMarshaler;

private:
    void StopStoryboard();
    void StartStoryboard();
    void RunStoryboard();
    void Tell(UINT message, VARIANT_BOOL value);

    std::atomic<VARIANT_BOOL> nowIsUpperLeft_{VARIANT_FALSE};
    std::atomic<VARIANT_BOOL> shrink_{VARIANT_TRUE};
    std::string recorder_;
    std::string station_;
    MemorySource memory_;

    // Source changes and the final release one at a time, so one thread starts or stops the
    // storyboard thread at a time; Display takes only the window lock.
    std::mutex sourceLock_;
    std::thread storyboardThread_;
    bool storyboardRunning_ = false;  // under lock_: the thread has not ended yet

    std::mutex lock_;  // the running window pointer, the stop request
    CImagesDlg* window_ = nullptr;
    std::optional<LONGLONG> heldTime_;  // Display before the starting thread had its window
    bool stopRequested_ = false;
    bool serverLocked_ = false;  // FinalConstruct took the server lock
};

}  // namespace framestrip
