// SocketClient against scripted loopback servers: the bytes of a frame, the three request forms,
// answers written back, the failures a server can cause (early close, bad lengths, silence,
// refusal), the missing factory, and the listener's reconnect and stop.
#include "nfutil/sock_clnt.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <cstdlib>
#include <thread>
#include <type_traits>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sockettest/com_helpers.h"
#include "sockettest/peers.h"
#include "testsupport/bounded.h"
#include "testsupport/temp_root.h"
#include "testsupport/waits.h"
#include "platform_root.h"
#include "wineventlog.h"

namespace {

using sockettest::LoopbackServer;
using sockettest::ReadExact;
using sockettest::WriteAll;

// Two distinct ids, so a test can tell a handler of the frame's id from one of another id; the
// int32_t base lets each fill the header's 4-byte id field.
enum TestCmd : std::int32_t { Ping = 0, Other = 7 };

#pragma pack(push, 1)
// Packed so the record is exactly 8 + 8 + 4 + 4 = 24 bytes with no padding, which keeps the
// payload sizes in the framing tests (2 records = 48 bytes) exact.
struct Record24 {
    char name[8];
    std::int64_t time;
    std::int32_t count;
    std::uint8_t unused[4];
};
#pragma pack(pop)
static_assert(sizeof(Record24) == 24);

using Bytes = std::vector<std::uint8_t>;
using Client = nfutil::SocketClient<TestCmd>;
using Message = nfutil::SendableData<TestCmd, char>;
using Reply = nfutil::ReceivableData<TestCmd, char>;
using Answer = Reply::Answer;

// Builds the expected wire bytes: the 4-byte length, the 4-byte id, then the payload. The length
// is passed apart from the payload so a test can write a header that claims more than it sends;
// Frame(10, Ping, "abc") is 11 bytes that claim a 10-byte payload.
Bytes Frame(std::int32_t length, std::int32_t id, const std::string& payload = {}) {
    Bytes bytes(8 + payload.size());
    std::memcpy(bytes.data(), &length, 4);
    std::memcpy(bytes.data() + 4, &id, 4);
    if (!payload.empty()) std::memcpy(bytes.data() + 8, payload.data(), payload.size());
    return bytes;
}

// Reads one frame from the client; empty when the client went away first.
Bytes ReadFrame(int fd) {
    std::int32_t header[2];
    // A negative length returns empty before it can be turned into a huge size_t allocation.
    if (!ReadExact(fd, header, 8) || header[0] < 0) return {};
    Bytes frame(8 + static_cast<std::size_t>(header[0]));
    std::memcpy(frame.data(), header, 8);
    // A zero-length frame needs no second read; otherwise frame.size() - 8 is exactly the header's
    // length.
    if (header[0] && !ReadExact(fd, frame.data() + 8, frame.size() - 8)) return {};
    return frame;
}

// Reads until the client closes its end (or a bound passes); what arrived meanwhile.
Bytes AwaitClose(int fd) {
    // The 10-second receive time-out makes recv fail, which ends the loop even if the client never
    // closes; an orderly close ends it with 0.
    timeval limit{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    Bytes bytes;
    std::uint8_t byte;
    while (recv(fd, &byte, 1, 0) > 0) bytes.push_back(byte);
    return bytes;
}

// What the scripted server saw, for the test thread to read after the request.
struct Seen {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Bytes> frames;
    // Notifies while the lock is held, so a waiter in Await sees the new frame when it wakes.
    void Add(Bytes frame) {
        std::lock_guard lock(mutex);
        frames.push_back(std::move(frame));
        changed.notify_all();
    }
    // The frames once there are count of them (fewer after the bound).
    std::vector<Bytes> Await(std::size_t count) {
        std::unique_lock lock(mutex);
        // The predicate makes the wait return as soon as count frames exist, or at 10 seconds with
        // fewer; callers check the size they get.
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return frames.size() >= count; });
        return frames;
    }
};

