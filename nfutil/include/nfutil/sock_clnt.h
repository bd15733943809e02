#pragma once
// SocketClient: the request/reply client for the system's small TCP servers (spot search,
// video stills, storage audio, field-recorder channel list), over the Sockets COM library.
//
// Every request opens its own connection, writes one framed message (an 8-byte MessageHeader
// and its payload) and then either
//   (a) reads one framed reply and hands it to one handler,
//   (b) reads one framed reply and hands it to every handler of its id (dispatch), or
//   (c) hands the open connection to a callback that reads the server's own reply stream.
//
//     nfutil::SocketClient<SpotSearchServerCmd> client(u"search.host", 4030, 0, -1, nullptr);
//     nfutil::SendableData<SpotSearchServerCmd, char> request(SpotSearch, bytes, count);
//     nfutil::ReceivableData<SpotSearchServerCmd, char> reply(SpotSearch, onReply);
//     bool answered = client.ask(request, reply, -1);
//
// A client given a non-empty handler list also keeps a standing connection to the listen port
// on a thread of its own and hands every frame that arrives there to the handlers of its id.
//
// The deliverables that compile this header differ in a few points; each picks a build trait
// (host text width, whether records are written, how a missing socket factory is thrown, where
// the listener's answers go, how long a request may wait on a silent server).
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "comdef.h"
#include "nfutil/event_log_reporter.h"
#include "sockets/sockets.h"
#include "wineventlog.h"
#include "winsync.h"

static_assert(std::endian::native == std::endian::little, "frames are little-endian, as they lie in memory");

_COM_SMARTPTR_TYPEDEF(IRWSocket, __uuidof(IRWSocket));
_COM_SMARTPTR_TYPEDEF(ISocketFactory, __uuidof(ISocketFactory));
_COM_SMARTPTR_TYPEDEF(ISocketFactoryConnectBound, __uuidof(ISocketFactoryConnectBound));
_COM_SMARTPTR_TYPEDEF(ISocketFactoryConnectCancel, __uuidof(ISocketFactoryConnectCancel));

namespace nfutil {

// The frame header, both directions: payload byte count (header not counted), then the command
// of a request or the id of a reply. Both signed 32-bit.
struct MessageHeader {
    std::int32_t length;
    std::int32_t id;
};
static_assert(sizeof(MessageHeader) == 8);

// A message that can be written: the whole frame, header included.
template <class Cmd>
class SendableDataBase {
public:
    virtual ~SendableDataBase() = default;
    virtual std::size_t size() const = 0;
    virtual const BYTE* data() const = 0;
    virtual std::unique_ptr<SendableDataBase> clone() const = 0;
};

// A frame of count records of the plain type T under the command.
template <class Cmd, class T>
class SendableData : public SendableDataBase<Cmd> {
    static_assert(std::is_trivially_copyable_v<T>, "records go on the wire as they lie in memory");

public:
    SendableData(Cmd command, const T* records, std::size_t count) : command_(command), count_(Checked(count)) {
        const std::size_t payload = count * sizeof(T);
        buffer_.resize(sizeof(MessageHeader) + payload);
        const MessageHeader header{static_cast<std::int32_t>(payload), static_cast<std::int32_t>(command)};
        std::memcpy(buffer_.data(), &header, sizeof header);
        if (payload) std::memcpy(buffer_.data() + sizeof header, records, payload);
    }
    SendableData(Cmd command, const T& record) : SendableData(command, &record, 1) {}

    std::size_t size() const override { return buffer_.size(); }
    const BYTE* data() const override { return buffer_.data(); }
    std::unique_ptr<SendableDataBase<Cmd>> clone() const override { return std::make_unique<SendableData>(*this); }

    Cmd command() const { return command_; }
    std::int32_t count() const { return count_; }

private:
    // The header's length field must hold the payload.
    static std::int32_t Checked(std::size_t count) {
        if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) / sizeof(T))
            throw std::length_error("SendableData: message larger than a frame can announce");
        return static_cast<std::int32_t>(count);
    }

    Cmd command_;
    std::int32_t count_;
    std::vector<BYTE> buffer_;
};

