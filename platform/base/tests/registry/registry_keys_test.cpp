/*
 * Exercises key-level registry calls on fresh hives: creation and its disposition,
 * case-insensitive paths, rejected paths and handles, RegDeleteKey against RegDeleteTree,
 * enumeration order and sizes, the HKEY_USERS\.DEFAULT alias, and one handle shared by several
 * threads. Each test gets its own platform root from RegistryTest. Subkeys lists a key's children
 * by index until enumeration runs out.
 */
#include "registry_fixture.h"

namespace {

using RegistryKeys = RegistryTest;

// Any result other than ERROR_NO_MORE_ITEMS fails the test but still returns the names found so
// far. After a successful call, count holds the name length without the terminator, which sizes
// the string.
std::vector<std::u16string> Subkeys(HKEY key) {
    std::vector<std::u16string> names;
    for (DWORD i = 0;; ++i) {
        char16_t name[256];
        DWORD count = 256;
        LONG r = RegEnumKeyExW(key, i, name, &count, nullptr, nullptr, nullptr, nullptr);
        if (r != ERROR_SUCCESS) {
            EXPECT_EQ(r, ERROR_NO_MORE_ITEMS);
            break;
        }
        names.emplace_back(name, count);
    }
    return names;
}

TEST_F(RegistryKeys, CreateReportsDispositionAndNamesIgnoreCase) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ODBC\\ODBC.INI\\Logs", 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    RegCloseKey(key);
    // Different case and a trailing backslash still reach the same key, and the disposition
    // reports it as opened rather than created.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\odbc\\Odbc.Ini\\LOGS\\", 0, nullptr, 0, KEY_READ,
                              nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);

    HKEY odbc = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\ODBC", 0, KEY_READ, &odbc), ERROR_SUCCESS);
    // A create with different case does not rename the key; it keeps the spelling it was first
    // created with.
    EXPECT_EQ(Subkeys(odbc), std::vector<std::u16string>{u"ODBC.INI"}) << "the first spelling is kept";
    RegCloseKey(odbc);

    // Starting from a non-null value shows that a failed open writes nullptr back.
    HKEY missing = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Nope", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\ODBC", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND)
        << "the hives are separate";
}

TEST_F(RegistryKeys, BadPathsAndHandles) {
    HKEY key = nullptr;
    // A leading backslash, or an empty component between two backslashes, is a bad path name.
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"\\Leading", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_BAD_PATHNAME);
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"a\\\\b", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_BAD_PATHNAME);
    // A single 256-character name is rejected as an invalid parameter.
    std::u16string longName(256, u'x');
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, longName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_INVALID_PARAMETER);

    key = Create(HKEY_CURRENT_USER, u"Software\\Handles");
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // Once closed, a handle is refused by a second close and by a value write.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegSetValueExW(key, u"v", 0, REG_NONE, nullptr, 0), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExW(nullptr, u"v", nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
    int local = 0;
    // An address that no registry call returned is not accepted as a handle.
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(&local)), ERROR_INVALID_HANDLE);
    for (HKEY predefined : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS})
        EXPECT_EQ(RegCloseKey(predefined), ERROR_SUCCESS);
    // HKEY_LOCAL_MACHINE is 0x80000002 sign-extended to 64 bits.
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(HKEY_LOCAL_MACHINE), 0xFFFFFFFF80000002ull);
}

TEST_F(RegistryKeys, DeleteKeyRefusesKeysWithSubkeys) {
    RegCloseKey(Create(HKEY_CURRENT_USER, u"Software\\Tree\\Branch\\Leaf"));
    // Leaf still exists under Branch, so Branch cannot be deleted yet.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Tree\\Branch"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Tree\\Branch\\LEAF"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Tree\\Branch\\Leaf"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Tree\\Branch"), ERROR_SUCCESS);
    // An empty path names the hive root itself, which cannot be deleted.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u""), ERROR_ACCESS_DENIED) << "a hive root stays";
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Tree"), ERROR_SUCCESS);
}

