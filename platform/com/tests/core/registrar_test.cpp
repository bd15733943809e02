// Registration scripts: what registering writes, what unregistering removes, and script errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "oaidl.h"
#include "testsupport/temp_root.h"
#include "registrar.h"
#include "utf.h"
#include "winreg.h"

namespace {

// This is the class key under HKCR that the script's ForceRemove entry creates; Key appends a
// subkey path to it.
constexpr char16_t kClassKey[] = u"CLSID\\{0098EE5A-A013-4BE2-BC53-50528199CF4B}";

// The script uses plain keys, NoRemove parents, a ForceRemove class key, a bare key with no value,
// string and DWORD named values, and replacements both in values and in a quoted key name.
constexpr char kScript[] = R"(HKCR
{
	Orvix.Thing.1 = s 'Thing Class'
	{
		CLSID = s '{0098EE5A-A013-4BE2-BC53-50528199CF4B}'
	}
	Orvix.Thing = s 'Thing Class'
	{
		CLSID = s '{0098EE5A-A013-4BE2-BC53-50528199CF4B}'
		CurVer = s 'Orvix.Thing.1'
	}
	NoRemove CLSID
	{
		ForceRemove {0098EE5A-A013-4BE2-BC53-50528199CF4B} = s ' Thing Class'
		{
			ProgID = s 'Orvix.Thing.1'
			VersionIndependentProgID = s 'Orvix.Thing'
			'Implemented Categories'
			{
				{7DD95801-9882-11CF-9FA9-00AA006C42C4}
			}
			'Programmable'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Both'
			}
			val MERIT = d '8388611'
			TypeLib = s '{428C95CB-0427-48E6-A4A5-AB9C02C8A414}'
		}
	}
	NoRemove AppID
	{
		'%APPID%' = s 'Thing'
		'Thing.DLL'
		{
			val AppID = s '%APPID%'
		}
	}
}
)";

// Names are given without their percent signs, so MODULE fills each %MODULE% in the script.
const std::vector<platform::RegistrarReplacement> kReplacements = {
    {u"MODULE", u"/opt/sonitrak/lib/libthing.so"},
    {u"APPID", u"{EDEC1D36-98AD-4B58-9BBF-28C77B1E24EC}"},
};

