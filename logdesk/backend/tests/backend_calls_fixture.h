#pragma once
// The back-end peer on loopback and a session logged in to it, as the workstation has after its
// login: the back-end layer's calls go through the process's one context.
#include <memory>
#include <stdexcept>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "backend_fixture.h"
#include "logdesk/backend/Call.h"
#include "logdesk/session/ServiceSession.h"
#include "utf.h"

namespace backendcalls {

class BackendCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = std::make_unique<backendtest::BackendFixture>();
        context_ = logdesk::CreateServiceContext();
        const std::string site = "http://127.0.0.1:" + std::to_string(backend->Server().HttpPort());
        logdesk::EstablishSession(_bstr_t(platform::Utf8ToUtf16(site).c_str()), _bstr_t(u"reviewer"),
                                  _bstr_t(u"demo-password"));
        backend->ClearRequests();
    }
    void TearDown() override {
        logdesk::DetachServiceContext();
        context_.reset();
        backend.reset();
    }

    std::string Member(const std::string& operation, const std::string& member) {
        return backend->LastRequestMember(operation, member);
    }

    // Plans a fault of `operation` and checks that `call` reports it with its text starting with
    // `words`: as a failure to show at once (ShownCallError) or as one passed on to the caller.
    template <class Call>
    void ExpectFailure(const char* operation, Call&& call, bool shownAtOnce, const std::string& words) {
        SCOPED_TRACE(operation);
        backend->PlanFault(operation, "database is down");
        try {
            call();
            ADD_FAILURE() << "the fault was not reported";
        } catch (const logdesk::backend::ShownCallError& error) {
            EXPECT_TRUE(shownAtOnce) << "shown at once";
            EXPECT_THAT(error.what(), ::testing::StartsWith(words));
        } catch (const std::runtime_error& error) {
            EXPECT_FALSE(shownAtOnce) << "passed on";
            EXPECT_THAT(error.what(), ::testing::StartsWith(words));
        }
    }

    std::unique_ptr<backendtest::BackendFixture> backend;

private:
    logdesk::SoapContextOwner context_;
};

}  // namespace backendcalls
