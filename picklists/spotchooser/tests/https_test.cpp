// The spot service client over TLS: the certificate and host name are verified against the
// system's store plus the workstation's extra CA file, and the name goes out as SNI.
#include <gtest/gtest.h>

#include <cstdlib>

#include "picklist/service_names.h"
#include "platform_net.h"
#include "soaptk.h"
#include "spot_service_fixture.h"
#include "testsupport/temp_root.h"
#include "testsupport/test_authority.h"
#include "utf.h"
#include "winreg.h"

namespace {

HRESULT CallOver(spotstest::SpotServiceFixture& service, const std::string& site) {
    service.Proxy().SetSite(_bstr_t(site.c_str()) + _bstr_t(kSpotsServicePath));
    try {
        service.Proxy().get_all_markets();
        return S_OK;
    } catch (const _com_error& error) {
        return error.Error();
    }
}

TEST(SpotServiceTls, VerifiesTheServerWithTheWorkstationsCaFileAndHostName) {
    platform::SetProxySettingsForTesting(platform::ProxySettings{});
    testsupport::TempDir authority;
    const std::string folder = authority.path().string();
    ASSERT_TRUE(testsupport::MakeTestAuthority(folder, "Sonitrak Spot CA"));
    spotstest::SpotServiceFixture service(folder + "/server-key.pem");

    // Without the CA the certificate is not trusted.
    EXPECT_EQ(CallOver(service, service.HttpsSite("localhost")), static_cast<HRESULT>(0x800B0109));

    ASSERT_EQ(platform::RegistryWriteString(HKEY_CURRENT_USER, platform::kTrustedCaFileKey, platform::kTrustedCaFileValue,
                                            platform::Utf8ToUtf16(folder + "/ca.pem")),
              0);
    EXPECT_EQ(CallOver(service, service.HttpsSite("localhost")), S_OK);
    EXPECT_EQ(service.Server().LastServerName(), "localhost");
    EXPECT_EQ(service.Calls().back().operation, "get_all_markets");

    // A name the certificate does not carry.
    EXPECT_EQ(CallOver(service, service.HttpsSite("127.0.0.1")), static_cast<HRESULT>(0x800B0109));
    platform::SetProxySettingsForTesting(std::nullopt);
}

}  // namespace