// A key exists if it can be opened for reading; the handle is closed at once.
bool KeyExists(std::u16string_view path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, std::u16string(path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// An empty name reads the key's default value. The result is nullopt when the key or the value is
// missing.
std::optional<std::u16string> ReadString(std::u16string_view path, std::u16string_view name = u"") {
    return platform::RegistryReadString(HKEY_CLASSES_ROOT, path, name);
}

// Four bytes are read into value. The result is nullopt if the key can't be opened, the query
// fails, or the stored type isn't REG_DWORD, so a string value of the same name doesn't read as a
// number.
std::optional<DWORD> ReadDword(std::u16string_view path, std::u16string_view name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, std::u16string(path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0, value = 0, size = sizeof(value);
    const LONG status =
        RegQueryValueExW(key, std::u16string(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_DWORD) return std::nullopt;
    return value;
}

// Only direct subkeys are counted. A key that can't be opened reads as 0, and count keeps 0 unless
// RegQueryInfoKeyW fills it.
DWORD SubkeyCount(std::u16string_view path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, std::u16string(path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    DWORD count = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr);
    RegCloseKey(key);
    return count;
}

// True writes the script and false removes what it names. When error is given, it receives the
// error text.
HRESULT RunScript(std::string_view script, bool doRegister, std::u16string* error = nullptr) {
    return platform::RunRegistrationScript(script, doRegister, kReplacements, error);
}

std::u16string Key(std::u16string_view sub) { return std::u16string(kClassKey) + u"\\" + std::u16string(sub); }

// Each test starts from an empty registry, also when the tests share one process.
class Registrar : public testing::Test {
protected:
    // Pointing the platform root at a new temporary directory is what gives each test its empty
    // registry.
    void SetUp() override { setenv("SONITRAK_PLATFORM_ROOT", root_.path().c_str(), 1); }
    testsupport::TempDir root_{"sonitrak-registrar"};
};

TEST_F(Registrar, RegisterWritesKeysAndValuesExactly) {
    ASSERT_EQ(RunScript(kScript, true), S_OK);

    EXPECT_EQ(ReadString(u"Orvix.Thing.1"), u"Thing Class");
    EXPECT_EQ(ReadString(u"Orvix.Thing.1\\CLSID"), u"{0098EE5A-A013-4BE2-BC53-50528199CF4B}");
    EXPECT_EQ(ReadString(u"Orvix.Thing\\CurVer"), u"Orvix.Thing.1");
    // The class key's default value keeps its leading blank.
    EXPECT_EQ(ReadString(kClassKey), u" Thing Class");  // the leading blank is kept
    EXPECT_EQ(ReadString(Key(u"ProgID")), u"Orvix.Thing.1");
    EXPECT_EQ(ReadString(Key(u"VersionIndependentProgID")), u"Orvix.Thing");
    EXPECT_TRUE(KeyExists(Key(u"Implemented Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}")));
    EXPECT_TRUE(KeyExists(Key(u"Programmable")));
    EXPECT_EQ(ReadString(Key(u"Programmable")), std::nullopt);  // an empty key has no default value
    // %MODULE% becomes the first entry of kReplacements.
    EXPECT_EQ(ReadString(Key(u"InprocServer32")), u"/opt/sonitrak/lib/libthing.so");
    EXPECT_EQ(ReadString(Key(u"InprocServer32"), u"ThreadingModel"), u"Both");
    // d takes decimal text: 8388611 = 8388608 + 3 = 0x800000 + 3 = 0x800003.
    EXPECT_EQ(ReadDword(kClassKey, u"MERIT"), 0x800003u);
    EXPECT_EQ(ReadString(Key(u"TypeLib")), u"{428C95CB-0427-48E6-A4A5-AB9C02C8A414}");
    // A quoted key name is expanded too, so '%APPID%' becomes the braced APPID text.
    EXPECT_EQ(ReadString(u"AppID\\{EDEC1D36-98AD-4B58-9BBF-28C77B1E24EC}"), u"Thing");
    EXPECT_EQ(ReadString(u"AppID\\Thing.DLL", u"AppID"), u"{EDEC1D36-98AD-4B58-9BBF-28C77B1E24EC}");
}

TEST_F(Registrar, RegisteringTwiceGivesTheSameStateAndForceRemoveClearsTheClassKey) {
    ASSERT_EQ(RunScript(kScript, true), S_OK);
    // The subkey count after the first run is kept so the second run can be checked against it.
    const DWORD classSubkeys = SubkeyCount(kClassKey);
    // Stale goes under the ForceRemove class key; Extra goes under a plain key that the script
    // also writes.
    ASSERT_EQ(platform::RegistryWriteString(HKEY_CLASSES_ROOT, Key(u"Stale"), u"", u"left over"), ERROR_SUCCESS);
    ASSERT_EQ(platform::RegistryWriteString(HKEY_CLASSES_ROOT, u"Orvix.Thing\\Extra", u"", u"kept"), ERROR_SUCCESS);

    ASSERT_EQ(RunScript(kScript, true), S_OK);
    EXPECT_FALSE(KeyExists(Key(u"Stale")));             // ForceRemove: the key was replaced whole
    // Stale is gone and the scripted subkeys were created once more, so the count matches the
    // first run.
    EXPECT_EQ(SubkeyCount(kClassKey), classSubkeys);
    EXPECT_EQ(ReadString(u"Orvix.Thing\\Extra"), u"kept");  // plain keys are only added to
    EXPECT_EQ(ReadString(u"Orvix.Thing\\CurVer"), u"Orvix.Thing.1");
}

TEST_F(Registrar, UnregisterRemovesWhatItWroteAndKeepsNoRemoveKeys) {
    // A sibling class under the NoRemove CLSID key must survive unregistering.
    ASSERT_EQ(platform::RegistryWriteString(HKEY_CLASSES_ROOT, u"CLSID\\{11111111-2222-3333-4444-555555555555}", u"",
                                            u"Another Class"),
              ERROR_SUCCESS);
    ASSERT_EQ(RunScript(kScript, true), S_OK);
    ASSERT_EQ(RunScript(kScript, false), S_OK);

    EXPECT_FALSE(KeyExists(u"Orvix.Thing.1"));
    EXPECT_FALSE(KeyExists(u"Orvix.Thing"));
    // The ForceRemove class key is removed together with all its subkeys.
    EXPECT_FALSE(KeyExists(kClassKey));
    EXPECT_FALSE(KeyExists(u"AppID\\{EDEC1D36-98AD-4B58-9BBF-28C77B1E24EC}"));
    EXPECT_FALSE(KeyExists(u"AppID\\Thing.DLL"));
    // AppID is NoRemove, so its scripted children go and the key itself stays.
    EXPECT_TRUE(KeyExists(u"AppID"));
    EXPECT_EQ(ReadString(u"CLSID\\{11111111-2222-3333-4444-555555555555}"), u"Another Class");

    // Unregistering what is already gone succeeds.
    EXPECT_EQ(RunScript(kScript, false), S_OK);
}

TEST_F(Registrar, UnregisterKeepsAPlainKeyThatStillHoldsOtherKeys) {
    ASSERT_EQ(RunScript(kScript, true), S_OK);
    // This subkey was never written by the script.
    ASSERT_EQ(platform::RegistryWriteString(HKEY_CLASSES_ROOT, u"Orvix.Thing\\Shell", u"", u"someone else's"),
              ERROR_SUCCESS);
    ASSERT_EQ(RunScript(kScript, false), S_OK);
    // The plain ProgID key still holds a foreign subkey, so it stays; only the scripted children
    // CLSID and CurVer are removed.
    EXPECT_TRUE(KeyExists(u"Orvix.Thing\\Shell"));
    EXPECT_FALSE(KeyExists(u"Orvix.Thing\\CLSID"));
    EXPECT_FALSE(KeyExists(u"Orvix.Thing\\CurVer"));
}

TEST_F(Registrar, NamedValuesAreRemovedFromNoRemoveKeys) {
    // The DWORD is given as hex text, so d accepts '0x10' as well as decimal.
    constexpr char script[] = "HKCU { NoRemove Software { NoRemove Orvix { val Flag = d '0x10' val Name = s 'x' } } }";
    ASSERT_EQ(platform::RunRegistrationScript(std::string_view(script), true, {}), S_OK);
    EXPECT_EQ(platform::RegistryReadString(HKEY_CURRENT_USER, u"Software\\Orvix", u"Name"), u"x");
    ASSERT_EQ(platform::RunRegistrationScript(std::string_view(script), false, {}), S_OK);
    // Named values are removed on unregister even though both enclosing keys are NoRemove.
    EXPECT_EQ(platform::RegistryReadString(HKEY_CURRENT_USER, u"Software\\Orvix", u"Name"), std::nullopt);
    HKEY key = nullptr;
    // The NoRemove key itself is still there.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Orvix", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(Registrar, DeleteRemovesAnOldKeyAndCreatesNothing) {
    ASSERT_EQ(platform::RegistryWriteString(HKEY_CLASSES_ROOT, u"Orvix.Old\\CLSID", u"", u"{x}"), ERROR_SUCCESS);
    // Delete removes the key when registering and its body is not written. Unregistering leaves
    // the Delete entry alone and removes only the other key.
    constexpr char script[] = "HKCR { Delete Orvix.Old { CLSID = s 'y' } Orvix.New = s 'n' }";
    ASSERT_EQ(platform::RunRegistrationScript(std::string_view(script), true, {}), S_OK);
    EXPECT_FALSE(KeyExists(u"Orvix.Old"));
    EXPECT_EQ(ReadString(u"Orvix.New"), u"n");
    ASSERT_EQ(platform::RunRegistrationScript(std::string_view(script), false, {}), S_OK);
    EXPECT_FALSE(KeyExists(u"Orvix.New"));
}

TEST_F(Registrar, ReplacementsAreLiteralTextAndEscapesWork) {
    // '' stands for one quote and %% for one percent sign.
    constexpr char script[] = "HKCR { Odd = s '%MODULE%' { val Quote = s 'it''s 100%%' } }";
    // The replacement name is lower case yet fills %MODULE%, so names match without regard to
    // case. The value holds quotes, braces and "= s", which must stay literal text.
    const std::vector<platform::RegistrarReplacement> replacements = {{u"module", u"/x/it's } { = s 'y'"}};
    ASSERT_EQ(platform::RunRegistrationScript(std::string_view(script), true, replacements), S_OK);
    EXPECT_EQ(ReadString(u"Odd"), u"/x/it's } { = s 'y'");
    EXPECT_EQ(ReadString(u"Odd", u"Quote"), u"it's 100%");
    // The braces inside the replacement value created no subkey.
    EXPECT_EQ(SubkeyCount(u"Odd"), 0u);
}

TEST_F(Registrar, Utf16ScriptsWorkLikeUtf8Ones) {
    // The UTF-16 overload takes the same syntax, and non-ASCII characters come through in both key
    // names and values.
    ASSERT_EQ(platform::RunRegistrationScript(std::u16string_view(u"HKCR { 'Ünïcode Key' = s 'välue' }"), true, {}),
              S_OK);
    EXPECT_EQ(ReadString(u"Ünïcode Key"), u"välue");
}

struct BadScript {
    // This is the 1-based line that the error text must name.
    const char* script;
    int line;
};

TEST_F(Registrar, ScriptErrorsNameTheLineAndWriteNothing) {
    const BadScript cases[] = {
        {"HKXX\n{\n}", 1},                                       // unknown root
        {"HKCR\n{\n  Key = s 'value'\n", 4},                      // body never closed
        {"HKCR\n{\n  Key = s 'value\n}\n", 3},                    // quote never closed
        {"HKCR\n{\n  Key = x 'value'\n}", 3},                     // unknown value type
        {"HKCR\n{\n  Key = s value\n}", 3},                       // text not quoted
        {"HKCR\n{\n  val Number = d 'ten'\n}", 3},                // not a number
        {"HKCR\n{\n  val Number = d '0x100000000'\n}", 3},        // over 32 bits
        {"HKCR\n{\n  Key = s '%UNKNOWN%'\n}", 3},                 // no such replacement
        {"HKCR\n{\n  Key = s '50% off'\n}", 3},                   // lone percent sign
        {"HKCR\n{\n  val = s 'x'\n}", 3},                         // value without a name
        {"HKCR\n{\n  Good = s 'x'\n  Bad = s\n}", 5},             // error after a good key
        {"HKCR\n{\n  NoRemove {\n  }\n}", 3},                     // flag without a key name
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.script);
        std::u16string error;
        // Every script error gives DISP_E_EXCEPTION, whatever its kind.
        EXPECT_EQ(platform::RunRegistrationScript(std::string_view(bad.script), true, {}, &error), DISP_E_EXCEPTION);
        const std::u16string where = u"line " + platform::Utf8ToUtf16(std::to_string(bad.line)) + u":";
        EXPECT_NE(error.find(where), std::u16string::npos) << platform::Utf16ToUtf8(error);

        IErrorInfo* info = nullptr;
        // The same text is also set as the thread's error info. GetErrorInfo takes that object and
        // clears it, so each case reads only its own error.
        ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
        ASSERT_NE(info, nullptr);
        BSTR description = nullptr;
        info->GetDescription(&description);
        EXPECT_EQ(std::u16string(description ? description : u""), error);
        SysFreeString(description);
        info->Release();
    }
    // Checked after all cases: the case with an error after a good key wrote nothing, not even the
    // key before its error.
    EXPECT_FALSE(KeyExists(u"Key"));
    EXPECT_FALSE(KeyExists(u"Good"));
}

}  // namespace