// Collects the first string of each event-log record of the given type; records without strings
// are skipped.
std::vector<std::string> RecordsOfType(WORD type) {
    std::vector<std::string> texts;
    for (const auto& record : platform::ReadEventLog())
        if (record.type == type && !record.strings.empty()) texts.push_back(record.strings[0]);
    return texts;
}

bool HasRecordWith(WORD type, const std::string& part) {
    for (const auto& text : RecordsOfType(type))
        if (text.find(part) != std::string::npos) return true;
    return false;
}

class SocketClientTest : public ::testing::Test {
protected:
    // Each test its own root: registration and records of one never reach another.
    void SetUp() override {
        // Both variables are set before RegisterModule, so the registration goes under this test's
        // root_.
        setenv("SONITRAK_NO_SYSLOG", "1", 1);
        setenv("SONITRAK_PLATFORM_ROOT", root_.path().c_str(), 1);
        ASSERT_TRUE(sockettest::RegisterModule());
    }

    // Created with the fixture, before SetUp reads its path, and removed with it, so the records
    // of one test never reach another.
    testsupport::TempDir root_{"sockclnt"};
};

TEST(SocketFraming, FramesHoldTheHeaderAndCopiedRecords) {
    const char text[] = {'a', 'b', 'c'};
    const Message three(Ping, text, 3);
    // 8 header bytes plus the 3 text bytes give 11.
    EXPECT_EQ(three.size(), 11u);
    EXPECT_EQ(Bytes(three.data(), three.data() + three.size()), Frame(3, Ping, "abc"));

    const Message empty(Other, nullptr, 0);
    EXPECT_EQ(Bytes(empty.data(), empty.data() + empty.size()), Frame(0, Other));

    Record24 records[2] = {{"0042", 1234, 5, {}}, {"0043", -1, 6, {}}};
    const nfutil::SendableData<TestCmd, Record24> two(Other, records, 2);
    // Two 24-byte records give a 48-byte payload, 56 bytes with the header.
    ASSERT_EQ(two.size(), 8u + 48u);
    std::int32_t header[2];
    std::memcpy(header, two.data(), 8);
    EXPECT_EQ(header[0], 48);
    EXPECT_EQ(header[1], Other);
    EXPECT_EQ(std::memcmp(two.data() + 8, records, 48), 0);
    // Changing the caller's array after construction makes the comparison differ, so the message
    // holds its own bytes.
    records[0].count = 99;  // the message keeps its own copy
    EXPECT_NE(std::memcmp(two.data() + 8, records, 48), 0);

    // The single-record constructor gives 8 + 24 = 32 bytes.
    const nfutil::SendableData<TestCmd, Record24> one(Ping, records[1]);
    EXPECT_EQ(one.size(), 32u);
    // The clone must carry the same header and payload bytes as the original.
    const auto copy = one.clone();
    EXPECT_EQ(Bytes(copy->data(), copy->data() + copy->size()), Bytes(one.data(), one.data() + one.size()));
}

TEST(SocketFraming, ReceivedPayloadIsViewedAsWholeRecords) {
    std::size_t seenCount = 99;
    nfutil::ReceivableData<TestCmd, Record24> records(Ping, [&](const Record24*, std::size_t count) {
        seenCount = count;
        return Answer{};
    });
    // 53 bytes hold 53 / 24 = 2 whole records with 5 left over, so the handler is given a count of
    // 2.
    const Bytes payload(24 * 2 + 5);
    records.receive(payload.data(), static_cast<std::uint32_t>(payload.size()));
    EXPECT_EQ(seenCount, 2u);  // the part record is left unread
    // A zero-length payload still reaches the handler, with a count of 0.
    records.receive(payload.data(), 0);
    EXPECT_EQ(seenCount, 0u);

    // With no handler, receive has no answer to give and returns nullptr.
    Reply withoutHandler(Ping, nullptr);
    EXPECT_EQ(withoutHandler.receive(payload.data(), 3), nullptr);
}

