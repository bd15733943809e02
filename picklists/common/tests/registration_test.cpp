// A pick-list plug-in's registration scripts: what registering writes and unregistering removes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "picklists/common/Registration.h"
#include "registrar.h"
#include "testsupport/temp_root.h"
#include "winreg.h"

namespace {

constexpr picklists::PickListRegistration kThing{"Orvix.ThingPickList", "ThingInterface Class",
                                                 "{0B7F5C41-6E1D-4C2B-9E0A-3D6C2B1F4A58}", "Both",
                                                 "{5A1E2D3C-4B6F-4A7E-8C9D-0E1F2A3B4C5D}", "Thing 1.0 Type Library"};
constexpr char16_t kClassKey[] = u"CLSID\\{0B7F5C41-6E1D-4C2B-9E0A-3D6C2B1F4A58}";
constexpr char16_t kOwnLibrary[] = u"TypeLib\\{5A1E2D3C-4B6F-4A7E-8C9D-0E1F2A3B4C5D}";
constexpr char16_t kSharedLibrary[] = u"TypeLib\\{616263C8-B7D5-4DB8-A42E-FC0C920DB73F}";
constexpr char16_t kModule[] = u"/opt/sonitrak/lib/libthing.so";

std::optional<std::u16string> Read(const std::u16string& path, std::u16string_view name = u"") {
    return platform::RegistryReadString(HKEY_CLASSES_ROOT, path, name);
}

bool KeyExists(const std::u16string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

HRESULT RunScript(const std::string& script, bool doRegister) {
    return platform::RunRegistrationScript(script, doRegister, {{u"MODULE", kModule}});
}

class PickListRegistration : public testing::Test {
protected:
    void SetUp() override { setenv("SONITRAK_PLATFORM_ROOT", root_.path().c_str(), 1); }
    testsupport::TempDir root_{"sonitrak-picklist-registration"};
};

TEST_F(PickListRegistration, WritesTheClassAndBothTypeLibrariesAndUnregisteringRemovesThem) {
    ASSERT_EQ(RunScript(picklists::TypeLibraryScript(kThing), true), S_OK);
    ASSERT_EQ(RunScript(picklists::ClassScript(kThing), true), S_OK);

    const std::u16string cls(kClassKey);
    EXPECT_EQ(Read(u"Orvix.ThingPickList.1"), u"ThingInterface Class");
    EXPECT_EQ(Read(u"Orvix.ThingPickList.1\\CLSID"), u"{0B7F5C41-6E1D-4C2B-9E0A-3D6C2B1F4A58}");
    EXPECT_EQ(Read(u"Orvix.ThingPickList"), u"ThingInterface Class");
    EXPECT_EQ(Read(u"Orvix.ThingPickList\\CLSID"), u"{0B7F5C41-6E1D-4C2B-9E0A-3D6C2B1F4A58}");
    EXPECT_EQ(Read(u"Orvix.ThingPickList\\CurVer"), u"Orvix.ThingPickList.1");
    EXPECT_EQ(Read(cls), u"ThingInterface Class");
    EXPECT_EQ(Read(cls + u"\\ProgID"), u"Orvix.ThingPickList.1");
    EXPECT_EQ(Read(cls + u"\\VersionIndependentProgID"), u"Orvix.ThingPickList");
    EXPECT_TRUE(KeyExists(cls + u"\\Programmable"));
    EXPECT_EQ(Read(cls + u"\\InprocServer32"), kModule);
    EXPECT_EQ(Read(cls + u"\\InprocServer32", u"ThreadingModel"), u"Both");
    EXPECT_EQ(Read(cls + u"\\TypeLib"), u"{5A1E2D3C-4B6F-4A7E-8C9D-0E1F2A3B4C5D}");
    for (const auto& [library, name] : {std::pair{std::u16string(kOwnLibrary), u"Thing 1.0 Type Library"},
                                        std::pair{std::u16string(kSharedLibrary), u"Chooserdefs 1.0 Type Library"}}) {
        EXPECT_EQ(Read(library + u"\\1.0"), name);
        EXPECT_EQ(Read(library + u"\\1.0\\0\\linux"), kModule);
        EXPECT_EQ(Read(library + u"\\1.0\\FLAGS"), u"0");
    }

    ASSERT_EQ(RunScript(picklists::ClassScript(kThing), false), S_OK);
    ASSERT_EQ(RunScript(picklists::TypeLibraryScript(kThing), false), S_OK);
    EXPECT_FALSE(KeyExists(cls));
    EXPECT_FALSE(KeyExists(u"Orvix.ThingPickList"));
    EXPECT_FALSE(KeyExists(u"Orvix.ThingPickList.1"));
    EXPECT_FALSE(KeyExists(kOwnLibrary));
    EXPECT_FALSE(KeyExists(kSharedLibrary));
}

}  // namespace
