#pragma once
// The spot plug-in as the workstation gets it: the module registered by regsvr, an object created
// by ProgID and pointed at the spot service peer with the demo reviewer's credentials.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "atlbase.h"
#include "picklist/picklist.h"
#include "spot_service_fixture.h"
#include "testsupport/temp_root.h"
#include "utf.h"

namespace spotdlgtest {

// Call under ASSERT_NO_FATAL_FAILURE.
inline void CreateSpotPlugIn(spotstest::SpotServiceFixture& service, CComPtr<ISonitrakPickList>& plugIn) {
    const std::string command = (testsupport::BuildBinDir() / "regsvr").string() + " /s " +
                                (testsupport::BuildLibDir() / "libspotchooser.so").string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_EQ(plugIn.CoCreateInstance(kSpotsPickListVersionIndependentProgId), S_OK);
    const std::u16string site = platform::Utf8ToUtf16(service.Site());
    ASSERT_EQ(plugIn->put_wsSite(CComBSTR(site.c_str())), S_OK);
    ASSERT_EQ(plugIn->put_wsUserName(CComBSTR(u"reviewer")), S_OK);
    ASSERT_EQ(plugIn->put_wsPassword(CComBSTR(u"demo-password")), S_OK);
}

}  // namespace spotdlgtest
