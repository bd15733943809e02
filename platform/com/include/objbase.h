#pragma once
// COM core: initialisation, the task allocator, GUID text, ProgIDs and activation.
//
// Choices of this platform:
//   - There are no apartments. CoInitializeEx only keeps the per-thread bookkeeping (S_OK the
//     first time, S_FALSE again, RPC_E_CHANGED_MODE for the other model, balanced by
//     CoUninitialize); a thread that never initialised COM still creates objects, as in the
//     implicit multithreaded apartment, and every call runs on the caller's thread.
//   - In-process activation reads HKCR\CLSID\{clsid}\InprocServer32 (default value = module
//     path), loads the module once per process (dlopen RTLD_NOW|RTLD_LOCAL) and asks its
//     DllGetClassObject. Classes registered with platform::RegisterBuiltinClass come first.
//   - Class ids and ProgIDs resolve through the merged HKEY_CLASSES_ROOT view.

#include "unknwn.h"
#include "wintypes.h"

// Activation contexts.
enum CLSCTX : DWORD {
    CLSCTX_INPROC_SERVER = 0x1,
    CLSCTX_INPROC_HANDLER = 0x2,
    CLSCTX_LOCAL_SERVER = 0x4,
    CLSCTX_INPROC_SERVER16 = 0x8,
    CLSCTX_REMOTE_SERVER = 0x10,
};
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)

// CoRegisterClassObject flags.
enum REGCLS : DWORD {
    REGCLS_SINGLEUSE = 0,
    REGCLS_MULTIPLEUSE = 1,
    REGCLS_MULTI_SEPARATE = 2,
    REGCLS_SUSPENDED = 4,
    REGCLS_SURROGATE = 8,
};

// CoInitializeEx models and flags.
enum COINIT : DWORD {
    COINIT_MULTITHREADED = 0x0,
    COINIT_APARTMENTTHREADED = 0x2,
    COINIT_DISABLE_OLE1DDE = 0x4,
    COINIT_SPEED_OVER_MEMORY = 0x8,
};

struct IStream;
struct IBindCtx;
using LPSTREAM = IStream*;
using LPBC = IBindCtx*;
struct COSERVERINFO;

// Marshalling contexts and flags (IMarshal's arguments; nothing is marshalled in one process).
enum MSHCTX : DWORD { MSHCTX_LOCAL = 0, MSHCTX_NOSHAREDMEM = 1, MSHCTX_DIFFERENTMACHINE = 2, MSHCTX_INPROC = 3 };
enum MSHLFLAGS : DWORD { MSHLFLAGS_NORMAL = 0, MSHLFLAGS_TABLESTRONG = 1, MSHLFLAGS_TABLEWEAK = 2 };

struct IClassFactory : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
    virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) = 0;
};
PLATFORM_INTERFACE_ID(IClassFactory, "00000001-0000-0000-C000-000000000046");
using LPCLASSFACTORY = IClassFactory*;

struct IMarshal : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetUnmarshalClass(REFIID riid, void* pv, DWORD dwDestContext,
                                                        void* pvDestContext, DWORD mshlflags, CLSID* pCid) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMarshalSizeMax(REFIID riid, void* pv, DWORD dwDestContext,
                                                        void* pvDestContext, DWORD mshlflags, DWORD* pSize) = 0;
    virtual HRESULT STDMETHODCALLTYPE MarshalInterface(IStream* pStm, REFIID riid, void* pv, DWORD dwDestContext,
                                                       void* pvDestContext, DWORD mshlflags) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnmarshalInterface(IStream* pStm, REFIID riid, void** ppv) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReleaseMarshalData(IStream* pStm) = 0;
    virtual HRESULT STDMETHODCALLTYPE DisconnectObject(DWORD dwReserved) = 0;
};
PLATFORM_INTERFACE_ID(IMarshal, "00000003-0000-0000-C000-000000000046");
using LPMARSHAL = IMarshal*;

struct IRunnableObject : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetRunningClass(LPCLSID lpClsid) = 0;
    virtual HRESULT STDMETHODCALLTYPE Run(LPBC pbc) = 0;
    virtual BOOL STDMETHODCALLTYPE IsRunning() = 0;
    virtual HRESULT STDMETHODCALLTYPE LockRunning(BOOL fLock, BOOL fLastUnlockCloses) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetContainedObject(BOOL fContained) = 0;
};
PLATFORM_INTERFACE_ID(IRunnableObject, "00000126-0000-0000-C000-000000000046");
using LPRUNNABLEOBJECT = IRunnableObject*;

// The task allocator as an object: what CoTaskMemAlloc hands out, with the size of a block.
// GetSize answers at least the size asked for; bytes past it read as zero. DidAlloc cannot tell
// (-1).
struct IMalloc : IUnknown {
    virtual void* STDMETHODCALLTYPE Alloc(SIZE_T cb) = 0;
    virtual void* STDMETHODCALLTYPE Realloc(void* pv, SIZE_T cb) = 0;
    virtual void STDMETHODCALLTYPE Free(void* pv) = 0;
    virtual SIZE_T STDMETHODCALLTYPE GetSize(void* pv) = 0;
    virtual int STDMETHODCALLTYPE DidAlloc(void* pv) = 0;
    virtual void STDMETHODCALLTYPE HeapMinimize() = 0;
};
PLATFORM_INTERFACE_ID(IMalloc, "00000002-0000-0000-C000-000000000046");
using LPMALLOC = IMalloc*;
constexpr DWORD MEMCTX_TASK = 1;

