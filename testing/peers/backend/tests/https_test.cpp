// TLS against the back-end: the server's certificate comes from a test authority made here.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>

#include <openssl/ssl.h>

#include "backend_fixture.h"
#include "logdesk/service/ServiceCalls.h"
#include "logdesk/service/CallLayer.h"
#include "logdesk/service/TlsClient.h"
#include "logdesk/session/ServiceErrors.h"
#include "logdesk/session/ServiceSession.h"
#include "sockettest/peers.h"
#include "testsupport/temp_root.h"
#include "testsupport/test_authority.h"
#include "utf.h"
#include "winprocess.h"
#include "winreg.h"

namespace backendtest {
namespace {

// The longest a registry tool run may take on a loaded machine.
constexpr int kToolMilliseconds = 30000;

class Https : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::MakeTestAuthority(authority_.path().string(), "Sonitrak Test CA"));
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

// A TLS service in a process of its own that takes one connection, completes the handshake,
// reads the start of the request and then resets the connection while the rest is still coming.
class ResettingTlsService {
public:
    // Resets once it has read `until` (any first bytes when empty). A `highestVersion` (TLS1_VERSION
    // and the like) holds the service to that version and below.
    ResettingTlsService(const std::string& certificate, const std::string& key, std::string until, int highestVersion = 0)
        : until_(std::move(until)), highestVersion_(highestVersion) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 1) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        child_ = ::fork();
        if (child_ == 0) {
            Serve(certificate, key);
            ::_exit(0);
        }
        ::close(listener_);
    }
    ~ResettingTlsService() {
        if (child_ <= 0) return;
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
    int Port() const { return child_ > 0 ? port_ : 0; }

private:
    void Serve(const std::string& certificate, const std::string& key) {
        constexpr unsigned kLongestLifeSeconds = 30;  // never outlives a test that lost it
        ::alarm(kLongestLifeSeconds);
        SSL_CTX* context = SSL_CTX_new(TLS_server_method());
        if (!context || SSL_CTX_use_certificate_file(context, certificate.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(context, key.c_str(), SSL_FILETYPE_PEM) != 1)
            return;
        if (highestVersion_) {
            // An old server: its version and the ciphers it had, below today's security level.
            SSL_CTX_set_security_level(context, 0);
            SSL_CTX_set_min_proto_version(context, 0);
            SSL_CTX_set_max_proto_version(context, highestVersion_);
        }
        const int connection = ::accept(listener_, nullptr, nullptr);
        SSL* ssl = SSL_new(context);
        SSL_set_fd(ssl, connection);
        if (SSL_accept(ssl) == 1) {
            std::string seen;
            char part[4096];
            for (int got; seen.find(until_) == std::string::npos && (got = SSL_read(ssl, part, sizeof part)) > 0;)
                seen.append(part, static_cast<size_t>(got));
        }
        const linger reset{1, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        ::close(connection);
    }

    std::string until_;
    int highestVersion_ = 0;
    int listener_ = -1;
    int port_ = 0;
    pid_t child_ = -1;
};

TEST(TlsClient, AResetFailsTheCallAndTheProgramGoesOn) {
    testsupport::TempDir authority;
    const std::string folder = authority.path().string();
    ASSERT_TRUE(testsupport::MakeTestAuthority(folder, "Sonitrak Test CA"));
    // As a program starts: nothing has taken the signal yet, then the program's start-up runs.
    std::signal(SIGPIPE, SIG_DFL);
    platform::TreatBrokenConnectionsAsErrors();

    // Far more than the connection's buffers hold, so the service resets it while it is written.
    constexpr size_t kLongRequestBytes = 32u << 20;
    struct Case {
        const char* label;
        size_t nameBytes;
        const char* resetAfter;
    } const cases[] = {
        {"reset while the request is written", kLongRequestBytes, ""},
        {"reset after the request, before the reply", 8, "</SOAP-ENV:Envelope>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ResettingTlsService service(folder + "/server.pem", folder + "/server.key", c.resetAfter);
        ASSERT_NE(service.Port(), 0);
        struct soap* client = soap_new();
        logdesk::service::PrepareContext(client);
        ASSERT_EQ(logdesk::service::ConfigureTlsClient(client, (folder + "/ca.pem").c_str()), SOAP_OK);
        std::string name(c.nameBytes, 'u');
        _ns1__Verify request;
        request.username = name.data();
        request.password = const_cast<char*>("pw");
        _ns1__VerifyResponse response;
        const std::string endpoint = "https://localhost:" + std::to_string(service.Port()) + "/Sonitrak_DB_WS/Service1.asmx";
        EXPECT_NE(soap_call___ns1__Verify(client, endpoint.c_str(), nullptr, &request, response), SOAP_OK);
        // Still here: the same context goes on to its next call, which fails in its turn.
        EXPECT_NE(soap_call___ns1__Verify(client, endpoint.c_str(), nullptr, &request, response), SOAP_OK);
        soap_destroy(client);
        soap_end(client);
        soap_free(client);
    }
}

TEST(TlsClient, OffersTls12OrLaterOnly) {
    struct soap* client = soap_new();
    ASSERT_EQ(logdesk::service::ConfigureTlsClient(client, nullptr), SOAP_OK);
    ASSERT_NE(client->ctx, nullptr);
    EXPECT_EQ(SSL_CTX_get_min_proto_version(client->ctx), TLS1_2_VERSION);
    soap_free(client);
}

// As an operator follows the README: the private authority's file named by the TrustedCAFile
// value, set with the registry tool from a shell, then the login's Verify through the
// workstation's own context. A back end that speaks TLS 1.0 only is refused with the reason and
// what is checked.
TEST_F(Https, TheTrustedCaValueLetsTheLoginInAndTls10IsRefusedSayingWhy) {
    const std::string command = "'" + (testsupport::BuildBinDir() / "reg").string() +
                                "' add 'HKCU\\Software\\Orvix\\Sonitrak\\Zodezoviz\\WebService' /v TrustedCAFile "
                                "/t REG_SZ /d '" + folder() + "/ca.pem' /f";
    sockettest::Program shell("/bin/sh", {"-c", command});
    ASSERT_EQ(shell.Wait(kToolMilliseconds), 0) << command << ": " << shell.Output();
    logdesk::SoapContextOwner context = logdesk::CreateServiceContext();
    ASSERT_TRUE(context);
    const auto verify = [&](const std::string& endpoint) {
        _ns1__Verify request;
        request.username = const_cast<char*>("reviewer");
        request.password = const_cast<char*>("demo-password");
        _ns1__VerifyResponse response;
        const int code = soap_call___ns1__Verify(context.get(), endpoint.c_str(), nullptr, &request, response);
        return std::pair{code, code == SOAP_OK ? std::string() : logdesk::VerifyFailedText(context.get(), code, endpoint)};
    };
    const auto [code, text] = verify(backend_->HttpsEndpoint("localhost"));
    EXPECT_EQ(code, SOAP_OK) << text;

    ResettingTlsService old(folder() + "/server.pem", folder() + "/server.key", "", TLS1_VERSION);
    ASSERT_NE(old.Port(), 0);
    const auto [oldCode, refusal] = verify("https://localhost:" + std::to_string(old.Port()) + "/Sonitrak_DB_WS/Service1.asmx");
    EXPECT_EQ(oldCode, SOAP_SSL_ERROR);
    EXPECT_NE(refusal.find("protocol"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("TLS only at version 1.2 or later"), std::string::npos) << refusal;
    logdesk::DetachServiceContext();
}

// A TrustedCAFile that names a readable file of another authority: the login's refusal names the
// file, so the operator sees which one is wrong.
TEST_F(Https, ACaFileOfAnotherAuthorityIsNamedInTheLoginsRefusal) {
    testsupport::TempDir other;
    ASSERT_TRUE(testsupport::MakeTestAuthority(other.path().string(), "Another Test CA"));
    const std::string otherCa = other.path().string() + "/ca.pem";
    ASSERT_EQ(platform::RegistryWriteString(HKEY_CURRENT_USER, logdesk::kWebServiceKey, logdesk::kTrustedCaFileValue,
                                            platform::Utf8ToUtf16(otherCa)),
              0);
    logdesk::SoapContextOwner context = logdesk::CreateServiceContext();
    ASSERT_TRUE(context);
    _ns1__Verify request;
    request.username = const_cast<char*>("reviewer");
    request.password = const_cast<char*>("demo-password");
    _ns1__VerifyResponse response;
    const std::string endpoint = backend_->HttpsEndpoint("localhost");
    const int code = soap_call___ns1__Verify(context.get(), endpoint.c_str(), nullptr, &request, response);
    ASSERT_EQ(code, SOAP_SSL_ERROR);
    const std::string text = logdesk::VerifyFailedText(context.get(), code, endpoint);
    EXPECT_NE(text.find("certificate verify failed"), std::string::npos) << text;
    EXPECT_NE(text.find("Zodezoviz\\WebService names.\nThat value names " + otherCa + ".\n\r\nEndpoint:"), std::string::npos)
        << text;
    logdesk::DetachServiceContext();
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, logdesk::kWebServiceKey, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    RegDeleteValueW(key, logdesk::kTrustedCaFileValue);  // the other tests of this process trust no file
    RegCloseKey(key);
}

}  // namespace
}  // namespace backendtest