TEST_F(SocketClientTest, FormAWritesOneFrameReadsTheReplyAndWritesTheAnswerBack) {
    Seen seen;
    // The server's steps follow the client's order: it reads the request, sends the reply, then
    // reads the handler's answer on the same connection.
    LoopbackServer server([&](int fd) {
        seen.Add(ReadFrame(fd));
        const Bytes reply = Frame(5, Ping, "hello");
        WriteAll(fd, reply.data(), reply.size());
        seen.Add(ReadFrame(fd));  // the handler's answer on the same connection
    });
    // Listen port -1 with no handler list gives a client without a listener, as listening()
    // confirms.
    Client client(u"127.0.0.1", server.port(), 0, -1, nullptr);
    EXPECT_FALSE(client.listening());

    std::string received;
    Reply reply(Ping, [&](const char* text, std::size_t count) -> Answer {
        received.assign(text, count);
        return std::make_shared<Message>(Other, "ok", 2);
    });
    const Message request(Ping, "look", 4);
    // A time-out of -1 is passed; the request succeeds only after the reply has reached the
    // handler.
    EXPECT_TRUE(client.ask(request, reply, -1));
    EXPECT_EQ(received, "hello");

    const auto frames = seen.Await(2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], Frame(4, Ping, "look"));
    EXPECT_EQ(frames[1], Frame(2, Other, "ok"));
}

TEST_F(SocketClientTest, FormAOutcomesByReply) {
    struct Case {
        const char* name;
        Bytes reply;       // what the server sends before it closes
        bool result;
        int handlerCalls;  // times the handler ran
        const char* errorRecord;  // part of the one error record expected, or none
    };
    // The two length cases each give a record that quotes the length read: -5 as is, and
    // 0x7FFFFFFF as 2147483647. Bytes{1, 0, 0} ends after 3 of the 8 header bytes; Frame(10, Ping,
    // "abc") ends after 3 of the 10 payload bytes.
    const Case cases[] = {
        {"empty payload", Frame(0, Ping), true, 1, nullptr},
        {"other id is read and dropped", Frame(3, Other, "abc"), false, 0, nullptr},
        {"close inside the header", Bytes{1, 0, 0}, false, 0, "SocketClient<IdentifierEnum>::ask error Source: "},
        {"close inside the payload", Frame(10, Ping, "abc"), false, 0, "SocketClient<IdentifierEnum>::ask error Source: "},
        {"negative length", Frame(-5, Ping), false, 0,
         "SocketClient<IdentifierEnum>::ask not enough memory for connection data, need -5"},
        {"length over the cap", Frame(0x7FFFFFFF, Ping), false, 0,
         "SocketClient<IdentifierEnum>::ask not enough memory for connection data, need 2147483647"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh platform root and registration, so the count of error records
        // starts at zero for it.
        testsupport::TempDir log("sockclnt-log");
        setenv("SONITRAK_PLATFORM_ROOT", log.path().c_str(), 1);
        ASSERT_TRUE(sockettest::RegisterModule());
        LoopbackServer server([&](int fd) {
            ReadFrame(fd);
            WriteAll(fd, c.reply.data(), c.reply.size());
        });
        int calls = 0;
        Reply reply(Ping, [&](const char*, std::size_t) {
            ++calls;
            return Answer{};
        });
        Client client(u"127.0.0.1", server.port(), 0, -1, nullptr);
        // The server closes after its bytes, so every case ends the request with no time-out set.
        EXPECT_EQ(client.ask(Message(Ping, "x", 1), reply, -1), c.result);
        EXPECT_EQ(calls, c.handlerCalls);
        const auto errors = RecordsOfType(EVENTLOG_ERROR_TYPE);
        if (c.errorRecord) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(c.errorRecord), std::string::npos) << errors[0];
        } else {
            EXPECT_TRUE(errors.empty()) << errors.front();
        }
    }
}

