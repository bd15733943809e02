// Every test process gets a private platform root, so tests never touch the user's state and
// can run in parallel. A test that sets up its own root may override the variable again.
#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <cstdlib>

#include "testsupport/temp_root.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testsupport::TempDir root("sonitrak-root");
    setenv("SONITRAK_PLATFORM_ROOT", root.path().c_str(), 1);
    setenv("TZ", "America/New_York", 0);
    // Tests (and the programs they start) never write into the machine's system log.
    setenv("SONITRAK_NO_SYSLOG", "1", 1);
    // The test watchdog's debugger may read this process's stacks when it hangs, even where
    // only a parent process may normally attach.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    return RUN_ALL_TESTS();
}
