// TLS against the back-end: the server's certificate comes from a test authority made here.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "backend_fixture.h"
#include "logdesk/service/ServiceCalls.h"
#include "logdesk/service/TlsClient.h"

namespace backendtest {
namespace {

// A CA and a server certificate for the name "localhost" only, signed by it.
bool MakeTestAuthority(const std::string& folder) {
    const std::string script =
        "cd '" + folder + "' && "
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj '/CN=Sonitrak Test CA' "
        "-addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign >/dev/null 2>&1 && "
        "openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj '/CN=localhost' >/dev/null 2>&1 && "
        "printf 'subjectAltName=DNS:localhost\\nextendedKeyUsage=serverAuth\\n' > ext.cnf && "
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 "
        "-extfile ext.cnf >/dev/null 2>&1 && cat server.key server.pem > server-key.pem";
    return std::system(script.c_str()) == 0;
}

class Https : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(MakeTestAuthority(authority_.path().string()));
        backend_ = std::make_unique<BackendFixture>(true, 0, folder() + "/server-key.pem");
    }
    std::string folder() const { return authority_.path().string(); }

    int CallVerify(const char* extraCa, const std::string& host) {
        struct soap* client = soap_new();
        int result = logdesk::service::ConfigureTlsClient(client, extraCa);
        if (result == SOAP_OK) {
            _ns1__Verify request;
            request.username = const_cast<char*>("reviewer");
            request.password = const_cast<char*>("demo-password");
            _ns1__VerifyResponse response;
            const std::string endpoint = backend_->HttpsEndpoint(host);
            result = soap_call___ns1__Verify(client, endpoint.c_str(), nullptr, &request, response);
            if (result == 0) result = response.VerifyResult == 1 ? 0 : -100;
        }
        soap_destroy(client);
        soap_end(client);
        soap_free(client);
        return result;
    }

    testsupport::TempDir authority_;
    std::unique_ptr<BackendFixture> backend_;
};

TEST_F(Https, PrivateAuthorityIsRefusedWithoutTheCaSetting) {
    EXPECT_EQ(CallVerify(nullptr, "localhost"), SOAP_SSL_ERROR);
}

TEST_F(Https, PrivateAuthorityIsTrustedWithTheCaSetting) {
    EXPECT_EQ(CallVerify((folder() + "/ca.pem").c_str(), "localhost"), 0);
    EXPECT_EQ(backend_->Server().LastServerName(), "localhost");  // the server name was sent
}

TEST_F(Https, WrongHostNameIsRefused) {
    EXPECT_EQ(CallVerify((folder() + "/ca.pem").c_str(), "127.0.0.1"), SOAP_SSL_ERROR);
}

}  // namespace
}  // namespace backendtest
