// The spot service client over TLS: the certificate and host name are verified against the
// system's store plus the workstation's extra CA file, and the name goes out as SNI.
#include <gtest/gtest.h>

#include <cstdlib>

#include "picklist/service_names.h"
#include "platform_net.h"
#include "soaptk.h"
#include "spot_service_fixture.h"
#include "testsupport/temp_root.h"
#include "utf.h"
#include "winreg.h"

namespace {

// A CA and a server certificate for the name "localhost" only, signed by it.
bool MakeTestAuthority(const std::string& folder) {
    const std::string script =
        "cd '" + folder + "' && "
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj '/CN=Sonitrak Spot CA' "
        "-addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign >/dev/null 2>&1 && "
        "openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj '/CN=localhost' >/dev/null 2>&1 && "
        "printf 'subjectAltName=DNS:localhost\\nextendedKeyUsage=serverAuth\\n' > ext.cnf && "
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 "
        "-extfile ext.cnf >/dev/null 2>&1 && cat server.key server.pem > server-key.pem";
    return std::system(script.c_str()) == 0;
}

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
    ASSERT_TRUE(MakeTestAuthority(folder));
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
