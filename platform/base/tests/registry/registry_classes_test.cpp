// HKEY_CLASSES_ROOT as the merged view of the user's and the machine's Software\Classes.
#include "registry_fixture.h"

namespace {

// Both hives get the same class key. The machine side holds a default value, MachineOnly and the
// subkeys CLSID and curver. The user side holds its own default value and CurVer. So the merged
// view has an overlapping value, a value only the machine has, and one subkey name spelled two
// ways.
class ClassesRoot : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        machine_ = Create(HKEY_LOCAL_MACHINE, u"Software\\Classes\\Orvix.SocketFactory");
        user_ = Create(HKEY_CURRENT_USER, u"Software\\Classes\\Orvix.SocketFactory");
        ASSERT_EQ(SetBytes(machine_, nullptr, REG_SZ, WideBytes(u"machine default")), ERROR_SUCCESS);
        ASSERT_EQ(SetBytes(machine_, u"MachineOnly", REG_SZ, WideBytes(u"m")), ERROR_SUCCESS);
        ASSERT_EQ(SetBytes(user_, nullptr, REG_SZ, WideBytes(u"user default")), ERROR_SUCCESS);
        RegCloseKey(Create(machine_, u"CLSID"));
        RegCloseKey(Create(user_, u"CurVer"));
        RegCloseKey(Create(machine_, u"curver"));
    }
    void TearDown() override {
        RegCloseKey(machine_);
        RegCloseKey(user_);
    }
    HKEY machine_ = nullptr, user_ = nullptr;
};

TEST_F(ClassesRoot, UserKeysComeFirstThenTheMachines) {
    HKEY merged = nullptr;
    // The lowercase name opens the key registered in mixed case.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"orvix.socketfactory", 0, KEY_READ, &merged), ERROR_SUCCESS);
    EXPECT_EQ(QueryBytes(merged, u""), WideBytes(u"user default"));
    EXPECT_EQ(QueryBytes(merged, u"MachineOnly"), WideBytes(u"m"));

    std::vector<std::u16string> names;
    char16_t name[64];
    DWORD count = 64;
    // RegEnumKeyExW overwrites count with the name's length, so it is set back to 64 before each
    // call.
    for (DWORD i = 0; RegEnumKeyExW(merged, i, name, &count, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
         ++i, count = 64)
        names.emplace_back(name);
    // curver and CurVer collapse into one entry, and the names come back sorted.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"CLSID", u"CurVer"})) << "one entry per name, the user's spelling";

    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyW(merged, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    // The default value counts once even though both hives hold one; with MachineOnly that makes
    // 2.
    EXPECT_EQ(values, 2u);
    RegCloseKey(merged);

    // A class only the machine has is still found.
    RegCloseKey(Create(HKEY_LOCAL_MACHINE, u"Software\\Classes\\CLSID\\{F0D2EC2F-C577-42F2-8702-7D195AB63613}"));
    HKEY clsid = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID\\{F0D2EC2F-C577-42F2-8702-7D195AB63613}", 0, KEY_READ, &clsid),
              ERROR_SUCCESS);
    RegCloseKey(clsid);
}

TEST_F(ClassesRoot, WritesGoWhereTheMergedViewReadsThem) {
    // New keys land in the machine's classes.
    HKEY created = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"Orvix.Framestrip\\CurVer", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &created, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    ASSERT_EQ(SetBytes(created, nullptr, REG_SZ, WideBytes(u"Orvix.Framestrip.1")), ERROR_SUCCESS);
    RegCloseKey(created);
    // A key neither hive had is created under HKEY_LOCAL_MACHINE\Software\Classes, and nothing
    // appears on the user's side.
    EXPECT_EQ(platform::RegistryReadString(HKEY_LOCAL_MACHINE, u"Software\\Classes\\Orvix.Framestrip\\CurVer", u""),
              u"Orvix.Framestrip.1");
    EXPECT_EQ(platform::RegistryReadString(HKEY_CURRENT_USER, u"Software\\Classes\\Orvix.Framestrip\\CurVer", u""),
              std::nullopt);

    // A key only the user has takes the value.
    HKEY userOnly = Create(HKEY_CURRENT_USER, u"Software\\Classes\\Orvix.UserThing");
    HKEY merged = Create(HKEY_CLASSES_ROOT, u"Orvix.UserThing");
    // The key exists only on the user's side, so the value written through HKEY_CLASSES_ROOT lands
    // there.
    ASSERT_EQ(SetBytes(merged, nullptr, REG_SZ, WideBytes(u"mine")), ERROR_SUCCESS);
    EXPECT_EQ(QueryBytes(userOnly, u""), WideBytes(u"mine"));
    RegCloseKey(merged);
    RegCloseKey(userOnly);

    // Where both have the key, the value is written where it will be read back.
    merged = Create(HKEY_CLASSES_ROOT, u"Orvix.SocketFactory");
    ASSERT_EQ(SetBytes(merged, nullptr, REG_SZ, WideBytes(u"SocketFactory Class")), ERROR_SUCCESS);
    EXPECT_EQ(QueryBytes(merged, nullptr), WideBytes(u"SocketFactory Class"));
    RegCloseKey(merged);
}

TEST_F(ClassesRoot, DeletesRemoveBothSides) {
    // The class key still has subkeys, so a plain delete is refused, just as it would be within
    // one hive.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"Orvix.SocketFactory"), ERROR_ACCESS_DENIED);
    // Deleting CurVer through the merged view removes both the user's CurVer and the machine's
    // curver, as the two opens below check.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"Orvix.SocketFactory\\CurVer"), ERROR_SUCCESS);
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyExW(machine_, u"CurVer", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyExW(user_, u"CurVer", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);

    // RegDeleteTreeW removes the class and everything under it from the merged view.
    ASSERT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, u"Orvix.SocketFactory"), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"Orvix.SocketFactory", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
    // The Classes keys themselves remain.
    HKEY classes = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Classes", 0, KEY_READ, &classes), ERROR_SUCCESS);
    RegCloseKey(classes);
}

using EmptyClassesRoot = RegistryTest;

TEST_F(EmptyClassesRoot, ExistsBeforeAnyClassIsRegistered) {
    HKEY root = nullptr;
    // A null subkey opens HKEY_CLASSES_ROOT itself, which enumerates nothing and has no default
    // value while no class is registered.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, nullptr, 0, KEY_READ, &root), ERROR_SUCCESS);
    char16_t name[64];
    DWORD count = 64;
    EXPECT_EQ(RegEnumKeyExW(root, 0, name, &count, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegQueryValueExW(root, nullptr, nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    RegCloseKey(root);
    HKEY clsid = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID", 0, KEY_READ, &clsid), ERROR_FILE_NOT_FOUND);
}

}  // namespace
