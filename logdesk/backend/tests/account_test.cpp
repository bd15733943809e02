#include "logdesk/backend/Account.h"

#include <gtest/gtest.h>

#include "backend_calls_fixture.h"

namespace backendcalls {
namespace {

using AccountTest = BackendCallsTest;

TEST_F(AccountTest, ANewPasswordIsSentUnderTheOldOneAndARefusalIsShown) {
    logdesk::backend::ChangeUserPassword(_bstr_t(u"new-secret"));
    // The peer takes the change only under the old password; its log keeps neither in clear.
    EXPECT_EQ(backend->Db().Query("SELECT password FROM users WHERE user_id = 1").rows.at(0).at(0), "new-secret");
    EXPECT_EQ(Member("ChangeUserPassword", "password"), "****");
    ExpectFailure("ChangeUserPassword", [] { logdesk::backend::ChangeUserPassword(_bstr_t(u"x")); }, true,
                  "Error changing the user preferences\r\ngsoap error ");
}

}  // namespace
}  // namespace backendcalls
