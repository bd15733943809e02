/*
 * Drives the real login dialog through DoModal. Each test hands its steps to platform::RunWhenIdle
 * through Then before the dialog opens; while the dialog is up, the steps read the controls, type
 * and press keys, and end with Enter or Escape. The tests share the user's real Connections.xml in
 * the application data folder and the WebService registry key, so each one writes the file and the
 * values it depends on. Error boxes are recorded in boxes rather than shown, and raw registry
 * reads check what OnOK stored, including that the password was sealed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "comdef.h"
#include "logdesk/session/ErrorBox.h"
#include "logdesk/session/LoginDlg.h"
#include "objbase.h"
#include "platform_root.h"
#include "shlobj.h"
#include "ui_platform.h"
#include "utf.h"

namespace fs = std::filesystem;

namespace {

// Must match the key the dialog reads and writes.
constexpr char16_t kKey[] = u"Software\\Orvix\\Sonitrak\\Zodezoviz\\WebService";

// CSIDL_FLAG_CREATE makes the application data folder if needed; the path is the first candidate
// the dialog searches, as the missing-file test asserts.
fs::path UserConnections() {
    char16_t folder[MAX_PATH];
    SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, folder);
    return fs::path(platform::Utf16ToUtf8(folder)) / "Orvix" / "Sonitrak" / "Connections.xml";
}

void WriteConnections(const std::string& xml) {
    fs::create_directories(UserConnections().parent_path());
    // Binary mode writes the XML bytes exactly as given.
    std::ofstream(UserConnections(), std::ios::binary) << xml;
}

// The second entry sits inside a Group element, showing that entries are found at any depth; the
// combo then holds the placeholder, North and South.
const char kTwoSites[] =
    "<Connections><OneConnection name=\"North\" serviceSite=\"https://north.example\"/>"
    "<Group><OneConnection name=\"South\" serviceSite=\"https://south.example\"/></Group></Connections>";

void Remember(const char16_t* name, const std::u16string& value) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
    // The size is in bytes and includes the terminator, so "p" takes 4.
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), static_cast<DWORD>((value.size() + 1) * 2));
    RegCloseKey(key);
}

// The raw value: its type and bytes.
std::pair<DWORD, std::vector<BYTE>> Stored(const char16_t* name) {
    HKEY key;
    // A missing key or value gives type 0 and no bytes.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    std::vector<BYTE> data(8192);
    DWORD size = static_cast<DWORD>(data.size()), type = 0;
    LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, data.data(), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return {};
    data.resize(size);
    return {type, data};
}

// Decodes the same way as the dialog: UTF-16 pairs up to the first zero.
std::u16string StoredText(const char16_t* name) {
    auto [type, data] = Stored(name);
    std::u16string text;
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (!c) break;
        text += c;
    }
    return text;
}

class LoginDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // COM is needed for the MSXML document the dialog creates.
        CoInitialize(nullptr);
        // Each error box's text is recorded instead of shown, and the box is answered with IDOK.
        logdesk::SetErrorBoxPresenter([this](const std::u16string& text) {
            boxes.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override {
        logdesk::SetErrorBoxPresenter(nullptr);
        CoUninitialize();
    }
    void Then(std::function<void()> step) { platform::RunWhenIdle(std::move(step)); }
    // The dialog is the active window while a step runs.
    static HWND Item(int id) { return GetDlgItem(GetActiveWindow(), id); }
    // Text longer than 599 characters is cut short by the 600-character buffer.
    static std::u16string Text(int id) {
        char16_t buffer[600];
        GetWindowTextW(Item(id), buffer, 600);
        return buffer;
    }
    static bool OkEnabled() { return IsWindowEnabled(Item(IDOK)) != FALSE; }
    std::vector<std::u16string> boxes;
};

// OK stays off with nothing typed, with only a user name, and with a password but no site. After
// two Down presses, South, the third item, is chosen and OK turns on; Enter then presses it.
TEST_F(LoginDialogTest, TypedCredentialsAndAChosenSiteEnableOkAndAreHandedOver) {
    WriteConnections(kTwoSites);
    std::vector<bool> okStates;
    Then([&] {
        okStates.push_back(OkEnabled());
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_USER_NAME);  // the first tab stop
        EXPECT_EQ(SendMessageW(Item(IDC_SERVICE_SITE), CB_GETCOUNT, 0, 0), 3);
        EXPECT_EQ(Text(IDC_SERVICE_SITE), u"-- Select system --");
        // The blanks around bob show that the user name is trimmed, while the password typed next
        // keeps its own.
        platform::TypeText(u"  bob  ");
        platform::PressKey(VK_TAB);
    });
    Then([&] {
        okStates.push_back(OkEnabled());
        platform::TypeText(u" p w ");
    });
    Then([&] {
        okStates.push_back(OkEnabled());  // still no site
        SetFocus(Item(IDC_SERVICE_SITE));
        platform::PressKey(VK_DOWN);
        platform::PressKey(VK_DOWN);
    });
    Then([&] {
        okStates.push_back(OkEnabled());
        EXPECT_EQ(Text(IDC_SERVICE_SITE), u"South");
        platform::PressKey(VK_RETURN);
    });
    CLoginDlg dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(okStates, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(dialog.UserName())), u"bob");
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(dialog.Password())), u" p w ");
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(dialog.ServiceSite())), u"https://south.example");
    // Save Values unticked: the user name is kept, the password and the site are emptied.
    EXPECT_EQ(StoredText(u"UserName"), u"bob");
    // Save Values was never ticked, so the password is stored as an empty REG_SZ and the site is
    // emptied.
    EXPECT_EQ(StoredText(u"Password"), u"");
    EXPECT_EQ(StoredText(u"ServiceSite"), u"");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LoginDialogTest, SavedValuesAreRememberedWithThePasswordSealedAndComeBackNextTime) {
    WriteConnections(kTwoSites);
    Then([] {
        platform::TypeText(u"alice");
        platform::PressKey(VK_TAB);
    });
    Then([] {
        platform::TypeText(u"secret");
        // The tab order runs user name, password, Save Values.
        platform::PressKey(VK_TAB);  // to Save Values
    });
    Then([] {
        // Space ticks Save Values, and one Down from the placeholder selects North.
        platform::PressKey(VK_SPACE);
        SetFocus(Item(IDC_SERVICE_SITE));
        platform::PressKey(VK_DOWN);
    });
    Then([] { platform::PressKey(VK_RETURN); });
    {
        CLoginDlg dialog;
        ASSERT_EQ(dialog.DoModal(), IDOK);
    }
    auto [type, sealed] = Stored(u"Password");
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    std::u16string clear = u"secret";
    // The UTF-16 bytes of "secret" must not appear anywhere in the stored blob.
    EXPECT_EQ(std::search(sealed.begin(), sealed.end(), reinterpret_cast<const BYTE*>(clear.data()),
                          reinterpret_cast<const BYTE*>(clear.data() + clear.size())),
              sealed.end());
    EXPECT_EQ(StoredText(u"ServiceSite"), u"https://north.example");

    std::vector<std::u16string> shown;
    bool ticked = false, ok = false;
    // The second dialog must show the unsealed password and North, with the box ticked and OK on.
    Then([&] {
        shown = {Text(IDC_USER_NAME), Text(IDC_PASSWORD), Text(IDC_SERVICE_SITE)};
        ticked = IsDlgButtonChecked(GetActiveWindow(), IDC_SAVE_VALUES) == BST_CHECKED;
        ok = OkEnabled();
        platform::PressKey(VK_ESCAPE);
    });
    CLoginDlg again;
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"alice", u"secret", u"North"}));
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(ok);
}

TEST_F(LoginDialogTest, RememberedValuesDecideTheStartingState) {
    // shownSite is the combo text at start; ticked and ok are the starting states of Save Values
    // and OK.
    struct Case {
        const char* xml;
        std::u16string user, password, site;
        std::u16string shownSite;
        bool ticked;
        bool ok;
    } cases[] = {
        // A site that matches no entry: the placeholder, and OK stays off.
        {kTwoSites, u"u", u"p", u"https://elsewhere", u"-- Select system --", true, false},
        // Two entries with the site in any letter case: the later one.
        {"<r><OneConnection name=\"A\" serviceSite=\"HTTP://X\"/><OneConnection name=\"B\" serviceSite=\"http://x\"/></r>",
         u"u", u"p", u"http://X", u"B", true, true},
        // A user name without a password: Save Values starts unticked.
        {kTwoSites, u"u", u"", u"https://north.example", u"North", false, false},
        // A value longer than 511 characters starts empty.
        {kTwoSites, std::u16string(600, u'x'), u"p", u"https://north.example", u"North", false, false},
    };
    for (const auto& c : cases) {
        WriteConnections(c.xml);
        Remember(u"UserName", c.user);
        // An empty password is written as a REG_SZ holding only the terminator, which reads back
        // empty.
        Remember(u"Password", c.password);
        Remember(u"ServiceSite", c.site);
        std::u16string site, user;
        bool ticked = false, ok = false;
        Then([&] {
            site = Text(IDC_SERVICE_SITE);
            user = Text(IDC_USER_NAME);
            ticked = IsDlgButtonChecked(GetActiveWindow(), IDC_SAVE_VALUES) == BST_CHECKED;
            ok = OkEnabled();
            platform::PressKey(VK_ESCAPE);
        });
        CLoginDlg dialog;
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(site, c.shownSite) << c.xml;
        // A 600-character user name needs 1202 bytes, more than the dialog's 1024-byte buffer, so
        // it comes back empty; that also leaves the box unticked and OK off.
        EXPECT_EQ(user, c.user.size() > 511 ? u"" : c.user);
        EXPECT_EQ(ticked, c.ticked);
        EXPECT_EQ(ok, c.ok);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LoginDialogTest, AMissingFileOffersOnlyThePlaceholderAndIsNeverTakenFromTheCurrentDirectory) {
    fs::remove(UserConnections());
    // Deleting the key lets the last check show that Cancel never recreates it.
    RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
    // A file in the current directory is not the connections file.
    std::ofstream("Connections.xml") << kTwoSites;
    int count = 0;
    bool ok = true;
    Then([&] {
        // Only the placeholder is offered, so the count is 1.
        count = static_cast<int>(SendMessageW(Item(IDC_SERVICE_SITE), CB_GETCOUNT, 0, 0));
        platform::TypeText(u"user");
        platform::PressKey(VK_TAB);
    });
    Then([&] {
        platform::TypeText(u"pw");
        // A further idle step reads OK after the password is typed; with no site it stays off.
        platform::RunWhenIdle([&] {
            ok = OkEnabled();
            platform::PressKey(VK_ESCAPE);
        });
    });
    CLoginDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    fs::remove("Connections.xml");
    // The Part's own text, then where the file was looked for.
    const std::vector<std::u16string> candidates = logdesk::ConnectionsFileCandidates();
    ASSERT_EQ(candidates.size(), 2u);
    // The first candidate is the application data path the tests write to.
    EXPECT_EQ(candidates[0], platform::Utf8ToUtf16(UserConnections().string()));
    std::u16string expected = u"Error loading xml from file Connections.xml\r\nIt is looked for in these folders, in this "
                              u"order, and is in none of them:\r\n";
    for (const std::u16string& candidate : candidates)
        expected += platform::Utf8ToUtf16(fs::path(platform::Utf16ToUtf8(candidate)).parent_path().string()) + u"/\r\n";
    EXPECT_EQ(boxes, (std::vector<std::u16string>{expected}));
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(ok);
    // Stored gives no bytes, since OnOK never ran and the deleted key was not recreated.
    EXPECT_TRUE(Stored(u"UserName").second.empty());  // Cancel writes nothing
}

// A site list that is there but cannot be read is named, with what is wrong in it.
TEST_F(LoginDialogTest, AFileThatIsNotXmlIsNamedWithWhatIsWrong) {
    // The OneConnection element is never closed, so loading fails and the parser's reason is
    // shown.
    WriteConnections("<Connections><OneConnection name=\"A\" serviceSite=\"s\"></Connections>");
    Then([&] { platform::PressKey(VK_ESCAPE); });
    CLoginDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(boxes.size(), 1u);
    const std::u16string read = u"Error loading xml from file Connections.xml\r\nIt was read from " +
                                platform::Utf8ToUtf16(UserConnections().string()) +
                                u": The document is not well-formed XML: mismatched tag";
    // Only the start is compared, so any further parser text may vary.
    EXPECT_EQ(boxes[0].substr(0, read.size()), read);
}

// A site list with a wrong entry names the file and the entry; the login stays up. An entry that
// lacks an attribute fails the whole list; an element that is not an entry is said and passed over.
TEST_F(LoginDialogTest, AWrongEntryIsNamedWithItsFileAndTheLoginStaysUp) {
    const std::u16string file = platform::Utf8ToUtf16(UserConnections().string());
    const std::u16string failed = u"Could not get the list of connections from the xml file.\r\nIn " + file + u":\r\n";
    const std::u16string noSite = u"The site list " + file +
                                  u" offers no site: each site is a OneConnection element with a name and a serviceSite "
                                  u"attribute.\r\n";
    const std::u16string notRead = u"In " + file + u", these elements are not read as sites, as only OneConnection "
                                                  u"elements are:\r\n";
    const struct {
        const char* what;
        const char* xml;
        std::u16string box;
        int offered;  // entries in the combo box, the placeholder included
    } cases[] = {
        {"no name", "<r><OneConnection name=\"A\" serviceSite=\"s\"/><OneConnection serviceSite=\"t\"/></r>",
         failed + u"OneConnection element 2 <OneConnection serviceSite=\"t\"> has no name attribute.\r\n", 1},
        {"no site, and neither",
         "<r><OneConnection name=\"A\"/><g><OneConnection name=\"B\" serviceSite=\"s\"/><OneConnection/></g></r>",
         failed + u"OneConnection element 1 <OneConnection name=\"A\"> has no serviceSite attribute.\r\n"
                  u"OneConnection element 3 <OneConnection> has neither a name nor a serviceSite attribute.\r\n",
         1},
        {"a misspelled element beside a site",
         "<r><OneConection name=\"North\" serviceSite=\"n\"/><OneConnection name=\"South\" serviceSite=\"s\"/></r>",
         notRead + u"<OneConection name=\"North\" serviceSite=\"n\">\r\n", 2},
        {"the entry in other letter case", "<r><oneconnection name=\"A\" serviceSite=\"s\"/></r>",
         noSite + notRead + u"<oneconnection name=\"A\" serviceSite=\"s\">\r\n", 1},
        {"no entry at all", "<Connections><Site name=\"A\" address=\"s\"/></Connections>", noSite, 1},
    };
    // boxes is cleared for each case, so every dialog must show exactly the one expected box.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        WriteConnections(c.xml);
        int offered = 0;
        Then([&] {
            offered = static_cast<int>(SendMessageW(Item(IDC_SERVICE_SITE), CB_GETCOUNT, 0, 0));
            platform::PressKey(VK_ESCAPE);
        });
        CLoginDlg dialog;
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(boxes, (std::vector<std::u16string>{c.box}));
        // An entry lacking an attribute empties the list, leaving only the placeholder; a stray
        // beside a good entry still lets that entry be offered.
        EXPECT_EQ(offered, c.offered);
    }
}

TEST_F(LoginDialogTest, SnapshotHasTheTemplatesSize) {
    WriteConnections(kTwoSites);
    // 283 by 170 is the template's size in dialog units; MapDialogRect turns it into this dialog's
    // pixels for comparison with the client area.
    RECT client{}, expected{0, 0, 283, 170};
    fs::path png = fs::temp_directory_path() / ("login-" + std::to_string(GetCurrentProcessId()) + ".png");
    std::string check = "no snapshot taken";
    Then([&] {
        GetClientRect(GetActiveWindow(), &client);
        MapDialogRect(GetActiveWindow(), &expected);
        // An empty result counts as a good snapshot here.
        check = platform::CheckedSnapshotPng(GetActiveWindow(), png);
        platform::PressKey(VK_ESCAPE);
    });
    CLoginDlg dialog;
    dialog.DoModal();
    EXPECT_EQ(check, "");
    EXPECT_EQ(client.right, expected.right);
    EXPECT_EQ(client.bottom, expected.bottom);
    fs::remove(png);
}

}  // namespace
