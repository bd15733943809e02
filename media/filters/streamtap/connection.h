#pragma once
// A pin's stream connection, and the opening of one through the socket request client.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "nfutil/sock_clnt.h"
#include "vfwmsgs.h"
#include "winsync.h"

// The connection a pin reads its stream from, and whether Stop or a seek is ending it. The
// streaming thread reads through Read(); Stop() may come from another thread meanwhile: a read
// in progress gets a short while to finish (a reply on its way), and past that the connection
// is closed so the read fails at once; a connect under way for the next fetch ends at once.
// While stopping, no connection is taken on and no new request should go out; Reopen() lets the
// next fetch begin. A connection let go is closed there and then, whoever else still holds a
// reference to it, so the server never sees it open beside the next one.
class StreamConnection {
public:
    StreamConnection() : connectCancel_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~StreamConnection() {
        Release();
        if (connectCancel_) CloseHandle(connectCancel_);
    }
    StreamConnection(const StreamConnection&) = delete;
    StreamConnection& operator=(const StreamConnection&) = delete;

    // Holds the socket, closing the one held before; refused (the socket closed, false) while
    // stopping, so a fetch racing Stop cannot leave a connection behind it.
    bool Set(IRWSocketPtr socket) {
        IRWSocketPtr old;
        bool taken = true;
        {
            std::lock_guard lock(mutex_);
            old = std::move(socket_);
            if (!stopping_ || !socket)
                socket_ = std::move(socket);
            else
                taken = false;
        }
        if (old) old->Close();
        if (!taken) socket->Close();
        return taken;
    }
    IRWSocketPtr Get() const {
        std::lock_guard lock(mutex_);
        return socket_;
    }
    // Held and not reported closed.
    bool Open() const {
        IRWSocketPtr socket = Get();
        VARIANT_BOOL closed = VARIANT_TRUE;
        return socket && SUCCEEDED(socket->IsClosed(&closed)) && !closed;
    }
    // Lets the connection go and closes it.
    void Release() {
        IRWSocketPtr old;
        {
            std::lock_guard lock(mutex_);
            old = std::move(socket_);
        }
        if (old) old->Close();
    }
    bool Stopping() const {
        std::lock_guard lock(mutex_);
        return stopping_;
    }
    // Ends stopping; a connection kept through it reads with `readBoundMs` again.
    void Reopen(int readBoundMs) {
        IRWSocketPtr socket;
        {
            std::lock_guard lock(mutex_);
            stopping_ = false;
            if (connectCancel_) ResetEvent(connectCancel_);
            socket = socket_;
        }
        if (socket) socket->put_ReadTimeout(readBoundMs);
    }
    // Set while stopping: a fetch hands it to its connect, which it ends.
    HANDLE ConnectCancel() const { return connectCancel_; }

    // A read of the streaming thread, which Stop() waits for within its bound.
    HRESULT Read(const IRWSocketPtr& socket, BYTE* buffer, LONG size) {
        {
            std::lock_guard lock(mutex_);
            reading_ = true;
        }
        const HRESULT hr = socket->Read(buffer, size);
        {
            std::lock_guard lock(mutex_);
            reading_ = false;
        }
        readDone_.notify_all();
        return hr;
    }

    // Stop or a seek: a connect under way ends now; from now on every read is held to `bound`;
    // a read in progress that does not end within it is ended by closing the connection (a
    // stalled server). A zero bound closes at once.
    void Stop(std::chrono::milliseconds bound) {
        IRWSocketPtr socket;
        {
            std::unique_lock lock(mutex_);
            stopping_ = true;
            if (connectCancel_) SetEvent(connectCancel_);
            socket = socket_;
            if (socket && bound.count() > 0) {
                socket->put_ReadTimeout(static_cast<LONG>(bound.count()));
                if (readDone_.wait_for(lock, bound, [this] { return !reading_; })) return;
            }
            socket_ = nullptr;
        }
        if (socket) socket->Close();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable readDone_;
    IRWSocketPtr socket_;
    HANDLE connectCancel_;
    bool stopping_ = false;
    bool reading_ = false;
};

// How long Stop or a seek waits for a read on its way before it ends the connection anyway.
inline constexpr std::chrono::milliseconds kReplyGrace{250};
// A stalled server: the stream ends cut short with this, whether a new rate let the server go
// with data owed or a read outwaited its bound first.
inline constexpr HRESULT kServerStalled = VFW_E_TIMEOUT;

// The code an abort carries for a failed read or request. The socket reports a read or write that
// outwaited its bound as pending; for a stream that is the server stalling, one failure however it
// was noticed.
inline HRESULT AbortCodeOf(HRESULT failure) {
    if (failure == E_PENDING) return kServerStalled;
    return FAILED(failure) ? failure : E_FAIL;
}

// A seek or rate change on a pin that streams: flush downstream, stop the streaming thread
// (ending its connection first, within `bound`, when one is given), run whileStopped, and let
// the thread go again.
template <class Pin>
void RestartStreaming(Pin& pin, StreamConnection* stopFirst, std::chrono::milliseconds bound,
                      const std::function<void()>& whileStopped) {
    if (!pin.ThreadExists()) {
        whileStopped();
        return;
    }
    pin.DeliverBeginFlush();
    if (stopFirst) stopFirst->Stop(bound);
    pin.Stop();
    pin.DeliverEndFlush();
    whileStopped();
    pin.Pause();
}

// Opens a connection to host:port through a request client made for this one fetch, writes the
// framed request and returns the open connection (null when none could be made; the client
// writes its own event record then, unless `cancel` was set and ended the connect). A missing
// socket factory gives E_FAIL with an error record carrying the client's text; otherwise S_OK
// (the caller checks the connection).
template <class Cmd, class Record>
HRESULT OpenStream(const std::string& host, int port, Cmd command, const Record* records, size_t count, int boundMs,
                   HANDLE cancel, IRWSocketPtr& opened);

void RecordFactoryFailure(const std::string& text);

template <class Cmd, class Record>
HRESULT OpenStream(const std::string& host, int port, Cmd command, const Record* records, size_t count, int boundMs,
                   HANDLE cancel, IRWSocketPtr& opened) {
    opened = nullptr;
    try {
        nfutil::SocketClient<Cmd, nfutil::StreamtapSocketBuild> client(host.c_str(), port, 0, -1, nullptr);
        client.SetSilentServerBound(boundMs);
        client.SetConnectCancel(cancel);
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
