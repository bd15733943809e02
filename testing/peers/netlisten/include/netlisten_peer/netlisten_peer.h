#pragma once
// A scripted Netlisten player for tests of its hosts: an ISonitrakNetlisten object created by the
// player's ProgID in the test's platform root while the peer lives. It plays nothing: it keeps
// the audio it is handed, reports the duration of that much GSM audio (33-byte frames of 160
// samples at 8820 Hz) and the played fraction the test sets, and logs every call, one line each:
// "SetArrayPlaySource(33 bytes)", "get_duration", "put_PlayedFraction(0.8)", "put_Paused(1)",
// "get_Paused", "get_PlayedFraction". Any member can be made to fail once. The peer belongs to
// the test's thread.
#include <memory>
#include <string>
#include <vector>

#include "media/netlisten.h"

namespace netlistenpeer {

struct PlayerState;

class NetlistenPeer {
public:
    NetlistenPeer();
    ~NetlistenPeer();
    NetlistenPeer(const NetlistenPeer&) = delete;
    NetlistenPeer& operator=(const NetlistenPeer&) = delete;

    // What get_PlayedFraction answers until the host puts another fraction.
    void SetPlayedFraction(double fraction);
    // The next call of `member` ("get_PlayedFraction", "put_Paused", ...) returns `failure`.
    void FailNext(const std::string& member, HRESULT failure);
    // Objects answer E_NOINTERFACE when asked for ISonitrakNetlisten.
    void RefuseInterface(bool refuse);

    std::vector<std::string> Calls() const;
    // The calls whose names begin with `prefix`.
    std::vector<std::string> CallsNamed(const std::string& prefix) const;
    void ClearCalls();
    std::vector<unsigned char> Audio() const;
    int ObjectsAlive() const;

private:
    std::shared_ptr<PlayerState> state_;
};

}  // namespace netlistenpeer
