/*
 * Checks the registry value calls against a key opened in SetUp under HKEY_CURRENT_USER. It covers
 * stored bytes and types that round-trip unchanged, string types that come back terminated, and
 * undersized buffers that report the size needed. It also covers case-insensitive names,
 * RegGetValueW type filtering and expansion, narrow forms that convert through UTF-8, read-only
 * handles that refuse writes, and enumeration in write order. Tests write through SetBytes or the
 * raw Reg*ValueEx calls and read back through QueryBytes or the raw calls, so each side checks the
 * other.
 */
#include <cstring>

#include "registry_fixture.h"

namespace {

// Opens the Values key after the base fixture's SetUp and closes that one handle in TearDown; the
// tests work through key_ unless they need a handle with other access.
class RegistryValues : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        key_ = Create(HKEY_CURRENT_USER, u"Software\\Orvix\\Values");
    }
    void TearDown() override { RegCloseKey(key_); }
    HKEY key_ = nullptr;
};

TEST_F(RegistryValues, EveryTypeKeepsItsExactBytes) {
    struct Case {
        const char16_t* name;
        DWORD type;
        std::vector<BYTE> data;
    } cases[] = {
        {u"Text", REG_SZ, WideBytes(u"ServiceSite")},
        {u"Expand", REG_EXPAND_SZ, WideBytes(u"%HOME%\\x")},
        {u"List", REG_MULTI_SZ, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}},
        {u"Number", REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
        {u"Big", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
        {u"Blob", REG_BINARY, {0, 0xFF, 0, 0x80, 7}},
        {u"Empty", REG_BINARY, {}},
        {u"Nothing", REG_NONE, {9}},
    };
    // All values are written before any is read, so a later write that clobbered an earlier one
    // would show up as a mismatch.
    for (const auto& c : cases) ASSERT_EQ(SetBytes(key_, c.name, c.type, c.data), ERROR_SUCCESS);
    for (const auto& c : cases) {
        DWORD type = 0;
        // Only the first three UTF-16 units of the name are narrowed for the failure message, so
        // "Number" prints as "Num"; every name here has at least three.
        EXPECT_EQ(QueryBytes(key_, c.name, &type), c.data) << std::string(c.name, c.name + 3);
        EXPECT_EQ(type, c.type);
    }
}

// RegQueryValueExW never hands out an unterminated string, whatever was stored.
TEST_F(RegistryValues, StringsAreAlwaysReturnedTerminated) {
    // stored is what SetBytes writes; returned is what a read must yield, with any missing UTF-16
    // terminator added, and for REG_MULTI_SZ a second one closing the list.
    struct Case {
        const char* what;
        DWORD type;
        std::vector<BYTE> stored;
        std::vector<BYTE> returned;
    } cases[] = {
        {"terminated", REG_SZ, WideBytes(u"abc"), WideBytes(u"abc")},
        {"unterminated", REG_SZ, WideBytes(u"abc", false), WideBytes(u"abc")},
        {"odd byte count", REG_SZ, {'a', 0, 'b'}, {'a', 0, 'b', 0, 0, 0}},
        {"single byte", REG_EXPAND_SZ, {'z'}, {'z', 0, 0, 0}},
        {"empty", REG_SZ, {}, {0, 0}},
        {"expand unterminated", REG_EXPAND_SZ, WideBytes(u"%X%", false), WideBytes(u"%X%")},
        {"multi without list end", REG_MULTI_SZ, WideBytes(u"a"), {'a', 0, 0, 0, 0, 0}},
        {"multi bare", REG_MULTI_SZ, WideBytes(u"a", false), {'a', 0, 0, 0, 0, 0}},
        {"binary untouched", REG_BINARY, {'a', 0, 'b'}, {'a', 0, 'b'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case overwrites the same value "v", so each read sees only that case's data.
        ASSERT_EQ(SetBytes(key_, u"v", c.type, c.stored), ERROR_SUCCESS);
        DWORD size = 0;
        // A size-only query with null data reports the bytes a full read would need. For example,
        // the odd-byte case stores 3 bytes and asks for 6: the last byte is padded to a full unit
        // and a two-byte terminator follows.
        ASSERT_EQ(RegQueryValueExW(key_, u"v", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
        EXPECT_EQ(size, c.returned.size()) << "the size asked for includes the added terminator";
        EXPECT_EQ(QueryBytes(key_, u"v"), c.returned);
    }
}

TEST_F(RegistryValues, SmallBufferGivesMoreDataAndTheSizeNeeded) {
    // Stores 12 bytes: six UTF-16 units and no terminator.
    ASSERT_EQ(SetBytes(key_, u"Site", REG_SZ, WideBytes(u"abcdef", false)), ERROR_SUCCESS);
    // Big enough for the stored bytes but not the terminator: still no unterminated string.
    BYTE buffer[32];
    // The 0x5A fill means the u16string built at the end depends on the terminator the call wrote,
    // not on zeroed memory.
    std::memset(buffer, 0x5A, sizeof buffer);
    // 12 fits the stored bytes exactly, yet the read fails and reports 14, the stored 12 plus the
    // terminator it would add.
    DWORD size = 12;
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExW(key_, u"Site", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 14u);
    EXPECT_EQ(type, REG_SZ);
    // A zero size with a non-null buffer gives the same answer.
    size = 0;
    EXPECT_EQ(RegQueryValueExW(key_, u"Site", nullptr, nullptr, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 14u);
    // With room to spare, the read succeeds and size becomes the 14 bytes written, not the
    // buffer's 32.
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExW(key_, u"Site", nullptr, nullptr, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 14u);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(buffer)), u"abcdef");
    // Data without a size pointer is refused; neither is a plain existence check.
    EXPECT_EQ(RegQueryValueExW(key_, u"Site", nullptr, nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER);
    // Null data and size pointers only confirm that the value exists and fetch its type.
    EXPECT_EQ(RegQueryValueExW(key_, u"Site", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
}

TEST_F(RegistryValues, SetSizesAreBytesWithTheTerminator) {
    const char16_t text[] = u"UserName";
    // sizeof text counts the terminator, 18 bytes for eight units, so the read-back equals the
    // terminated WideBytes of the same text.
    ASSERT_EQ(RegSetValueExW(key_, u"n", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), ERROR_SUCCESS);
    EXPECT_EQ(QueryBytes(key_, u"n"), WideBytes(u"UserName"));
    DWORD number = 42;
    ASSERT_EQ(RegSetValueExW(key_, u"d", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), 4), ERROR_SUCCESS);
    DWORD read = 0, size = sizeof read, type = 0;
    EXPECT_EQ(RegQueryValueExW(key_, u"d", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size), ERROR_SUCCESS);
    EXPECT_EQ(read, 42u);
    EXPECT_EQ(type, REG_DWORD);
    // A non-zero size with null data is refused instead of storing anything.
    EXPECT_EQ(RegSetValueExW(key_, u"x", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryValues, NamesIgnoreCaseAndTheDefaultValueHasNoName) {
    ASSERT_EQ(SetBytes(key_, u"Password", REG_SZ, WideBytes(u"one")), ERROR_SUCCESS);
    // Both spellings name one value, so this write replaces the first.
    ASSERT_EQ(SetBytes(key_, u"PASSWORD", REG_SZ, WideBytes(u"two")), ERROR_SUCCESS);
    EXPECT_EQ(QueryBytes(key_, u"password"), WideBytes(u"two"));
    // A null name writes the default value, which an empty name reads back.
    ASSERT_EQ(SetBytes(key_, nullptr, REG_SZ, WideBytes(u"default")), ERROR_SUCCESS);
    EXPECT_EQ(QueryBytes(key_, u""), WideBytes(u"default"));
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyW(key_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_SUCCESS);
    // Two values: the one Password entry under either spelling, and the default.
    EXPECT_EQ(values, 2u);
    EXPECT_EQ(RegQueryValueExW(key_, u"Missing", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    // Deleting by a third spelling removes it, so the original spelling then finds nothing.
    EXPECT_EQ(RegDeleteValueW(key_, u"PassWord"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(key_, u"Password"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryValues, ExpandStringsExpandOnlyThroughRegGetValue) {
    // The variable is set in this process so expansion has a known result; NOT_SET_ANYWHERE stays
    // unset to show that unknown names are left as written.
    setenv("SONITRAK_REG_TEST_DIR", "/srv/media", 1);
    ASSERT_EQ(SetBytes(key_, u"Path", REG_EXPAND_SZ, WideBytes(u"%SONITRAK_REG_TEST_DIR%\\x %NOT_SET_ANYWHERE%")),
              ERROR_SUCCESS);
    DWORD type = 0;
    // RegQueryValueExW returns the raw text and the REG_EXPAND_SZ type untouched.
    EXPECT_EQ(QueryBytes(key_, u"Path", &type), WideBytes(u"%SONITRAK_REG_TEST_DIR%\\x %NOT_SET_ANYWHERE%"));
    EXPECT_EQ(type, REG_EXPAND_SZ);

    char16_t buffer[128];
    DWORD size = sizeof buffer;
    // Asking RegGetValueW for REG_SZ expands a REG_EXPAND_SZ value and reports its type as REG_SZ.
    ASSERT_EQ(RegGetValueW(key_, nullptr, u"Path", RRF_RT_REG_SZ, &type, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(buffer), u"/srv/media\\x %NOT_SET_ANYWHERE%");
    EXPECT_EQ(type, REG_SZ);
    // size is reset because the previous call overwrote it with the bytes written.
    size = sizeof buffer;
    // RRF_NOEXPAND together with the expand type returns the raw text.
    ASSERT_EQ(RegGetValueW(key_, nullptr, u"Path", RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, &type, buffer, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(buffer), u"%SONITRAK_REG_TEST_DIR%\\x %NOT_SET_ANYWHERE%");
}

TEST_F(RegistryValues, RegGetValueRestrictsTypes) {
    DWORD number = 7;
    ASSERT_EQ(RegSetValueExW(key_, u"n", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), 4), ERROR_SUCCESS);
    // A REG_DWORD value holding only 2 bytes.
    ASSERT_EQ(SetBytes(key_, u"short", REG_DWORD, {1, 2}), ERROR_SUCCESS);
    DWORD read = 0, size = sizeof read;
    // Here the value is reached through a subkey path from the root instead of the open handle.
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, u"Software\\Orvix\\Values", u"n", RRF_RT_REG_DWORD, nullptr, &read, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(read, 7u);
    size = sizeof read;
    // A type outside the requested mask gives ERROR_UNSUPPORTED_TYPE.
    EXPECT_EQ(RegGetValueW(key_, nullptr, u"n", RRF_RT_REG_SZ, nullptr, &read, &size), ERROR_UNSUPPORTED_TYPE);
    size = sizeof read;
    // RRF_RT_DWORD matches the type, but the 2-byte size does not, which gives
    // ERROR_DATATYPE_MISMATCH.
    EXPECT_EQ(RegGetValueW(key_, nullptr, u"short", RRF_RT_DWORD, nullptr, &read, &size), ERROR_DATATYPE_MISMATCH);
    EXPECT_EQ(RegGetValueW(key_, u"NoSuchKey", u"n", RRF_RT_ANY, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    // Asking for REG_EXPAND_SZ without RRF_NOEXPAND is a parameter error, since expansion would
    // turn the result into REG_SZ.
    EXPECT_EQ(RegGetValueW(key_, nullptr, u"n", RRF_RT_REG_EXPAND_SZ, nullptr, nullptr, nullptr),
              ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryValues, NarrowFormsSpeakUtf8) {
    // 12 bytes with the NUL: two bytes each for the two accented letters, three for the euro sign,
    // and one for each other character.
    const char text[] = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC";  // "Grüße €"
    ASSERT_EQ(RegSetValueExA(key_, "Greeting", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
              ERROR_SUCCESS);
    // The value is stored as UTF-16 and read back under a different letter case.
    EXPECT_EQ(QueryBytes(key_, u"greeting"), WideBytes(u"Grüße €"));

    DWORD size = 0, type = 0;
    ASSERT_EQ(RegQueryValueExA(key_, "GREETING", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    // The narrow size is the UTF-8 byte count, 12, not the 16 bytes of the stored UTF-16 text.
    EXPECT_EQ(size, sizeof text);
    char buffer[32] = {};
    // 5 bytes is too small; the call reports the 12 needed.
    DWORD small = 5;
    EXPECT_EQ(RegQueryValueExA(key_, "Greeting", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &small),
              ERROR_MORE_DATA);
    EXPECT_EQ(small, sizeof text);
    ASSERT_EQ(RegQueryValueExA(key_, "Greeting", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(buffer, text);
    EXPECT_EQ(RegDeleteValueA(key_, "greeting"), ERROR_SUCCESS);

    // sizeof list is 6: a, NUL, the two bytes of é, NUL, and the literal's own NUL as the list
    // end.
    const char list[] = "a\0\xC3\xA9\0";  // "a", "é", list end
    ASSERT_EQ(RegSetValueExA(key_, "List", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(list), sizeof list),
              ERROR_SUCCESS);
    // Each string is widened to UTF-16: a, NUL, U+00E9, NUL and the list end, ten bytes.
    EXPECT_EQ(QueryBytes(key_, u"List"), (std::vector<BYTE>{'a', 0, 0, 0, 0xE9, 0, 0, 0, 0, 0}));
}

TEST_F(RegistryValues, ReadOnlyHandlesCannotWrite) {
    HKEY reader = nullptr;
    // A second handle with KEY_READ only, alongside the writable key_.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Orvix\\Values", 0, KEY_READ, &reader), ERROR_SUCCESS);
    EXPECT_EQ(SetBytes(reader, u"x", REG_SZ, WideBytes(u"no")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueW(reader, u"x"), ERROR_ACCESS_DENIED);
    HKEY sub = nullptr;
    // Creating a subkey through the read-only handle is denied too, and the out handle is left
    // null.
    EXPECT_EQ(RegCreateKeyExW(reader, u"New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(sub, nullptr);
    RegCloseKey(reader);
}

TEST_F(RegistryValues, EnumerationInWriteOrder) {
    // The three names are written in non-alphabetical order.
    for (auto name : {u"Zeta", u"alpha", u"Mid"}) ASSERT_EQ(SetBytes(key_, name, REG_SZ, WideBytes(name)), ERROR_SUCCESS);
    // Overwriting under another case keeps both the first position and the first spelling, alpha.
    ASSERT_EQ(SetBytes(key_, u"ALPHA", REG_SZ, WideBytes(u"again")), ERROR_SUCCESS);  // keeps its place
    std::vector<std::u16string> names;
    // Enumerates by index until ERROR_NO_MORE_ITEMS; count goes in as characters and comes back
    // without the terminator.
    for (DWORD i = 0;; ++i) {
        char16_t name[64];
        DWORD count = 64, type = 0, size = 0;
        LONG r = RegEnumValueW(key_, i, name, &count, nullptr, &type, nullptr, &size);
        if (r == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(r, ERROR_SUCCESS);
        EXPECT_EQ(count, std::u16string(name).size());
        names.emplace_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Zeta", u"alpha", u"Mid"}));

    char16_t tiny[3];
    DWORD count = 3;
    // Zeta needs five characters with its terminator, so three is too few.
    EXPECT_EQ(RegEnumValueW(key_, 0, tiny, &count, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    char16_t name[16];
    BYTE data[2];
    DWORD size = sizeof data;
    count = 16;
    // Index 1 is alpha, whose data "again" needs 12 bytes; the 2-byte buffer fails and size
    // reports the 12.
    EXPECT_EQ(RegEnumValueW(key_, 1, name, &count, nullptr, nullptr, data, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, WideBytes(u"again").size());
}

TEST_F(RegistryValues, OldDefaultValueForms) {
    // RegSetValueW creates Child and Child\Deeper as needed and sets Deeper's default value; the 0
    // length still stores the whole text.
    EXPECT_EQ(RegSetValueW(key_, u"Child\\Deeper", REG_SZ, u"SocketFactory Class", 0), ERROR_SUCCESS);
    char16_t buffer[64];
    LONG size = sizeof buffer;
    ASSERT_EQ(RegQueryValueW(key_, u"child\\deeper", buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(buffer), u"SocketFactory Class");
    // The size counts the terminator: 19 characters plus one, 40 bytes.
    EXPECT_EQ(size, static_cast<LONG>(sizeof(u"SocketFactory Class")));
    // A key whose default value was never set reads as an empty string.
    size = sizeof buffer;
    ASSERT_EQ(RegQueryValueW(key_, u"Child", buffer, &size), ERROR_SUCCESS);
    // 2 bytes, only the terminator.
    EXPECT_EQ(size, 2);
    EXPECT_EQ(buffer[0], u'\0');
    EXPECT_EQ(RegQueryValueW(key_, u"Nowhere", buffer, &size), ERROR_FILE_NOT_FOUND);
    // RegSetValueW accepts only REG_SZ; other types are refused.
    EXPECT_EQ(RegSetValueW(key_, nullptr, REG_DWORD, u"x", 0), ERROR_INVALID_PARAMETER);

    HKEY same = nullptr;
    // A null subkey hands back the root handle itself, not a new one.
    EXPECT_EQ(RegOpenKeyW(HKEY_LOCAL_MACHINE, nullptr, &same), ERROR_SUCCESS);
    EXPECT_EQ(same, HKEY_LOCAL_MACHINE);
    HKEY child = nullptr;
    ASSERT_EQ(RegOpenKeyW(key_, u"Child", &child), ERROR_SUCCESS);
    RegCloseKey(child);
}

TEST_F(RegistryValues, StringHelpers) {
    // Writes the default (empty-named) value under HKEY_CLASSES_ROOT; the leading space in the
    // text survives the round trip.
    EXPECT_EQ(platform::RegistryWriteString(HKEY_CLASSES_ROOT, u"Orvix.Thing\\CurVer", u"", u" Orvix.Thing.1"),
              ERROR_SUCCESS);
    // The key path is matched regardless of case.
    EXPECT_EQ(platform::RegistryReadString(HKEY_CLASSES_ROOT, u"ORVIX.THING\\CurVer", u""), u" Orvix.Thing.1");
    EXPECT_EQ(platform::RegistryReadString(HKEY_CLASSES_ROOT, u"Orvix.Thing\\Missing", u""), std::nullopt);
    DWORD number = 1;
    ASSERT_EQ(RegSetValueExW(key_, u"n", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), 4), ERROR_SUCCESS);
    // A value that exists but is not a string also reads as nullopt.
    EXPECT_EQ(platform::RegistryReadString(HKEY_CURRENT_USER, u"Software\\Orvix\\Values", u"n"), std::nullopt);
}

}  // namespace
