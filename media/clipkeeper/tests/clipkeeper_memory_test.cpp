// Clipkeeper running out of memory part-way through a save: the save fails and says so.
#include <filesystem>
#include <vector>

#include "clipkeeper_fixture.h"
#include "media/clipkeeper.h"
#include "testsupport/allocation_limit.h"
#include "utf.h"

namespace clipkeepertest {
namespace {

using streamtaptest::kSecond;
using streamtaptest::kStart;

TEST_F(ClipkeeperTest, ASaveThatRunsOutOfMemoryFailsAndWritesNothing) {
    StartPeer();
    // Enough segments that what the save builds for them passes the limit, which the caller's
    // own arrays stay under.
    constexpr LONG kSegments = 100000;
    constexpr std::size_t kLimit = std::size_t{1} << 20;
    std::vector<DATE> starts(kSegments, DateOf(kStart + kSecond));
    std::vector<LONG> durations(kSegments, 1);
    CComPtr<ISonitrakClipkeeper> saver;
    ASSERT_EQ(saver_.QueryInterface(&saver), S_OK);
    CComBSTR server(Host()), file(Path("unwritten.wav").c_str());
    HRESULT hr = S_OK;
    {
        testsupport::AllocationLimit limit(kLimit);
        hr = saver->SaveConformantPlaylistAs(server, 7, starts.data(), kSegments, durations.data(), kSegments, file);
    }
    EXPECT_EQ(hr, E_OUTOFMEMORY);
    EXPECT_FALSE(std::filesystem::exists(platform::Utf16ToUtf8(Path("unwritten.wav"))));
}

}  // namespace
}  // namespace clipkeepertest