TEST_F(SocketClientTest, RefusedAndSilentServersEndTheRequestWithARecord) {
    Reply reply(Ping, nullptr);
    {
        const sockettest::RefusingPort refused;
        Client client(u"127.0.0.1", refused.port(), 0, -1, nullptr);
        EXPECT_FALSE(client.ask(Message(Ping, "x", 1), reply, -1));
        EXPECT_TRUE(HasRecordWith(EVENTLOG_ERROR_TYPE, "SocketClient<IdentifierEnum>::ask error Source: "))
            << sockettest::RecordTexts();
    }
    // Accepts, reads the request and never answers: time-out -1 still ends at the bound.
    std::promise<void> release;
    // Shared, so the server thread can wait on it from its own lambda.
    auto released = release.get_future().share();
    LoopbackServer silent([&](int fd) {
        ReadFrame(fd);
        released.wait_for(std::chrono::seconds(20));
    });
    Client client(u"127.0.0.1", silent.port(), 0, -1, nullptr);
    // Long enough that a loaded sanitized run connects within it, so the bound ends the read.
    client.SetSilentServerBound(1000);
    // Run on another thread so the test can stop waiting after 10 seconds instead of hanging.
    auto asked = std::async(std::launch::async, [&] { return client.ask(Message(Ping, "x", 1), reply, -1); });
    const bool ended = asked.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Released before the assertion, so the server thread ends even when the assertion returns
    // early.
    release.set_value();
    ASSERT_TRUE(ended);
    EXPECT_FALSE(asked.get());
    EXPECT_TRUE(HasRecordWith(EVENTLOG_ERROR_TYPE, "CRWSocket::Read: timeout")) << sockettest::RecordTexts();
}

TEST_F(SocketClientTest, MakingTheConnectionEndsTheRequestAtItsBound) {
    // A listener whose queue is full leaves the connect unanswered, and a silent name server the
    // look-up, each far past the request's bound.
    sockettest::StalledListener stalled;
    // The port appears in both expected record texts.
    const std::string port = std::to_string(stalled.port());
    struct Case {
        const char16_t* host;
        bool silentResolver;
        std::string record;
    };
    const Case cases[] = {
        {u"127.0.0.1", false, "Connect to 127.0.0.1:" + port + " failed, error 10060"},
        {u"spots.test", true, "Address lookup for spots.test:" + port + " failed, error 10060"},
    };
    constexpr int kBoundMs = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        // The silent resolver exists only for the named-host case and only for that iteration.
        std::optional<sockettest::SilentResolver> silent;
        if (c.silentResolver) silent.emplace();
        Reply reply(Ping, nullptr);
        Client client(c.host, stalled.port(), 0, -1, nullptr);
        client.SetSilentServerBound(kBoundMs);
        bool answered = true;
        const auto start = std::chrono::steady_clock::now();
        // The outer 10-second guard fails the test rather than letting a hung connect block the
        // run.
        testsupport::RunWithin(std::chrono::seconds(10), "a request whose connection is never made",
                               [&] { answered = client.ask(Message(Ping, "x", 1), reply, -1); });
        // The request must end within the 1000 ms bound plus 3 seconds of slack, so under 4
        // seconds.
        EXPECT_LT(std::chrono::steady_clock::now() - start,
                  std::chrono::milliseconds(kBoundMs) + std::chrono::seconds(3));
        EXPECT_FALSE(answered);
        EXPECT_TRUE(HasRecordWith(EVENTLOG_ERROR_TYPE, c.record)) << sockettest::RecordTexts();
    }
}

