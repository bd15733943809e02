/*
 * Makes the socket factory's class resolve to an in-process factory whose client sockets replay
 * byte scripts kept per port. The scripts live in a mutex-guarded map, since connections may be
 * made on several threads at once. SetSocketScript fills that map, and each socket the factory
 * creates copies the script for its port at creation. ScriptedSockets must succeed before any
 * creation by ProgID reaches this factory.
 */
#include "scripted_socket.h"

#include <mutex>

#include "oleauto.h"
#include "winreg.h"

namespace fuzzing {

namespace {

// By port; -1 for every other port. Connections may be made on several threads at once.
std::mutex g_scriptsLock;
std::map<int, std::vector<uint8_t>>& Scripts() {
    static std::map<int, std::vector<uint8_t>> scripts;
    return scripts;
}

// Returns a copy, so each socket keeps its own read position. With no script for the port it falls
// back to the -1 entry. With neither, it returns an empty script, so any read of one or more bytes
// fails.
std::vector<uint8_t> ScriptFor(int port) {
    std::lock_guard guard(g_scriptsLock);
    auto found = Scripts().find(port);
    if (found == Scripts().end()) found = Scripts().find(-1);
    return found == Scripts().end() ? std::vector<uint8_t>() : found->second;
}

// Lives as a function-local static that is never deleted, which is why AddRef and Release return
// fixed counts.
class ScriptedFactory final : public ISocketFactory {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != IID_ISocketFactory) return E_NOINTERFACE;
        *ppv = static_cast<ISocketFactory*>(this);
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }

    STDMETHODIMP CreateClientSocketWithTimeouts(BSTR, LONG port, LONG readTimeout, LONG writeTimeout,
                                                IRWSocket** socket) override {
        if (!socket) return E_POINTER;
        // The new socket starts with one reference, which passes to the caller.
        auto* made = new ScriptedSocket(ScriptFor(port));
        // ScriptedSocket stores any negative timeout as -1.
        made->put_ReadTimeout(readTimeout);
        made->put_WriteTimeout(writeTimeout);
        *socket = made;
        return S_OK;
    }
    STDMETHODIMP CreateClientSocket(BSTR address, LONG port, IRWSocket** socket) override {
        return CreateClientSocketWithTimeouts(address, port, -1, -1, socket);
    }
    STDMETHODIMP CreateClientSocketWithTimeout(BSTR address, LONG port, LONG writeTimeout, IRWSocket** socket) override {
        return CreateClientSocketWithTimeouts(address, port, -1, writeTimeout, socket);
    }
    // Only client sockets are scripted; every server and UDP form refuses.
    STDMETHODIMP CreateServerSocket(LONG, IServerSocket**) override { return E_NOTIMPL; }
    STDMETHODIMP CreateServerSocketWithTimeout(LONG, LONG, IServerSocket**) override { return E_NOTIMPL; }
    STDMETHODIMP CreateServerSocketWithBacklogLimit(LONG, LONG, IServerSocket**) override { return E_NOTIMPL; }
    STDMETHODIMP CreateServerSocketWithBacklogLimitAndTimeouts(LONG, LONG, LONG, LONG, IServerSocket**) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP CreateUDPSocket(LONG, LONG, BSTR, BSTR, LONG, LONG, IUDPSocket**) override { return E_NOTIMPL; }
    STDMETHODIMP CreateUDPSocketWithTimeout(LONG, LONG, BSTR, LONG, BSTR, LONG, LONG, IUDPSocket**) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP CreateUDPSocketWithBuffers(LONG, LONG, BSTR, BSTR, LONG, LONG, LONG, LONG, IUDPSocket**) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP CreateUDPSocketWithTimeoutAndBuffers(LONG, LONG, BSTR, LONG, BSTR, LONG, LONG, LONG, LONG,
                                                      IUDPSocket**) override {
        return E_NOTIMPL;
    }
};

HRESULT CreateFactory(IUnknown* outer, REFIID riid, void** ppv) {
    static ScriptedFactory factory;
    // Aggregation is refused before any interface is handed out.
    if (outer) return CLASS_E_NOAGGREGATION;
    return factory.QueryInterface(riid, ppv);
}

}  // namespace

bool ScriptedSockets() {
    // The lambda runs once, even when several threads race here. A failed registration is
    // remembered and returned on every later call.
    static const bool ready = [] {
        if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return false;
        // 39 characters fit the braced GUID text and its terminator.
        OLECHAR clsid[39];
        StringFromGUID2(CLSID_SocketFactory, clsid, 39);
        if (platform::RegistryWriteString(HKEY_CLASSES_ROOT, std::u16string(kSocketFactoryProgId) + u"\\CLSID", u"",
                                          clsid) != ERROR_SUCCESS)
            return false;
        platform::RegisterBuiltinClass(CLSID_SocketFactory, CreateFactory);
        return true;
    }();
    return ready;
}

void SetSocketScript(const uint8_t* data, size_t size, int port) {
    std::lock_guard guard(g_scriptsLock);
    // Replaces the whole script for this port; sockets already made keep the copy they took.
    Scripts()[port].assign(data, data + size);
}

}  // namespace fuzzing