// A handler of the framed replies that carry its id; its answer (if any) is written back.
template <class Cmd>
class ReceivableDataBase {
public:
    using Answer = std::shared_ptr<SendableDataBase<Cmd>>;

    explicit ReceivableDataBase(std::int32_t id) : id(id) {}
    virtual ~ReceivableDataBase() = default;
    virtual Answer receive(const BYTE* payload, std::uint32_t length) = 0;

    std::int32_t id;
};

// Views the payload as records of T (a trailing part record is left unread) and calls the
// handler; without a handler there is no answer.
template <class Cmd, class T>
class ReceivableData : public ReceivableDataBase<Cmd> {
public:
    using Answer = typename ReceivableDataBase<Cmd>::Answer;
    using Handler = std::function<Answer(const T* records, std::size_t count)>;

    ReceivableData(std::int32_t id, Handler handler) : ReceivableDataBase<Cmd>(id), handler_(std::move(handler)) {}

    Answer receive(const BYTE* payload, std::uint32_t length) override {
        if (!handler_) return {};
        return handler_(reinterpret_cast<const T*>(payload), length / sizeof(T));
    }

private:
    Handler handler_;
};

template <class Cmd>
using ReceivableDataList = std::shared_ptr<std::vector<std::shared_ptr<ReceivableDataBase<Cmd>>>>;

// ---- build traits ------------------------------------------------------------------------

namespace sockclnt {

// A frame announcing more than this is refused unread (as a failed allocation would be).
inline constexpr std::int32_t kMaxPayload = 64 * 1024 * 1024;

// The text a missing socket factory is reported with.
std::string FactoryFailureText(HRESULT hr);
// The error's source and description when it carries error information.
bool ErrorInfoTexts(const _com_error& error, std::string& source, std::string& description);
// The error's own message text (UTF-8).
std::string ErrorMessageText(const _com_error& error);

inline constexpr char kSource[] = "nfutil/sock_clnt.h";

}  // namespace sockclnt

// Spotchooser: wide host, records written, listener answers dropped, a standard runtime error.
struct SpotchooserSocketBuild {
    using HostChar = char16_t;
    static constexpr bool kWritesRecords = true;
    static constexpr bool kListenerWritesAnswers = false;
    // A server that accepts and never answers holds the dialog at most this long per request.
    static constexpr int kSilentServerBoundMs = 10000;
    [[noreturn]] static void ThrowFactoryFailure(const std::string& text) { throw std::runtime_error(text); }
};

// Framestrip: narrow host, no records, listener answers written back, a standard string.
struct FramestripSocketBuild {
    using HostChar = char;
    static constexpr bool kWritesRecords = false;
    static constexpr bool kListenerWritesAnswers = true;
    static constexpr int kSilentServerBoundMs = 30000;
    [[noreturn]] static void ThrowFactoryFailure(const std::string& text) { throw text; }
};

// Netlisten: narrow host, no records, listener answers written back, a pointer to the text
// (kept per thread, so it stays readable while the exception is handled).
struct NetlistenSocketBuild {
    using HostChar = char;
    static constexpr bool kWritesRecords = false;
    static constexpr bool kListenerWritesAnswers = true;
    static constexpr int kSilentServerBoundMs = 30000;
    [[noreturn]] static void ThrowFactoryFailure(const std::string& text) {
        thread_local std::string kept;
        kept = text;
        throw static_cast<const char*>(kept.c_str());
    }
};

// Streamtap: narrow host, records written, listener answers dropped, a standard string.
struct StreamtapSocketBuild {
    using HostChar = char;
    static constexpr bool kWritesRecords = true;
    static constexpr bool kListenerWritesAnswers = false;
    static constexpr int kSilentServerBoundMs = 30000;
    [[noreturn]] static void ThrowFactoryFailure(const std::string& text) { throw text; }
};

// ---- the client --------------------------------------------------------------------------