TEST_F(SocketClientTest, ATricklingServerCannotStretchARequestPastItsOneBound) {
    // The reply's header and its payload each come inside the bound, the whole reply does not.
    constexpr int kBoundMs = 1000;
    const Bytes frame = Frame(8, Ping, "abcdefgh");
    LoopbackServer trickling([&](int fd) {
        ReadFrame(fd);
        sockettest::Trickle(fd, frame, std::chrono::milliseconds(100));
    });
    bool handled = false;
    Reply reply(Ping, [&](const char*, std::size_t) {
        handled = true;
        return Answer();
    });
    Client client(u"127.0.0.1", trickling.port(), 0, -1, nullptr);
    // The whole reply must arrive within the one bound given to ask; it does not, so the handler
    // never runs.
    EXPECT_FALSE(client.ask(Message(Ping, "x", 1), reply, kBoundMs));
    EXPECT_FALSE(handled);
    EXPECT_TRUE(HasRecordWith(EVENTLOG_ERROR_TYPE, "CRWSocket::Read: timeout")) << sockettest::RecordTexts();

    // A form (c) caller that keeps the connection reads on with the whole bound for each call.
    LoopbackServer quiet([](int fd) { AwaitClose(fd); });
    Client keeper(u"127.0.0.1", quiet.port(), 0, -1, nullptr);
    IRWSocketPtr kept;
    // Form (c): the callback keeps the connection, and the test reads its bounds after ask
    // returns.
    ASSERT_TRUE(keeper.ask(Message(Ping, "x", 1), Client::Callback([&](IRWSocketPtr& socket) { kept = socket; }),
                           kBoundMs));
    ASSERT_TRUE(kept);
    LONG readBound = 0, writeBound = 0;
    kept->get_ReadTimeout(&readBound);
    kept->get_WriteTimeout(&writeBound);
    EXPECT_EQ(readBound, kBoundMs);
    EXPECT_EQ(writeBound, kBoundMs);
    // Closing the kept socket lets the quiet server's AwaitClose end.
    kept->Close();
}

TEST_F(SocketClientTest, FormBDispatchesToEveryHandlerOfTheIdAndWritesTheirAnswers) {
    Seen seen;
    LoopbackServer server([&](int fd) {
        ReadFrame(fd);
        const Bytes reply = Frame(2, Other, "hi");
        WriteAll(fd, reply.data(), reply.size());
        seen.Add(ReadFrame(fd));
        seen.Add(ReadFrame(fd));
    });
    std::vector<std::string> calls;
    // The handler list holds two Other handlers around one Ping handler, so the test can check
    // order and matching by id together.
    auto handlers = std::make_shared<std::vector<std::shared_ptr<nfutil::ReceivableDataBase<TestCmd>>>>();
    handlers->push_back(std::make_shared<Reply>(Other, [&](const char* t, std::size_t n) -> Answer {
        calls.push_back("first " + std::string(t, n));
        return std::make_shared<Message>(Ping, "1", 1);
    }));
    handlers->push_back(std::make_shared<Reply>(Ping, [&](const char*, std::size_t) {
        calls.push_back("wrong id");
        return Answer{};
    }));
    handlers->push_back(std::make_shared<Reply>(Other, [&](const char* t, std::size_t n) -> Answer {
        calls.push_back("second " + std::string(t, n));
        return std::make_shared<Message>(Ping, "2", 1);
    }));
    Client client(u"127.0.0.1", server.port(), 0, -1, nullptr);
    // The reply id Other runs both Other handlers in list order, skips the Ping handler, and sends
    // each answer back as its own frame.
    EXPECT_TRUE(client.ask(Message(Ping, "x", 1), handlers, -1));
    EXPECT_EQ(calls, (std::vector<std::string>{"first hi", "second hi"}));
    EXPECT_EQ(seen.Await(2), (std::vector<Bytes>{Frame(1, Ping, "1"), Frame(1, Ping, "2")}));

    // Nobody takes the id, or an answer cannot be written: false.
    const nfutil::MessageHeader header{2, 42};
    // No handler takes id 42, so dispatch returns false.
    EXPECT_FALSE(Client::dispatch(header, reinterpret_cast<const BYTE*>("hi"), handlers, nullptr));
    const nfutil::MessageHeader taken{2, Other};
    // The same bytes under id Other find handlers, and dispatch returns true with no socket given.
    EXPECT_TRUE(Client::dispatch(taken, reinterpret_cast<const BYTE*>("hi"), handlers, nullptr));
}

