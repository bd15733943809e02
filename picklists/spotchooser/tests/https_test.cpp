// The spot service client over TLS: the certificate and host name are verified against the
// system's store plus the workstation's extra CA file, and the name goes out as SNI. A machine
// without a system store still trusts the CA file it was given, and nothing else.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "picklist/service_names.h"
#include "platform_net.h"
#include "soaptk.h"
#include "spot_service_fixture.h"
#include "testsupport/temp_root.h"
#include "testsupport/test_authority.h"
#include "utf.h"
#include "winreg.h"

namespace {

constexpr HRESULT kUntrustedRoot = static_cast<HRESULT>(0x800B0109);
// Where Debian keeps the system's certificates (the bundle and the hashed folder both).
constexpr char kSystemStore[] = "/etc/ssl/certs";

HRESULT CallOver(spotstest::SpotServiceFixture& service, const std::string& site) {
    service.Proxy().SetSite(_bstr_t(site.c_str()) + _bstr_t(kSpotsServicePath));
    try {
        service.Proxy().get_all_markets();
        return S_OK;
    } catch (const _com_error& error) {
        return error.Error();
    }
}

// Puts an empty folder over the system's store for this thread, in a mount namespace of its own, as
// on a machine without ca-certificates. "" when done, else why it could not be.
std::string HideSystemStore() {
    if (!std::filesystem::exists(kSystemStore)) return "";
    if (unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace of its own: ") + std::strerror(errno);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", kSystemStore, "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=64k") != 0)
        return std::string("the store could not be covered: ") + std::strerror(errno);
    return "";
}

struct SystemStore {
    const char* name;
    bool present;
};

void PrintTo(const SystemStore& c, std::ostream* out) { *out << c.name; }

class SpotServiceTls : public testing::TestWithParam<SystemStore> {};

TEST_P(SpotServiceTls, VerifiesTheServerWithTheWorkstationsCaFileAndHostName) {
    if (!GetParam().present) {
        const std::string why = HideSystemStore();
        if (!why.empty()) GTEST_SKIP() << "cannot take the system's store away here (it needs root): " << why;
    }
    platform::SetProxySettingsForTesting(platform::ProxySettings{});
    testsupport::TempDir authority;
    const std::string folder = authority.path().string();
    ASSERT_TRUE(testsupport::MakeTestAuthority(folder, "Sonitrak Spot CA"));
    spotstest::SpotServiceFixture service(folder + "/server-key.pem");

    // Without the CA the certificate is not trusted.
    EXPECT_EQ(CallOver(service, service.HttpsSite("localhost")), kUntrustedRoot);

    ASSERT_EQ(platform::RegistryWriteString(HKEY_CURRENT_USER, platform::kTrustedCaFileKey, platform::kTrustedCaFileValue,
                                            platform::Utf8ToUtf16(folder + "/ca.pem")),
              0);
    ASSERT_EQ(CallOver(service, service.HttpsSite("localhost")), S_OK);
    EXPECT_EQ(service.Server().LastServerName(), "localhost");
    ASSERT_FALSE(service.Calls().empty());
    EXPECT_EQ(service.Calls().back().operation, "get_all_markets");

    // A name the certificate does not carry.
    EXPECT_EQ(CallOver(service, service.HttpsSite("127.0.0.1")), kUntrustedRoot);

    // A server of another authority, with the first one's CA file configured.
    testsupport::TempDir otherAuthority;
    const std::string otherFolder = otherAuthority.path().string();
    ASSERT_TRUE(testsupport::MakeTestAuthority(otherFolder, "Another CA"));
    spotstest::SpotServiceFixture other(otherFolder + "/server-key.pem");
    EXPECT_EQ(CallOver(other, other.HttpsSite("localhost")), kUntrustedRoot);
    platform::SetProxySettingsForTesting(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Stores, SpotServiceTls,
                         testing::Values(SystemStore{"SystemStore", true}, SystemStore{"NoSystemStore", false}),
                         [](const testing::TestParamInfo<SystemStore>& info) { return std::string(info.param.name); });

}  // namespace