template <class IdentifierEnum, class Build = SpotchooserSocketBuild>
class SocketClient {
public:
    using HostChar = typename Build::HostChar;
    using Message = SendableDataBase<IdentifierEnum>;
    using Handler = ReceivableDataBase<IdentifierEnum>;
    using HandlerList = ReceivableDataList<IdentifierEnum>;
    // Form (c): reads the reply from the open request connection; may keep its own reference.
    using Callback = std::function<void(IRWSocketPtr& socket)>;
    // Called by the listener when a connection that had been up is lost.
    using Notification = std::function<void()>;

    // The unused argument stands where every caller passes 0. A negative listen port means
    // port + 1. A non-empty handler list starts the listener.
    SocketClient(const HostChar* host, int port, int /*unused*/, int listenPort, HandlerList handlers)
        : host_(host ? host : EmptyHost()),
          handlers_(std::move(handlers)),
          port_(port),
          listenPort_(listenPort >= 0 ? listenPort : port + 1),
          silentServerBoundMs_(Build::kSilentServerBoundMs) {
        const HRESULT hr = factory_.CreateInstance(kSocketFactoryProgId, nullptr, CLSCTX_ALL);
        if (FAILED(hr)) Build::ThrowFactoryFailure(sockclnt::FactoryFailureText(hr));
        if (handlers_ && !handlers_->empty()) {
            listening_ = true;
            listener_ = std::thread([this] { listener(); });
        }
    }

    ~SocketClient() {
        {
            std::lock_guard lock(listenerMutex_);
            stop_ = true;
            if (listenerSocket_) listenerSocket_->Close();
        }
        wake_.notify_all();
        if (listener_.joinable()) listener_.join();
        std::lock_guard lock(connectionMutex_);
        requestSocket_ = nullptr;
    }

    SocketClient(const SocketClient&) = delete;
    SocketClient& operator=(const SocketClient&) = delete;

    // Form (a): one framed reply to one handler. False when the reply's id is not the
    // handler's, or on any failure of the connection.
    bool ask(const Message& request, Handler& handler, int timeout) {
        bool result = false;
        Request(timeout, request, [&](IRWSocketPtr& socket, const Deadline& deadline) {
            MessageHeader header{};
            std::vector<BYTE> payload;
            if (!ReadFrame(socket, deadline, header, payload, true, "ask")) return;
            if (header.id != handler.id) return;
            const auto answer = handler.receive(payload.data(), static_cast<std::uint32_t>(header.length));
            if (answer) {
                deadline.Arm(socket);
                Write(socket, *answer);
            }
            result = true;
        });
        return result;
    }

    // Form (b): one framed reply to every handler of its id; dispatch's result.
    bool ask(const Message& request, const HandlerList& handlers, int timeout) {
        bool result = false;
        Request(timeout, request, [&](IRWSocketPtr& socket, const Deadline& deadline) {
            MessageHeader header{};
            std::vector<BYTE> payload;
            if (!ReadFrame(socket, deadline, header, payload, false, "ask")) return;
            deadline.Arm(socket);
            result = dispatch(header, payload.data(), handlers, socket);
        });
        return result;
    }

    // Form (c): the callback reads the reply. True once the request was written, even when
    // the callback then fails with a COM error. An empty callback raises bad_function_call.
    // The callback's reads fall inside the request's deadline; a caller that keeps the
    // connection to read on after ask returns gets it back with the whole bound for each call.
    bool ask(const Message& request, const Callback& callback, int timeout) {
        bool result = false;
        Request(timeout, request, [&](IRWSocketPtr& socket, const Deadline& deadline) {
            result = true;
            deadline.Arm(socket);
            struct Rearm {
                IRWSocketPtr socket;
                const Deadline& deadline;
                ~Rearm() { deadline.ArmWhole(socket); }
            } rearm{socket, deadline};
            callback(socket);
        });
        return result;
    }

