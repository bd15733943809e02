// The player's UseFramestrip: Netlisten starts Framestrip as a process of its own, which shows
// the recorder's stills of the playback; a second client shares that process, and it ends once
// the player and every other client have let it go.
#include <gtest/gtest.h>

#include "localservertest/client_process.h"
#include "media/framestrip.h"
#include "media/recording_servers.h"
#include "netlisten_fixture.h"
#include "testsupport/bounded.h"
#include "testsupport/temp_root.h"

namespace {

using namespace netlistentest;
using localservertest::ProcessGone;

class UseFramestrip : public NetlistenTest {
protected:
    void SetUp() override {
        NetlistenTest::SetUp();
        std::string program = (testsupport::BuildBinDir() / "framestrip").string(), flag = "-RegServer";
        char* argv[] = {program.data(), flag.data(), nullptr};
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_TRUE(localservertest::RegisterModule("libframestripps.so"));
    }
};

// The video server's requests (port 4009) the peer has seen: their station and still count.
std::vector<std::pair<std::string, int>> StillRequests(const recorder::RecorderProcess& peer) {
    std::vector<std::pair<std::string, int>> requests;
    for (const auto& line : peer.Log()) {
        if (line.port != kVideoServerPort || line.what.rfind("request ", 0) != 0) continue;
        std::vector<uint8_t> bytes;
        for (size_t i = 8; i + 1 < line.what.size(); i += 2) bytes.push_back(std::stoi(line.what.substr(i, 2), nullptr, 16));
        if (bytes.size() != 8 + sizeof(FetchArgs)) continue;
        FetchArgs args;
        std::memcpy(&args, bytes.data() + 8, sizeof args);
        requests.emplace_back(std::string(args.station, strnlen(args.station, sizeof args.station)), args.count);
    }
    return requests;
}

TEST_F(UseFramestrip, ThePlayersStoryboardFetchesThePlaybacksStillsAndEndsWithItsLastClient) {
    StartPeer();
    player_ = NewPlayer();
    ASSERT_TRUE(player_);
    ASSERT_EQ(Put(player_, u"UseFramestrip", CComVariant(true)).hr, S_OK);

    CComPtr<IFramestrip> mine;
    ASSERT_EQ(mine.CoCreateInstance(CLSID_Framestrip, nullptr, CLSCTX_LOCAL_SERVER), S_OK);
    const auto server = static_cast<pid_t>(platform::LocalServerProcessId(mine));
    ASSERT_GT(server, 0);
    EXPECT_NE(server, getpid());

    ASSERT_EQ(Call(player_, u"SetPlaySource",
                   {PeerHost(), CComVariant(7L), CComVariant(DateOf(kPeerStart + 20 * kSecond), VT_DATE), CComVariant(30L),
                    CComVariant(u"")})
                  .hr,
              S_OK);
    // The time the player displays with the new source is shown once the storyboard is up,
    // before anything moves it along: the storyboard asks for a grid of stills of station 7 (the
    // pop-up window would ask for one).
    ASSERT_TRUE(WaitUntil([&] {
        for (const auto& [station, count] : StillRequests(*peer_))
            if (station == "0007" && count > 1) return true;
        return false;
    }));
    // A page reads When as the audio plays, which moves the storyboard along.
    EXPECT_EQ(Get(player_, u"When").hr, S_OK);
    for (const auto& [station, count] : StillRequests(*peer_)) EXPECT_GT(count, 1) << "no still fetched for the pop-up";

    ASSERT_EQ(Put(player_, u"UseFramestrip", CComVariant(false)).hr, S_OK);
    EXPECT_FALSE(ProcessGone(server)) << "this test's own object keeps it";
    EXPECT_EQ(mine->Display(1), S_OK);
    testsupport::RunWithin(std::chrono::seconds(20), "releasing the storyboard", [&] { mine.Release(); });
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(server); }, std::chrono::seconds(30)));
}

}  // namespace
