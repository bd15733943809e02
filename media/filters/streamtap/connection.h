#pragma once
// A pin's stream connection, and the opening of one through the socket request client.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "nfutil/sock_clnt.h"

// The connection a pin reads its stream from. Close() may come from another thread while the
// streaming thread waits in a read on it: the read then fails at once.
class StreamConnection {
public:
    void Set(IRWSocketPtr socket) {
        IRWSocketPtr old;
        {
            std::lock_guard lock(mutex_);
            old = std::move(socket_);
            socket_ = std::move(socket);
        }
    }
    IRWSocketPtr Get() const {
        std::lock_guard lock(mutex_);
        return socket_;
    }
    bool Held() const { return Get() != nullptr; }
    // Held and not reported closed.
    bool Open() const {
        IRWSocketPtr socket = Get();
        VARIANT_BOOL closed = VARIANT_TRUE;
        return socket && SUCCEEDED(socket->IsClosed(&closed)) && !closed;
    }
    void Release() { Set(nullptr); }
    // Ends the connection (a blocked read returns) and lets it go.
    void Close() {
        IRWSocketPtr socket = Get();
        if (socket) socket->Close();
        Release();
    }

private:
    mutable std::mutex mutex_;
    IRWSocketPtr socket_;
};

// A seek or rate change on a pin that streams: flush downstream, stop the streaming thread (a
// read waiting on the server ends first when the connection is to be closed), run whileStopped,
// and let the thread go again.
template <class Pin>
void RestartStreaming(Pin& pin, StreamConnection* closeFirst, std::atomic<bool>& closing,
                      const std::function<void()>& whileStopped) {
    if (!pin.ThreadExists()) {
        whileStopped();
        return;
    }
    pin.DeliverBeginFlush();
    if (closeFirst) {
        closing = true;
        closeFirst->Close();
    }
    pin.Stop();
    pin.DeliverEndFlush();
    whileStopped();
    pin.Pause();
}

// Opens a connection to host:port through a request client made for this one fetch, writes the
// framed request and returns the open connection (null when none could be made; the client
// writes its own event record then). A missing socket factory gives E_FAIL with an error record
// carrying the client's text; otherwise S_OK (the caller checks the connection).
template <class Cmd, class Record>
HRESULT OpenStream(const std::string& host, int port, Cmd command, const Record* records, size_t count, int boundMs,
                   IRWSocketPtr& opened);

void RecordFactoryFailure(const std::string& text);

template <class Cmd, class Record>
HRESULT OpenStream(const std::string& host, int port, Cmd command, const Record* records, size_t count, int boundMs,
                   IRWSocketPtr& opened) {
    opened = nullptr;
    try {
        nfutil::SocketClient<Cmd, nfutil::StreamtapSocketBuild> client(host.c_str(), port, 0, -1, nullptr);
        client.SetSilentServerBound(boundMs);
        const nfutil::SendableData<Cmd, Record> request(command, records, count);
        client.ask(request, [&opened](IRWSocketPtr& socket) { opened = socket; }, -1);
    } catch (const std::string& text) {
        RecordFactoryFailure(text);
        return E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::length_error&) {
        return E_INVALIDARG;
    }
    return S_OK;
}
