/*
 * Serves spot searches over TCP: the constructor binds and listens, then AcceptLoop gives each
 * accepted socket its own thread running Serve. Serve reads an 8-byte little-endian header
 * (payload length, id) and the payload, decodes it with ReadRequest, records it and calls the
 * observer. It then answers with the bytes set by SetRawReply, or with a header echoing the id
 * around a ReplyPayload body built from the title source. mutex_ guards the requests, raw reply,
 * observer, open connections, threads and stop flag that every thread shares, and the destructor
 * stops and joins them all.
 */
#include "spot_search_peer.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <stdexcept>

#include "utf.h"
#include "winsock2.h"

namespace spotsearchpeer {
namespace {

// A request larger than this is no search: the connection is dropped unread.
constexpr std::int32_t kMaxRequestPayload = 1 << 20;

// Loops until all `size` bytes arrived; false when the peer closes (recv gives 0) or errors, and
// the bytes already read are then lost to the caller.
bool ReceiveExact(SOCKET s, std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
        // Caps each call at 0xF000 bytes so the length always fits the int that recv takes.
        const int chunk = static_cast<int>(std::min<std::size_t>(size, 0xF000));
        const int n = recv(s, reinterpret_cast<char*>(bytes), chunk, 0);
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Same chunking as ReceiveExact; a short or failed send ends with false and nothing more is sent.
bool SendAll(SOCKET s, const std::vector<std::uint8_t>& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const int chunk = static_cast<int>(std::min<std::size_t>(bytes.size() - at, 0xF000));
        const int n = send(s, reinterpret_cast<const char*>(bytes.data() + at), chunk, 0);
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

// Little-endian: 0x01020304 becomes bytes 04 03 02 01.
void PutInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The top byte is widened to unsigned before the 24-bit shift so a byte of 0x80 or more does not
// shift into an int's sign bit.
std::int32_t GetInt32(const std::uint8_t* bytes) {
    return static_cast<std::int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
}

// The NUL-ended UTF-16LE text at `at`; false when the NUL is not inside the payload.
bool TakeText(const std::vector<std::uint8_t>& payload, std::size_t& at, std::u16string& text) {
    // Needs two bytes per unit, so a lone trailing byte ends the loop with false; units are
    // appended to whatever `text` already holds.
    while (at + 1 < payload.size()) {
        const char16_t unit = static_cast<char16_t>(payload[at] | payload[at + 1] << 8);
        at += 2;
        if (unit == 0) return true;
        text.push_back(unit);
    }
    return false;
}

// Lowers one byte at a time, so in the default C locale only ASCII letters fold and the bytes of
// multi-byte UTF-8 stay as they are.
std::string Folded(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

RecordedRequest ReadRequest(std::int32_t length, std::int32_t id, const std::vector<std::uint8_t>& payload) {
    RecordedRequest request;
    request.length = length;
    request.id = id;
    // A payload under 4 bytes has no count: wanted stays 0 and wellFormed false.
    if (payload.size() < 4) return request;
    request.wanted = GetInt32(payload.data());
    std::size_t at = 4;
    // The text is read only when the site was ended inside the payload; `at` then points just past
    // the site's NUL.
    request.wellFormed = TakeText(payload, at, request.site) && TakeText(payload, at, request.text);
    return request;
}

std::vector<std::uint8_t> ReplyPayload(const std::vector<SpotTitle>& titles, std::u16string_view text,
                                       std::int32_t wanted) {
    std::vector<const SpotTitle*> matches;
    // An empty look-for text leaves matches empty, so both counts sent are 0.
    if (!text.empty()) {
        const std::string needle = Folded(platform::Utf16ToUtf8(text));
        for (const auto& title : titles)
            if (Folded(title.account).find(needle) != std::string::npos ||
                Folded(title.parent).find(needle) != std::string::npos ||
                Folded(title.className).find(needle) != std::string::npos)
                matches.push_back(&title);
    }
    // Sorting compares strings byte by byte; titles equal in all three fields keep no set order.
    std::sort(matches.begin(), matches.end(), [](const SpotTitle* a, const SpotTitle* b) {
        return std::tie(a->account, a->parent, a->className) < std::tie(b->account, b->parent, b->className);
    });
    // A negative wanted counts as 0; e.g. 5 matches with wanted 3 lists 3 lines but still reports
    // 5 as the total.
    const std::size_t listed = std::min<std::size_t>(matches.size(), static_cast<std::size_t>(std::max(wanted, 0)));
    std::string lines;
    for (std::size_t i = 0; i < listed; ++i) {
        const SpotTitle& title = *matches[i];
        lines += title.account + "\t" + title.parent + "\t" + title.className + "\t";
        for (std::size_t m = 0; m < title.markets.size(); ++m) lines += (m ? ";" : "") + title.markets[m];
        lines += "\n";
    }
    std::vector<std::uint8_t> payload;
    PutInt32(payload, static_cast<std::int32_t>(listed));
    PutInt32(payload, static_cast<std::int32_t>(matches.size()));
    for (const char16_t unit : platform::Utf8ToUtf16(lines)) {
        payload.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        payload.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    // The two zero bytes are the UTF-16 NUL ending the text.
    payload.push_back(0);
    payload.push_back(0);
    return payload;
}

// E.g. pid 4660 (0x1234) on the first call: 18 from the second byte, 1 + 52 % 254 = 53, then 2,
// giving 127.18.53.2. The last byte runs 2 to 251, so the 251st call in one process repeats the
// first address.
std::string UniqueLoopbackAddress() {
    static std::atomic<int> next{0};
    const unsigned pid = static_cast<unsigned>(getpid());
    const int call = next++;
    // The third byte is never 0, so the result is never 127.0.0.1.
    return "127." + std::to_string((pid >> 8) & 0xFF) + "." + std::to_string(1 + (pid & 0xFF) % 254) + "." +
           std::to_string(2 + call % 250);
}

SpotSearchPeer::SpotSearchPeer(std::string address, std::shared_ptr<TitleSource> titles, int port)
    : address_(std::move(address)), titles_(std::move(titles)), port_(port), listener_(INVALID_SOCKET) {
    WSADATA data{};
    // Each instance starts WinSock once and ends it once, in the destructor or on the failure path
    // below.
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("spot-search peer: WinSock did not start");
    const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<u_short>(port));
    where.sin_addr.s_addr = inet_addr(address_.c_str());
    if (listener == INVALID_SOCKET || bind(listener, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
        listen(listener, 16) != 0) {
        // Taken before closesocket and WSACleanup, which could replace the last error.
        const int error = WSAGetLastError();
        if (listener != INVALID_SOCKET) closesocket(listener);
        WSACleanup();
        throw std::runtime_error("spot-search peer: cannot listen on " + address_ + ":" + std::to_string(port) +
                                 " (WinSock error " + std::to_string(error) + ")");
    }
    listener_ = listener;
    // Started only after listener_ is set, since AcceptLoop reads it.
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

// Order matters: stopping_ and the shutdowns are under the lock so AcceptLoop either sees the flag
// or has already listed its connection. Closing the listener makes accept fail. The accept thread
// is joined first so threads_ stops growing before it is walked.
SpotSearchPeer::~SpotSearchPeer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Closing wakes the accept and every read still waiting.
        for (const auto connection : connections_) shutdown(connection, SD_BOTH);
    }
    closesocket(listener_);
    acceptThread_.join();
    for (auto& thread : threads_) thread.join();
    WSACleanup();
}

std::vector<RecordedRequest> SpotSearchPeer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void SpotSearchPeer::SetRawReply(std::optional<std::vector<std::uint8_t>> bytes) {
    std::lock_guard lock(mutex_);
    rawReply_ = std::move(bytes);
}

void SpotSearchPeer::OnRequest(std::function<void(const RecordedRequest&)> observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

void SpotSearchPeer::AcceptLoop() {
    for (;;) {
        const SOCKET connection = accept(listener_, nullptr, nullptr);
        std::lock_guard lock(mutex_);
        // The check under the lock pairs with the destructor: a connection accepted after
        // stopping_ was set is closed here, never served.
        if (connection == INVALID_SOCKET || stopping_) {
            if (connection != INVALID_SOCKET) closesocket(connection);
            return;
        }
        connections_.push_back(connection);
        // The connection is listed before its thread starts, so Serve's final erase always finds
        // it; each thread stays in threads_ until the destructor joins it.
        threads_.emplace_back([this, connection] { Serve(connection); });
    }
}

// A short header, a length outside 0..kMaxRequestPayload or a short payload gets no reply; the
// socket is just unlisted and closed. A zero length still gets a reply with no matches.
void SpotSearchPeer::Serve(std::uintptr_t connection) {
    std::uint8_t header[8];
    if (ReceiveExact(connection, header, sizeof header)) {
        const std::int32_t length = GetInt32(header);
        const std::int32_t id = GetInt32(header + 4);
        std::vector<std::uint8_t> payload;
        if (length >= 0 && length <= kMaxRequestPayload) {
            payload.resize(static_cast<std::size_t>(length));
            if (ReceiveExact(connection, payload.data(), payload.size())) {
                RecordedRequest request = ReadRequest(length, id, payload);
                std::optional<std::vector<std::uint8_t>> raw;
                std::function<void(const RecordedRequest&)> observer;
                {
                    std::lock_guard lock(mutex_);
                    requests_.push_back(request);
                    // Raw reply and observer are copied under the lock and used after it, so the
                    // observer may call Requests or SetRawReply without deadlock.
                    raw = rawReply_;
                    observer = observer_;
                }
                if (observer) observer(request);
                std::vector<std::uint8_t> reply;
                if (raw) {
                    // Sent as is, whatever id the request carried.
                    reply = *raw;
                } else {
                    std::vector<SpotTitle> titles;
                    try {
                        // Titles are fetched only for a well-formed request; otherwise, or when
                        // the source throws, the search runs over none and reports 0 matches.
                        if (request.wellFormed) titles = titles_->Titles();
                    } catch (const std::exception& error) {
                        // No titles to search is still an answer: none found.
                        std::fprintf(stderr, "%s\n", error.what());
                    }
                    const std::vector<std::uint8_t> body = ReplyPayload(titles, request.text, request.wanted);
                    PutInt32(reply, static_cast<std::int32_t>(body.size()));
                    PutInt32(reply, id);
                    reply.insert(reply.end(), body.begin(), body.end());
                }
                SendAll(connection, reply);
                // Lets the client read everything before the connection goes.
                shutdown(connection, SD_SEND);
                std::uint8_t rest;
                // Waits until the client closes, or the destructor shuts the socket, so closing
                // never drops a reply the client has yet to read.
                while (recv(connection, reinterpret_cast<char*>(&rest), 1, 0) > 0) {
                }
            }
        }
    }
    std::lock_guard lock(mutex_);
    // Unlisted before closing so the destructor never shuts down a closed socket.
    connections_.erase(std::find(connections_.begin(), connections_.end(), connection));
    closesocket(connection);
}

}  // namespace spotsearchpeer