TEST_F(SocketClientTest, FormCHandsTheConnectionToTheCallback) {
    LoopbackServer server([&](int fd) {
        ReadFrame(fd);
        // Unframed bytes: form (c) leaves reading the reply to the callback, which takes the 3
        // bytes itself.
        WriteAll(fd, "raw", 3);  // an unframed reply
    });
    Client client(u"127.0.0.1", server.port(), 0, -1, nullptr);
    std::string read(3, '\0');
    EXPECT_TRUE(client.ask(Message(Ping, "x", 1), Client::Callback([&](IRWSocketPtr& socket) {
                               ASSERT_TRUE(socket);
                               ASSERT_EQ(socket->Read(reinterpret_cast<BYTE*>(read.data()), 3), S_OK);
                           }),
                           -1));
    EXPECT_EQ(read, "raw");

    // An error out of the callback still counts as asked; one before it does not.
    EXPECT_TRUE(client.ask(Message(Ping, "x", 1), Client::Callback([](IRWSocketPtr&) { _com_issue_error(E_FAIL); }), -1));
    // Other exceptions pass out of ask (an empty callback's among them); the client stays usable.
    EXPECT_THROW(client.ask(Message(Ping, "x", 1), Client::Callback(), -1), std::bad_function_call);
    EXPECT_TRUE(client.ask(Message(Ping, "x", 1), Client::Callback([](IRWSocketPtr&) {}), -1));
    const sockettest::RefusingPort nobodyListens;
    Client refused(u"127.0.0.1", nobodyListens.port(), 0, -1, nullptr);
    // Stays false because a refused connect ends the request before the callback would run.
    bool called = false;
    EXPECT_FALSE(refused.ask(Message(Ping, "x", 1), Client::Callback([&](IRWSocketPtr&) { called = true; }), -1));
    EXPECT_FALSE(called);
}

// Each build reports a missing socket factory with the same text in its own exception type.
TEST_F(SocketClientTest, MissingFactoryThrowsItsTextInEachBuildsType) {
    testsupport::TempDir empty("sockclnt-unregistered");
    // An empty root has no registered factory, so CreateInstance fails and yields the code that
    // the client reports.
    setenv("SONITRAK_PLATFORM_ROOT", empty.path().c_str(), 1);
    ISocketFactoryPtr probe;
    const HRESULT hr = probe.CreateInstance(kSocketFactoryProgId);
    ASSERT_TRUE(FAILED(hr));
    char code[16];
    // The code is printed in lowercase hex without padding; 0x8000FFFF would be "8000ffff".
    std::snprintf(code, sizeof code, "%x", static_cast<unsigned>(hr));
    // Each build's text must begin with this, code and " \n" included.
    const std::string expected = std::string("SocketClient<IdentifierEnum>::SocketClient factory error 0x") + code + " \n";

    std::string text;
    try {
        // This build takes a char16_t host and throws std::runtime_error.
        nfutil::SocketClient<TestCmd, nfutil::SpotchooserSocketBuild> client(u"h", 1, 0, -1, nullptr);
    } catch (const std::runtime_error& error) {
        text = error.what();
    }
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    EXPECT_GT(text.size(), expected.size());  // the system's message follows

    text.clear();
    try {
        // This build takes a char host and throws std::string.
        nfutil::SocketClient<TestCmd, nfutil::StreamtapSocketBuild> client("h", 1, 0, -1, nullptr);
    } catch (const std::string& error) {
        text = error;
    }
    EXPECT_EQ(text.substr(0, expected.size()), expected);

    text.clear();
    try {
        // This build takes a char host and throws const char*.
        nfutil::SocketClient<TestCmd, nfutil::NetlistenSocketBuild> client("h", 1, 0, -1, nullptr);
    } catch (const char* error) {
        text = error;
    }
    EXPECT_EQ(text.substr(0, expected.size()), expected);
}