// A module's exported entry points, as activation and regsvr look them up.
using LPFNGETCLASSOBJECT = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
using LPFNCANUNLOADNOW = HRESULT (*)();
using LPFNREGISTERSERVER = HRESULT (*)();

extern "C" {

PLATFORM_API HRESULT CoInitialize(LPVOID pvReserved);
PLATFORM_API HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
PLATFORM_API void CoUninitialize();
PLATFORM_API HRESULT OleInitialize(LPVOID pvReserved);
PLATFORM_API void OleUninitialize();

PLATFORM_API LPVOID CoTaskMemAlloc(SIZE_T cb);
PLATFORM_API LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb);
PLATFORM_API void CoTaskMemFree(LPVOID pv);
// The task allocator (MEMCTX_TASK only; E_INVALIDARG otherwise).
PLATFORM_API HRESULT CoGetMalloc(DWORD dwMemContext, LPMALLOC* ppMalloc);
// Test switch: after count more successful task allocations every one fails (-1 lifts it).
PLATFORM_API void PlatformFailTaskAllocationsAfter(long count);

// Writes "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper case) and returns 39, the characters
// written with the terminator; 0 when cchMax is too small.
PLATFORM_API int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);
// The same text in a CoTaskMem block the caller frees.
PLATFORM_API HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz);
PLATFORM_API HRESULT StringFromIID(REFIID rclsid, LPOLESTR* lplpsz);
// "{...}" text, or (CLSIDFromString only) a registered ProgID; CO_E_CLASSSTRING otherwise.
PLATFORM_API HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid);
PLATFORM_API HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid);
// HKCR\<ProgID>\CLSID, following CurVer when a version-independent ProgID has no CLSID key.
PLATFORM_API HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid);
// HKCR\CLSID\{clsid}\ProgID in a CoTaskMem block.
PLATFORM_API HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID);

PLATFORM_API HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, COSERVERINFO* pServerInfo, REFIID riid,
                                      LPVOID* ppv);
PLATFORM_API HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid,
                                      LPVOID* ppv);
// Asks each loaded module's DllCanUnloadNow and unloads those that answer S_OK.
PLATFORM_API void CoFreeUnusedLibraries();

// An aggregatable IMarshal object. Nothing crosses an apartment here, so it never marshals; it
// only answers IUnknown (its own, non-delegating) and IMarshal (delegating to punkOuter).
PLATFORM_API HRESULT CoCreateFreeThreadedMarshaler(LPUNKNOWN punkOuter, LPUNKNOWN* ppunkMarshal);

// Local servers (a program of its own serving classes to other processes). A class whose
// HKCR\CLSID\{clsid} has LocalServer32 (an absolute program path, quoted or not) and no
// InprocServer32 is reached, for CLSCTX_LOCAL_SERVER or CLSCTX_ALL, over a Unix-domain socket
// in the owner-only platform root; the server checks that its peer is the same user. When
// nobody listens the program is started with "-Embedding" (no shell; racing activations, in
// any process, start it once) and waited for a bounded time, else CO_E_SERVER_EXEC_FAILURE.
// Calls run concurrently in the server; calls on a server that died fail at once with
// RPC_E_DISCONNECTED; a client that goes away gives back every reference and server lock it held.
// Interfaces that cross: IUnknown, IClassFactory, IDispatch (arguments of plain types by value)
// and every interface with a registered proxy/stub (rpcproxy.h); asking for any other gives
// E_NOINTERFACE.
PLATFORM_API HRESULT CoRegisterClassObject(REFCLSID rclsid, LPUNKNOWN pUnk, DWORD dwClsContext, DWORD flags,
                                           LPDWORD lpdwRegister);
PLATFORM_API HRESULT CoRevokeClassObject(DWORD dwRegister);
PLATFORM_API HRESULT CoResumeClassObjects();
// Stops listening: the next activation starts a new process. Connected clients keep their objects.
PLATFORM_API HRESULT CoSuspendClassObjects();

// The class of riid's proxy/stub: HKCR\Interface\{riid}\ProxyStubClsid32. REGDB_E_IIDNOTREG when
// the interface has none, REGDB_E_INVALIDVALUE when the value is no "{...}" text.
PLATFORM_API HRESULT CoGetPSClsid(REFIID riid, CLSID* pClsid);

// Runs an object that has IRunnableObject; S_OK for every other object.
PLATFORM_API HRESULT OleRun(LPUNKNOWN pUnknown);

}  // extern "C"

namespace platform {

// Creates an instance of a platform stand-in class (pUnkOuter may be NULL).
using BuiltinClassFactory = HRESULT (*)(IUnknown* pUnkOuter, REFIID riid, void** ppv);

// Makes a class of a platform layer creatable by class id without a module or registration
// (the XML DOM, for example). A later registration of the same class id replaces the earlier;
// a NULL factory withdraws the class.
PLATFORM_API void RegisterBuiltinClass(REFCLSID clsid, BuiltinClassFactory factory);

// How long an activation waits for a started local server to listen (default 30000 ms).
PLATFORM_API void SetLocalServerStartTimeout(DWORD milliseconds);

// How long a local server's client waits for the server's greeting (default 10000 ms) and for a
// call's reply (default 120000 ms); a server that overruns either is given up as a dead one.
PLATFORM_API void SetLocalServerCallTimeouts(DWORD greetingMilliseconds, DWORD replyMilliseconds);

// At most this many calls of one client run in a local server at a time; later ones wait their turn.
inline constexpr int kLocalServerMaxConcurrentCalls = 16;

// The process id of the local server behind a proxy interface pointer; 0 for other pointers.
PLATFORM_API DWORD LocalServerProcessId(IUnknown* object);

}  // namespace platform
