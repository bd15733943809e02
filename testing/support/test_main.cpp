// Every test process gets a private platform root, so tests never touch the user's state and
// can run in parallel. A test that sets up its own root may override the variable again.
// Started as one of the program's helper processes, it runs that helper instead of the tests.
#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <cstdlib>

#include "testsupport/helper_process.h"
#include "testsupport/temp_root.h"

int main(int argc, char** argv) {
    // Expected times are written for one zone: a zone the developer exported must not move them.
    setenv("TZ", "America/New_York", 1);
    // Tests (and the programs they start) never write into the machine's system log.
    setenv("SONITRAK_NO_SYSLOG", "1", 1);
    if (int status = 0; testsupport::RunHelperIfAsked(argc, argv, status)) return status;
    testing::InitGoogleTest(&argc, argv);
    testsupport::TempDir root("sonitrak-root");
    setenv("SONITRAK_PLATFORM_ROOT", root.path().c_str(), 1);
    // The test watchdog's debugger may read this process's stacks when it hangs, even where
    // only a parent process may normally attach.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    return RUN_ALL_TESTS();
}