using Handlers = nfutil::ReceivableDataList<TestCmd>;

TEST_F(SocketClientTest, ListenPortAndWhenTheListenerStarts) {
    Handlers none;
    Handlers empty = std::make_shared<Handlers::element_type>();
    // A listen port of -1 means the connect port plus one, 4030 → 4031.
    const Client minusOne(u"127.0.0.1", 4030, 0, -1, none);
    EXPECT_EQ(minusOne.listenPort(), 4031);
    // Listen port 0 stays 0; with an empty list, like the null list above, no listener starts.
    const Client zero(u"127.0.0.1", 4030, 0, 0, empty);
    EXPECT_EQ(zero.listenPort(), 0);
    EXPECT_FALSE(zero.listening());
    EXPECT_FALSE(minusOne.listening());
}

// Gives the loopback address in the host character type that the build takes.
template <class C>
const C* LoopbackHost() {
    if constexpr (std::is_same_v<C, char16_t>)
        return u"127.0.0.1";
    else
        return "127.0.0.1";
}

// Destroys the client on another thread; false when that did not end within the bound.
template <class ClientType>
bool DestroyWithinBound(std::unique_ptr<ClientType>& client) {
    auto destroyed = std::async(std::launch::async, [&] { client.reset(); });
    // Reports false when the reset has not finished within 5 seconds.
    return destroyed.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
}

// The listener takes frames from its standing connection, reconnects after the server drops
// it, writes answers back only in the builds that do, and stops at once when destroyed while
// it waits in a read.
template <class Build>
void RunListener(bool answersWritten) {
    Seen answers, received, afterFrame;
    // Numbers the accepted connections, so the first can be told from the reconnect.
    std::atomic<int> connection{0};
    LoopbackServer server([&](int fd) {
        const int index = connection++;
        // The first connection carries "p1" and each later one "p2", so the order of received
        // payloads shows that a reconnect happened.
        const Bytes frame = Frame(2, Other, index == 0 ? "p1" : "p2");
        WriteAll(fd, frame.data(), frame.size());
        // Answers are read only for the build that writes them; the other build is expected to
        // send none.
        if (answersWritten) answers.Add(ReadFrame(fd));
        if (index == 0) return;  // drops the first connection: the client must come back
        // Records what the client sent on the standing connection until it closed; an empty vector
        // means nothing was sent.
        afterFrame.Add(AwaitClose(fd));
    });
    auto handlers = std::make_shared<Handlers::element_type>();
    handlers->push_back(std::make_shared<Reply>(Other, [&](const char* t, std::size_t n) -> Answer {
        received.Add(Bytes(t, t + n));
        // Echoes the payload under Ping, so an answer's bytes show which frame it came from.
        return std::make_shared<Message>(Ping, t, n);
    }));
    handlers->push_back(std::make_shared<Reply>(Ping, [&](const char*, std::size_t) -> Answer {
        ADD_FAILURE() << "a handler of another id was called";
        return {};
    }));
    using ListeningClient = nfutil::SocketClient<TestCmd, Build>;
    // The listener connects out to the server's port, given as the listen port; the request port 1
    // is never used here.
    auto client = std::make_unique<ListeningClient>(LoopbackHost<typename Build::HostChar>(), 1, 0, server.port(), handlers);
    EXPECT_TRUE(client->listening());
    // "p1" and then "p2" must arrive, so the client reconnected after the first connection was
    // dropped.
    EXPECT_EQ(received.Await(2), (std::vector<Bytes>{Bytes{'p', '1'}, Bytes{'p', '2'}}));
    if (answersWritten) {
        EXPECT_EQ(answers.Await(2), (std::vector<Bytes>{Frame(2, Ping, "p1"), Frame(2, Ping, "p2")}));
    }
    ASSERT_TRUE(DestroyWithinBound(client));
    // What the server read on the standing connection after its frame, until the client closed.
    EXPECT_EQ(afterFrame.Await(1), std::vector<Bytes>{Bytes{}});
}

