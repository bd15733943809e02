#pragma once
// The spot-search server for tests and the demo: TCP on one loopback address (port 4030 unless
// told otherwise), one framed request per connection, answered with the matching spot titles.
// It records every request and can be told to answer with exact bytes instead (malformed
// replies for the client's tests).
//
//     spotsearchpeer::SpotSearchPeer peer(spotsearchpeer::UniqueLoopbackAddress(), titles);
//     ... the client dials peer.address():4030 ...
//     auto requests = peer.Requests();
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "title_source.h"

namespace spotsearchpeer {

inline constexpr int kSearchPort = 4030;

struct RecordedRequest {
    std::int32_t length = 0;  // the header's payload length
    std::int32_t id = 0;      // the header's command
    std::int32_t wanted = 0;  // most matches wanted
    std::u16string site;
    std::u16string text;
    bool wellFormed = false;  // both texts were found with their NULs inside the payload
};

// Decodes a request payload: the count, then two NUL-ended UTF-16LE texts.
RecordedRequest ReadRequest(std::int32_t length, std::int32_t id, const std::vector<std::uint8_t>& payload);

// The reply payload for a look-for text: up to `wanted` titles whose account, parent or class
// contains the text (case ignored for ASCII letters), in account, parent, class order; the
// count of all that matched; "account TAB parent TAB class TAB markets LF" lines, markets
// joined by ';', the text ended by a NUL. An empty look-for text matches nothing.
std::vector<std::uint8_t> ReplyPayload(const std::vector<SpotTitle>& titles, std::u16string_view text,
                                       std::int32_t wanted);

// 127.x.y.z for this process and call, never 127.0.0.1: tests that run at once never share one.
std::string UniqueLoopbackAddress();

class SpotSearchPeer {
public:
    // Listens on address:port at once; throws std::runtime_error when it cannot.
    SpotSearchPeer(std::string address, std::shared_ptr<TitleSource> titles, int port = kSearchPort);
    ~SpotSearchPeer();
    SpotSearchPeer(const SpotSearchPeer&) = delete;
    SpotSearchPeer& operator=(const SpotSearchPeer&) = delete;

    const std::string& address() const { return address_; }
    int port() const { return port_; }

    std::vector<RecordedRequest> Requests() const;
    // From now on every connection is answered with exactly these bytes (header included),
    // or normally again with std::nullopt.
    void SetRawReply(std::optional<std::vector<std::uint8_t>> bytes);
    // Called on the connection's thread for every request, after it was recorded.
    void OnRequest(std::function<void(const RecordedRequest&)> observer);

private:
    void AcceptLoop();
    void Serve(std::uintptr_t connection);

    std::string address_;
    std::shared_ptr<TitleSource> titles_;
    int port_;
    std::uintptr_t listener_;
    mutable std::mutex mutex_;
    bool stopping_ = false;
    std::vector<RecordedRequest> requests_;
    std::optional<std::vector<std::uint8_t>> rawReply_;
    std::function<void(const RecordedRequest&)> observer_;
    std::vector<std::uintptr_t> connections_;
    std::vector<std::thread> threads_;
    std::thread acceptThread_;
};

}  // namespace spotsearchpeer
