// Without a configured host the exchange dials "localhost": the peer takes 127.0.0.1:4030, which
// this test program alone holds (a ctest resource lock).
#include <gtest/gtest.h>

#include <cstdlib>

#include "spot_search/spot_search.h"
#include "spot_search_peer.h"
#include "sockettest/com_helpers.h"
#include "testsupport/temp_root.h"

namespace spotsearch {
namespace {

TEST(SpotSearchLocalhost, EmptyHostDialsLocalhost) {
    testsupport::TempDir root("spot-search-localhost");
    setenv("SONITRAK_NO_SYSLOG", "1", 1);
    setenv("SONITRAK_PLATFORM_ROOT", root.path().c_str(), 1);
    ASSERT_TRUE(sockettest::RegisterModule());
    spotsearchpeer::SpotSearchPeer peer(
        "127.0.0.1", std::make_shared<spotsearchpeer::FixedTitles>(std::vector<spotsearchpeer::SpotTitle>{
                         {"Acme Tires", "Acme Group", "Retail", {"Boston"}}}));
    SpotSearchQuery query;
    query.site = u"site";
    query.text = u"acme";
    const auto result = RunSpotSearch(query, {}, kUnknownElementSearch);
    EXPECT_EQ(MatchLabel(result), u"1 of 1 Matches");
    ASSERT_EQ(peer.Requests().size(), 1u);
    EXPECT_EQ(peer.Requests()[0].text, u"acme");
}

}  // namespace
}  // namespace spotsearch