    // Hands the frame to every handler of its id, in list order, and writes each answer back
    // on the connection when there is one. True when a handler took the frame and its answer,
    // if any, was written.
    static bool dispatch(const MessageHeader& header, const BYTE* payload, const HandlerList& handlers,
                         const IRWSocketPtr& socket) {
        bool result = false;
        if (!handlers) return false;
        for (const auto& handler : *handlers) {
            if (!handler || handler->id != header.id) continue;
            const auto answer = handler->receive(payload, static_cast<std::uint32_t>(header.length));
            if (!answer || !socket || SUCCEEDED(WriteRaw(socket, *answer))) result = true;
        }
        return result;
    }

    void SetConnectionLost(Notification notification) {
        std::lock_guard lock(listenerMutex_);
        connectionLost_ = std::move(notification);
    }
    // How long a request may take when the caller asks for no time-out; negative: without limit.
    void SetSilentServerBound(int milliseconds) { silentServerBoundMs_ = milliseconds; }
    // An event of the caller's that, once set, ends making a request's connection at once (where
    // the factory can); a request ended so writes no record. It must outlive the requests.
    void SetConnectCancel(HANDLE event) { connectCancel_ = event; }

    int port() const { return port_; }
    int listenPort() const { return listenPort_; }
    bool listening() const { return listening_.load(); }

private:
    // One deadline for a whole request (connect, request, reply, answer): each socket call is
    // given what is left of it, so a server that trickles its reply cannot stretch the request
    // past its bound by answering each read just in time. Negative: without limit.
    class Deadline {
    public:
        explicit Deadline(int milliseconds)
            : whole_(milliseconds), end_(Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0))) {}
        // Gives the socket's next read and write what is left (0 once the deadline passed).
        void Arm(const IRWSocketPtr& socket) const { Set(socket, Left()); }
        // Gives the socket the whole bound again, for reads after the request (never throws:
        // it runs while a callback's exception may be passing).
        void ArmWhole(const IRWSocketPtr& socket) const noexcept {
            if (!socket) return;
            socket->put_ReadTimeout(whole_);
            socket->put_WriteTimeout(whole_);
        }

        // What is left of the bound in milliseconds (0 once it passed); -1 without limit.
        LONG Left() const {
            if (whole_ < 0) return -1;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - Clock::now()).count();
            return left > 0 ? static_cast<LONG>(left) : 0;
        }
    private:
        using Clock = std::chrono::steady_clock;
        static void Set(const IRWSocketPtr& socket, LONG milliseconds) {
            Check(socket->put_ReadTimeout(milliseconds), socket, __uuidof(IRWSocket));
            Check(socket->put_WriteTimeout(milliseconds), socket, __uuidof(IRWSocket));
        }
        int whole_;
        Clock::time_point end_;
    };

    static const HostChar* EmptyHost() {
        static constexpr HostChar empty[1] = {};
        return empty;
    }

    const char* HostText() const { return static_cast<const char*>(host_) ? static_cast<const char*>(host_) : ""; }

    template <class... Args>
    void Record(WORD type, int line, const char* format, Args... args) const {
        if constexpr (Build::kWritesRecords) LogToEventLog(type, sockclnt::kSource, line, format, args...);
    }

    static void Check(HRESULT hr, IUnknown* object, const IID& iid) {
        if (FAILED(hr)) _com_issue_errorex(hr, object, iid);
    }

    static HRESULT WriteRaw(const IRWSocketPtr& socket, const Message& message) {
        if (message.size() > static_cast<std::size_t>(std::numeric_limits<LONG>::max())) return E_INVALIDARG;
        return socket->Write(const_cast<BYTE*>(message.data()), static_cast<LONG>(message.size()));
    }

    static void Write(const IRWSocketPtr& socket, const Message& message) {
        Check(WriteRaw(socket, message), socket, __uuidof(IRWSocket));
    }

    static void ReadExact(const IRWSocketPtr& socket, BYTE* bytes, LONG count) {
        BYTE none = 0;
        Check(socket->Read(count ? bytes : &none, count), socket, __uuidof(IRWSocket));
    }

    // Reads one frame. A length that is negative or over the cap, or that cannot be
    // allocated, leaves the payload unread: false, with an error record when asked.
    bool ReadFrame(const IRWSocketPtr& socket, const Deadline& deadline, MessageHeader& header,
                   std::vector<BYTE>& payload, bool record, const char* where) const {
        deadline.Arm(socket);
        ReadExact(socket, reinterpret_cast<BYTE*>(&header), sizeof header);
        bool allocated = header.length >= 0 && header.length <= sockclnt::kMaxPayload;
        if (allocated) {
            try {
                payload.assign(static_cast<std::size_t>(header.length), 0);
            } catch (const std::bad_alloc&) {
                allocated = false;
            }
        }
        if (!allocated) {
            if (record)
                Record(EVENTLOG_ERROR_TYPE, __LINE__, "SocketClient<IdentifierEnum>::%s not enough memory for connection data, need %d",
                       where, static_cast<int>(header.length));
            return false;
        }
        deadline.Arm(socket);
        ReadExact(socket, payload.data(), header.length);
        return true;
    }

    // Makes the request's connection: within what is left of its deadline where the factory
    // can bound the connect, else within the factory's own bounds.
    HRESULT Connect(const Deadline& deadline, int limit, IRWSocketPtr& socket) {
        if (connectCancel_) {
            const ISocketFactoryConnectCancelPtr cancellable(factory_);  // null when the factory has no such connect
            if (cancellable)
                return cancellable->CreateClientSocketCancellable(static_cast<BSTR>(host_), port_, deadline.Left(), limit,
                                                                  limit, reinterpret_cast<UINT_PTR>(connectCancel_),
                                                                  &socket);
        }
        const ISocketFactoryConnectBoundPtr bounded(factory_);  // null when the factory has no such connect
        if (bounded)
            return bounded->CreateClientSocketWithConnectTimeout(static_cast<BSTR>(host_), port_, deadline.Left(), limit,
                                                                 limit, &socket);
        return factory_->CreateClientSocketWithTimeouts(static_cast<BSTR>(host_), port_, limit, limit, &socket);
    }

    // The steps every form shares: open the connection under the lock, write the request,
    // run the form's own part, release the connection under the lock. COM errors end here.
    template <class Body>
    void Request(int timeout, const Message& request, Body&& body) {
        const int limit = timeout >= 0 ? timeout : silentServerBoundMs_.load();
        const Deadline deadline(limit);
        // Released on every way out, also when a callback's own exception passes through.
        struct Release {
            SocketClient& client;
            ~Release() {
                std::lock_guard lock(client.connectionMutex_);
                client.requestSocket_ = nullptr;
            }
        } release{*this};
        try {
            IRWSocketPtr socket;
            {
                std::lock_guard lock(connectionMutex_);
                if (!factory_) _com_issue_error(E_POINTER);
                requestSocket_ = nullptr;
                Check(Connect(deadline, limit, socket), factory_, __uuidof(ISocketFactory));
                requestSocket_ = socket;
                Check(socket->SetBoolOption(0xFFFF, 8, 1), socket, __uuidof(IRWSocket));
            }
            deadline.Arm(socket);
            Write(socket, request);
            body(socket, deadline);
        } catch (const _com_error& error) {
            // The caller ended it: nothing went wrong.
            if (connectCancel_ && error.Error() == E_ABORT && WaitForSingleObject(connectCancel_, 0) == WAIT_OBJECT_0)
                return;
            if constexpr (Build::kWritesRecords) {
                std::string source, description;
                if (sockclnt::ErrorInfoTexts(error, source, description))
                    Record(EVENTLOG_ERROR_TYPE, __LINE__, "SocketClient<IdentifierEnum>::ask error Source: %s  Description: %s",
                           source.c_str(), description.c_str());
                else
                    Record(EVENTLOG_ERROR_TYPE, __LINE__, "SocketClient<IdentifierEnum>::ask error : %s",
                           sockclnt::ErrorMessageText(error).c_str());
            }
        }
    }

    // The listener thread: connect, hand frames to the handlers until the connection ends,
    // wait a second and connect again, until the destructor stops it.
    void listener() {
        Record(EVENTLOG_INFORMATION_TYPE, __LINE__, "Socket Client listening to %s:%d", HostText(), listenPort_);
        while (!stop_) {
            std::string errorText;
            HRESULT failure = S_OK;
            bool connected = false;
            try {
                IRWSocketPtr socket;
                Check(factory_->CreateClientSocket(static_cast<BSTR>(host_), listenPort_, &socket), factory_,
                      __uuidof(ISocketFactory));
                {
                    std::lock_guard lock(listenerMutex_);
                    listenerSocket_ = socket;
                    // The destructor may have looked for a socket before this one existed.
                    if (stop_) socket->Close();
                }
                Record(EVENTLOG_INFORMATION_TYPE, __LINE__, "Socket connected to %s:%d", HostText(), listenPort_);
                Check(socket->SetBoolOption(0xFFFF, 8, 1), socket, __uuidof(IRWSocket));
                while (!stop_) {
                    VARIANT_BOOL closed = VARIANT_FALSE;
                    Check(socket->IsClosed(&closed), socket, __uuidof(IRWSocket));
                    if (closed) break;
                    connected = true;
                    MessageHeader header{};
                    std::vector<BYTE> payload;
                    if (!ReadFrame(socket, Deadline(-1), header, payload, true, "listener")) {
                        socket->Close();
                        continue;
                    }
                    Deliver(header, payload, socket);
                }
            } catch (const _com_error& error) {
                if (!stop_) {
                    failure = error.Error();
                    std::string source, description;
                    errorText = sockclnt::ErrorInfoTexts(error, source, description)
                                    ? "Source: " + source + "; Description: " + description
                                    : sockclnt::ErrorMessageText(error);
                }
            } catch (const std::exception& error) {
                // A handler's failure must not end the thread either.
                if (!stop_) errorText = error.what();
            }
            Notification lost;
            {
                std::lock_guard lock(listenerMutex_);
                listenerSocket_ = nullptr;
                if (connected && !stop_) lost = connectionLost_;
            }
            if (lost) lost();
            if (stop_) break;
            if (errorText.empty())
                Record(EVENTLOG_WARNING_TYPE, __LINE__, "Socket connection to %s:%d failed...", HostText(), listenPort_);
            else
                Record(EVENTLOG_WARNING_TYPE, __LINE__, "Socket connection to %s:%d failed 0x%x. %s", HostText(), listenPort_,
                       static_cast<unsigned>(failure), errorText.c_str());
            std::unique_lock lock(listenerMutex_);
            wake_.wait_for(lock, std::chrono::milliseconds(1000), [this] { return stop_.load(); });
        }
        Record(EVENTLOG_INFORMATION_TYPE, __LINE__, "Socket Client no longer listening to %s:%d", HostText(), listenPort_);
        listening_ = false;
    }

    void Deliver(const MessageHeader& header, const std::vector<BYTE>& payload, const IRWSocketPtr& socket) {
        if constexpr (Build::kListenerWritesAnswers) {
            dispatch(header, payload.data(), handlers_, socket);
        } else {
            for (const auto& handler : *handlers_)
                if (handler && handler->id == header.id)
                    handler->receive(payload.data(), static_cast<std::uint32_t>(header.length));
        }
    }

    _bstr_t host_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> listening_{false};
    std::thread listener_;
    HandlerList handlers_;
    int port_;
    int listenPort_;
    std::atomic<int> silentServerBoundMs_;
    HANDLE connectCancel_ = nullptr;
    ISocketFactoryPtr factory_;
    std::mutex listenerMutex_;  // the listener socket, the notification and the reconnect wait
    std::condition_variable wake_;
    IRWSocketPtr listenerSocket_;
    Notification connectionLost_;
    std::mutex connectionMutex_;  // set-up and release of the request connection
    IRWSocketPtr requestSocket_;
};

}  // namespace nfutil
