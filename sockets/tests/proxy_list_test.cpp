// Reading the SOCKS proxy out of raw proxy lists, and the request bytes.
#include <gtest/gtest.h>

#include "proxy_list.h"

namespace sockets {
namespace {

// One parse case: the raw list, whether a SOCKS proxy is expected, the expected host, and the
// expected port text.
struct ListCase {
    const char* list;
    bool found;
    const char* host;
    const char* port;  // nullptr: none given (the default 1080 applies)
};

// The cases pin these rules: among tagged entries only "socks=" counts; an untagged first entry is
// taken as the proxy without its port; entries may be separated by spaces or ";"; the first
// untagged entry wins.
TEST(ProxyList, FindsTheSocksEntry) {
    const ListCase cases[] = {
        {"ftp=P1:21 socks=P2:1081", true, "P2", "1081"},
        {"ftp=P1:21", false, "", nullptr},
        {"P3:8080", true, "P3", nullptr},  // untagged: a web proxy's port is dropped
        {"socks=P2", true, "P2", nullptr},
        {"SOCKS=P2:1081", false, "", nullptr},  // the tag is matched case-sensitively
        {"", false, "", nullptr},
        {"socks=P2:1081 http=P4:80", true, "P2", "1081"},
        // Lists separated by ";" end the entry there too.
        {"socks=P2:1081;http=P4:80", true, "P2", "1081"},
        {"http=P4:80;socks=P5:1082", true, "P5", "1082"},
        {"P6:8080;P7:8081", true, "P6", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        const auto proxy = ParseProxyList(c.list);
        ASSERT_EQ(proxy.has_value(), c.found);
        if (!proxy) continue;
        EXPECT_EQ(proxy->host, c.host);
        // The port is compared as text, so "1081" must come back exactly as written.
        EXPECT_EQ(proxy->port.has_value(), c.port != nullptr);
        if (c.port) {
            EXPECT_EQ(*proxy->port, c.port);
        }
    }
}

// 255 is the largest length one byte can carry. Layout: version 1, user length, 255 user bytes,
// password length, 255 password bytes, so 1+1+255+1+255 = 513. The password length sits at 2+255 =
// 257, and the last password byte is at 512.
TEST(ProxyList, UserAndPasswordOf255BytesEachFitTheRequest) {
    const std::string user(255, 'u');
    const std::string password(255, 'p');
    const auto request = Socks5UserPasswordRequest(user, password);
    ASSERT_EQ(request.size(), 513u);
    EXPECT_EQ(request[0], 0x01);
    EXPECT_EQ(request[1], 255);
    EXPECT_EQ(request[257], 255);
    EXPECT_EQ(request[512], 'p');
}

TEST(ProxyList, RequestsCarryHostAndPortInNetworkOrder) {
    EXPECT_EQ(Socks5ConnectRequest("ab", 0x0FAB),
              (std::vector<std::uint8_t>{0x05, 0x01, 0x00, 0x03, 0x02, 'a', 'b', 0x0F, 0xAB}));
    EXPECT_EQ(Socks4aConnectRequest("u", "h", 4011),
              (std::vector<std::uint8_t>{0x04, 0x01, 0x0F, 0xAB, 0, 0, 0, 1, 'u', 0, 'h', 0}));
    EXPECT_STREQ(Socks5ReplyText(5), "connection refused");
    EXPECT_STREQ(Socks5ReplyText(10), "???");
    EXPECT_STREQ(Socks4StatusText(91), "request rejected or failed");
    EXPECT_STREQ(Socks4StatusText(94), "unknown");
}

}  // namespace
}  // namespace sockets