TEST_F(SocketClientTest, ListenerDropsAnswersAndRecordsItsConnections) {
    RunListener<nfutil::SpotchooserSocketBuild>(false);
    const std::string endpoint = "127.0.0.1:";
    EXPECT_TRUE(HasRecordWith(EVENTLOG_INFORMATION_TYPE, "Socket Client listening to " + endpoint)) << sockettest::RecordTexts();
    EXPECT_TRUE(HasRecordWith(EVENTLOG_INFORMATION_TYPE, "Socket connected to " + endpoint));
    // The warning record comes from the dropped first connection.
    EXPECT_TRUE(HasRecordWith(EVENTLOG_WARNING_TYPE, "Socket connection to " + endpoint));
    EXPECT_TRUE(HasRecordWith(EVENTLOG_INFORMATION_TYPE, "Socket Client no longer listening to " + endpoint));
}

TEST_F(SocketClientTest, ListenerWritesAnswersBackWithoutRecords) {
    RunListener<nfutil::NetlistenSocketBuild>(true);
    // The answering build writes no record whose source contains "sock_clnt".
    for (const auto& record : platform::ReadEventLog())
        EXPECT_EQ(record.source.find("sock_clnt"), std::string::npos) << sockettest::RecordTexts();
}

TEST_F(SocketClientTest, ListenerTellsWhenAConnectionThatWasUpIsLost) {
    std::promise<void> drop;
    auto dropped = drop.get_future().share();
    LoopbackServer server([&](int fd) {
        const Bytes frame = Frame(0, Other);
        WriteAll(fd, frame.data(), frame.size());
        // Holds the connection open until the test drops it, so the loss comes after the
        // connection is up.
        dropped.wait_for(std::chrono::seconds(10));
    });
    Seen received, lost;
    auto handlers = std::make_shared<Handlers::element_type>();
    handlers->push_back(std::make_shared<Reply>(Other, [&](const char*, std::size_t) {
        received.Add({});
        return Answer{};
    }));
    auto client = std::make_unique<Client>(u"127.0.0.1", 1, 0, server.port(), handlers);
    ASSERT_EQ(received.Await(1).size(), 1u);  // the connection is up
    // Set only after the first frame arrived, so the callback is called for a loss of a connection
    // that was up.
    client->SetConnectionLost([&] { lost.Add({}); });
    drop.set_value();
    // At least one call is required; more than one also passes.
    EXPECT_GE(lost.Await(1).size(), 1u);
    ASSERT_TRUE(DestroyWithinBound(client));
}

TEST_F(SocketClientTest, ListenerStopsWhileWaitingToReconnect) {
    auto handlers = std::make_shared<Handlers::element_type>();
    handlers->push_back(std::make_shared<Reply>(Other, nullptr));
    const sockettest::RefusingPort listenPort;
    // The refusing port keeps the listener failing to connect, and it waits between attempts.
    auto client = std::make_unique<Client>(u"127.0.0.1", 1, 0, listenPort.port(), handlers);
    // The refused connect is logged before the wait begins.
    ASSERT_TRUE(testsupport::WaitForFolderChange(
        platform::PlatformFolder("eventlog"), [] { return HasRecordWith(EVENTLOG_WARNING_TYPE, "Socket connection to"); },
        std::chrono::seconds(5)))
        << sockettest::RecordTexts();
    // Destroyed once the refusal is logged, so the stop happens while the listener waits to
    // reconnect.
    ASSERT_TRUE(DestroyWithinBound(client));
}

}  // namespace