TEST_F(RegistryKeys, DeleteTreeRemovesEverythingBelow) {
    HKEY clsid = Create(HKEY_LOCAL_MACHINE, u"Software\\Classes\\CLSID\\{A460137F-4BD9-4573-926E-4F958CD028AC}");
    HKEY server = Create(clsid, u"InprocServer32");
    ASSERT_EQ(SetBytes(server, u"ThreadingModel", REG_SZ, WideBytes(u"Free")), ERROR_SUCCESS);
    RegCloseKey(Create(clsid, u"Programmable"));
    ASSERT_EQ(SetBytes(clsid, nullptr, REG_SZ, WideBytes(u"Printmatch Class")), ERROR_SUCCESS);
    // A sibling whose name starts the same way must survive.
    HKEY sibling = Create(HKEY_LOCAL_MACHINE, u"Software\\Classes\\CLSID\\{A460137F-4BD9-4573-926E-4F958CD028AC}X");
    ASSERT_EQ(SetBytes(sibling, u"keep", REG_SZ, WideBytes(u"1")), ERROR_SUCCESS);

    // With no subkey the key stays but loses its subkeys and values.
    ASSERT_EQ(RegDeleteTreeW(clsid, nullptr), ERROR_SUCCESS);
    EXPECT_TRUE(Subkeys(clsid).empty());
    EXPECT_EQ(RegQueryValueExW(clsid, nullptr, nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    // Recreating a subkey gives the next delete a tree that is not empty.
    RegCloseKey(Create(clsid, u"InprocServer32"));

    // The path is given in lowercase for a key created in uppercase.
    ASSERT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"Software\\Classes\\CLSID\\{a460137f-4bd9-4573-926e-4f958cd028ac}"),
              ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"Software\\Classes\\CLSID\\{A460137F-4BD9-4573-926E-4F958CD028AC}"),
              ERROR_FILE_NOT_FOUND);
    HKEY gone = nullptr;
    // Through the handle of the deleted key, the subkey is reported missing.
    EXPECT_EQ(RegOpenKeyExW(clsid, u"InprocServer32", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
    // A handle to a deleted key says so.
    EXPECT_EQ(SetBytes(server, u"ThreadingModel", REG_SZ, WideBytes(u"Both")), ERROR_KEY_DELETED);
    EXPECT_EQ(QueryBytes(sibling, u"keep"), WideBytes(u"1"));
    for (HKEY k : {clsid, server, sibling}) RegCloseKey(k);
}

TEST_F(RegistryKeys, SubkeysEnumerateInNameOrder) {
    HKEY parent = Create(HKEY_CURRENT_USER, u"Software\\Order");
    for (auto name : {u"beta", u"Alpha", u"gamma", u"Delta"}) RegCloseKey(Create(parent, name));
    EXPECT_EQ(Subkeys(parent), (std::vector<std::u16string>{u"Alpha", u"beta", u"Delta", u"gamma"}));

    char16_t small[4];
    DWORD count = 4;
    // Four units cannot hold "Alpha" and its terminator, so the first name does not fit.
    EXPECT_EQ(RegEnumKeyExW(parent, 0, small, &count, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    char narrow[16];
    count = sizeof narrow;
    FILETIME written{};
    ASSERT_EQ(RegEnumKeyExA(parent, 3, narrow, &count, nullptr, nullptr, nullptr, &written), ERROR_SUCCESS);
    EXPECT_STREQ(narrow, "gamma");
    // The narrow call reports 5, the length of "gamma" without its terminator, and also fills in a
    // nonzero last-write time.
    EXPECT_EQ(count, 5u);
    EXPECT_NE(written.dwHighDateTime, 0u);

    DWORD subkeys = 0, longest = 0;
    ASSERT_EQ(RegQueryInfoKeyW(parent, nullptr, nullptr, nullptr, &subkeys, &longest, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subkeys, 4u);
    // The longest subkey names have five characters (Alpha, Delta, gamma); beta has four.
    EXPECT_EQ(longest, 5u);

    HKEY noEnum = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Order", 0, KEY_QUERY_VALUE, &noEnum), ERROR_SUCCESS);
    count = 16;
    // A handle opened with only KEY_QUERY_VALUE lacks the right to enumerate subkeys.
    EXPECT_EQ(RegEnumKeyExW(noEnum, 0, small, &count, nullptr, nullptr, nullptr, nullptr), ERROR_ACCESS_DENIED);
    RegCloseKey(noEnum);
    RegCloseKey(parent);
}

TEST_F(RegistryKeys, UsersDefaultIsTheUserHive) {
    HKEY user = Create(HKEY_CURRENT_USER, u"Software\\Shared");
    ASSERT_EQ(SetBytes(user, u"v", REG_SZ, WideBytes(u"same")), ERROR_SUCCESS);
    HKEY viaUsers = nullptr;
    // .DEFAULT under HKEY_USERS is the same data as HKEY_CURRENT_USER and matches here in
    // lowercase. It is the only user listed, and other user names are not found.
    ASSERT_EQ(RegOpenKeyExW(HKEY_USERS, u".default\\Software\\Shared", 0, KEY_READ, &viaUsers), ERROR_SUCCESS);
    EXPECT_EQ(QueryBytes(viaUsers, u"v"), WideBytes(u"same"));
    EXPECT_EQ(Subkeys(HKEY_USERS), std::vector<std::u16string>{u".DEFAULT"});
    HKEY other = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_USERS, u"S-1-5-18", 0, KEY_READ, &other), ERROR_FILE_NOT_FOUND);
    RegCloseKey(viaUsers);
    RegCloseKey(user);
}

TEST_F(RegistryKeys, HandlesWorkAcrossThreads) {
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Threads");
    std::vector<std::thread> threads;
    // Four threads each write 25 values through the one handle, with distinct names t0_a to t3_y.
    // The writes' results are not checked, so only the final count of 100 shows that none was
    // lost.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([key, t] {
            for (int i = 0; i < 25; ++i) {
                auto name = u"t" + std::u16string(1, char16_t(u'0' + t)) + u"_" + std::u16string(1, char16_t(u'a' + i));
                DWORD value = static_cast<DWORD>(t * 100 + i);
                RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4);
            }
        });
    for (auto& thread : threads) thread.join();
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(values, 100u);
    RegCloseKey(key);
}

}  // namespace
