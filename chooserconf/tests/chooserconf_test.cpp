/*
 * Tests the configuration dialog end to end. Each test queues steps with Then, runs the dialog
 * modally with Run, and then checks three things: the file written, the message boxes recorded and
 * the texts the edits showed. An fsync defined here for the whole test process reports through the
 * flushes namespace. It records the permissions of the pending file at its flush and can fail
 * folder flushes on request. Break, ReadOnlyFolder and kSaveFaults create key and disk failures,
 * and ParseWritten checks that the written element has exactly the shape the dialog produces.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cairo.h>
#include <tinyxml2.h>

#include <array>
#include <atomic>
#include <fstream>
#include <optional>
#include <sstream>

#include "chooserconf_app.h"
#include "chooserconf_dlg.h"
#include "platform_root.h"
#include "secret_text.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/temp_root.h"
#include "testsupport/unprivileged.h"
#include "ui_platform.h"
#include "uitest/message_boxes.h"
#include "utf.h"

namespace fs = std::filesystem;

// What the save flushes, seen from below: the permissions of the pending file when its text is
// flushed (the text has been written by then), and a folder flush that fails when a test asks.
namespace flushes {
// Stays -1 until a flush of the pending file is seen, so a test resets it before the save it
// watches.
std::atomic<int> pendingMode{-1};
// Set by a test to make every directory flush fail with EIO until it is cleared again.
std::atomic<bool> failFolders{false};
}  // namespace flushes

// Resolves the real fsync with RTLD_NEXT on the first call only. It finds the descriptor's path
// through /proc/self/fd so the pending file can be recognised by its name.
extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const auto next = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    struct stat info {};
    char path[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    // readlink adds no terminating null; length bounds the string_view below, and the size minus
    // one keeps the buffer's last byte zero.
    const ssize_t length = readlink(link.c_str(), path, sizeof path - 1);
    if (fstat(fd, &info) == 0) {
        // Fails before the real fsync runs, so a refused folder is not flushed at all.
        if (S_ISDIR(info.st_mode) && flushes::failFolders) {
            errno = EIO;
            return -1;
        }
        // Keeps only the permission bits: a regular file with mode 0100600 is recorded as 0600,
        // which is 384.
        if (length > 0 && std::string_view(path, static_cast<std::size_t>(length)).ends_with("SpotPickList.config.new"))
            flushes::pendingMode = static_cast<int>(info.st_mode & 07777);
    }
    return next(fd);
}

namespace {

fs::path Folder() { return platform::PlatformRoot() / "ProgramData" / "Northfold"; }
fs::path ConfigFile() { return Folder() / "SpotPickList.config"; }
fs::path KeyFile() { return platform::PlatformFolder("protect") / "master.key"; }

// Makes the data-protection key unusable for what was sealed before: another key in its place,
// or a key file the platform refuses (readable by others).
enum class KeyFault { Replaced, Refused };
// Replaced writes 32 'k' bytes as an owner-only key, so the key file is accepted but is not the
// one that sealed. Refused keeps the key and only adds group and other read.
void Break(KeyFault fault) {
    if (fault == KeyFault::Replaced) {
        fs::remove(KeyFile());
        // The temporary stream is flushed and closed at the end of this statement, before the
        // permissions are set.
        std::ofstream(KeyFile(), std::ios::binary) << std::string(32, 'k');
        fs::permissions(KeyFile(), fs::perms::owner_read | fs::perms::owner_write);
    } else {
        fs::permissions(KeyFile(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                       fs::perms::others_read);
    }
}

// A missing file reads as an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Creates the parent folders first, so a test can write the file before the dialog has ever made
// its folder.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Reads from the active window, which is the dialog while a step runs; a longer text is cut to 511
// units.
std::u16string Text(int id) {
    char16_t buffer[512];
    GetDlgItemTextW(GetActiveWindow(), id, buffer, 512);
    return buffer;
}

// Runs the dialog as a person would use it: each step once the previous one has been handled.
class ChooserconfTest : public ::testing::Test {
protected:
    // Steps run in the order queued, so all of them must be queued before Run, which blocks until
    // the dialog ends.
    void Then(std::function<void()> step) { platform::RunWhenIdle(std::move(step)); }
    // A new dialog each time, so each Run reads the file again.
    INT_PTR Run() {
        CChooserconfDlg dialog;
        return dialog.DoModal();
    }
    // Selecting everything first makes the typed text replace the edit's content instead of being
    // inserted into it.
    void TypeInto(int id, std::u16string_view text) {
        Then([id, text = std::u16string(text)] {
            SetFocus(GetDlgItem(GetActiveWindow(), id));
            SendDlgItemMessageW(GetActiveWindow(), id, EM_SETSEL, 0, -1);
            platform::TypeText(text);
        });
    }
    // Holds each message box shown, with its text and type, for the checks after Run; tests that
    // loop clear it per case.
    uitest::MessageBoxRecorder boxes;
};

// The element as written: attributes in place, the host as text, CR LF at the end. Gives the
// user, password, domain and host, or nothing when the text has another shape.
std::optional<std::array<std::string, 4>> ParseWritten(const std::string& text) {
    // The five fixed pieces the values sit between. The element with user a, password p, domain d
    // and host h gives a, p, d and h.
    static const char* const parts[] = {"<SpotSearchServer user=\"", "\" password=\"", "\" domain=\"", "\">",
                                        "</SpotSearchServer>\r\n"};
    std::array<std::string, 4> values;
    std::size_t at = 0;
    // The first three values end at the next quote; the host ends at the last closing tag, so it
    // may hold quotes. Values are returned raw, with entities undecoded.
    for (int i = 0; i < 5; ++i) {
        std::string_view part = parts[i];
        if (text.compare(at, part.size(), part) != 0) return std::nullopt;
        at += part.size();
        // The closing piece must end the text exactly, so any trailing bytes reject the whole
        // text.
        if (i == 4) return at == text.size() ? std::optional(values) : std::nullopt;
        std::size_t end = i == 3 ? text.rfind(parts[4]) : text.find('"', at);
        // end < at happens when the last closing tag lies before where the host starts.
        if (end == std::string::npos || end < at) return std::nullopt;
        values[static_cast<std::size_t>(i)] = text.substr(at, end - at);
        at = end;
    }
    return std::nullopt;
}

TEST_F(ChooserconfTest, FirstRunMakesTheFolderAndWritesTheTypedValuesWithThePasswordSealed) {
    ASSERT_FALSE(fs::exists(Folder()));
    std::vector<std::u16string> shown;
    Then([&] {
        // Read before any typing: a first run shows every edit empty.
        for (int id : {IDC_EDIT_SERVER, IDC_EDIT_USER, IDC_EDIT_PASSWORD, IDC_EDIT_DOMAIN}) shown.push_back(Text(id));
        // The server edit has the focus: type as a person would, moving with Tab.
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_EDIT_SERVER);
        // The spaces are typed on purpose; the check on the written host shows they are kept, not
        // trimmed.
        platform::TypeText(u"  spot.example  ");
        platform::PressKey(VK_TAB);
    });
    Then([] { platform::TypeText(u"admin"); platform::PressKey(VK_TAB); });
    Then([] {
        // A nonzero password character means the password edit masks what is typed.
        EXPECT_NE(SendDlgItemMessageW(GetActiveWindow(), IDC_EDIT_PASSWORD, EM_GETPASSWORDCHAR, 0, 0), 0);
        platform::TypeText(u"s3cr\u00e9t");
        platform::PressKey(VK_TAB);
    });
    Then([] { platform::TypeText(u"CORP"); platform::PressKey(VK_RETURN); });
    EXPECT_EQ(Run(), IDOK);
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"", u"", u"", u""}));
    EXPECT_TRUE(boxes.empty());

    std::string written = ReadFile(ConfigFile());
    auto m = ParseWritten(written);
    ASSERT_TRUE(m) << written;
    EXPECT_EQ((*m)[0], "admin");
    EXPECT_EQ((*m)[2], "CORP");
    EXPECT_EQ((*m)[3], "  spot.example  ");
    // The clear text must be absent; the sealed value must still reveal the typed password, accent
    // included.
    EXPECT_EQ(written.find("s3cr"), std::string::npos);  // never in clear
    EXPECT_EQ(chooserconf::RevealPassword((*m)[1]).password, u"s3cr\u00e9t");

    // The folder and the file are never writable by others.
    struct stat st{};
    ASSERT_EQ(stat(Folder().c_str(), &st), 0);
    // 022 are the group and other write bits.
    EXPECT_EQ(st.st_mode & 022, 0u);
    ASSERT_EQ(stat(ConfigFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 022, 0u);

    // The spot plug-in's reading: the text of the SpotSearchServer element.
    tinyxml2::XMLDocument doc;
    // A second, independent reader: tinyxml2 must accept the file and give the host with its
    // spaces.
    ASSERT_EQ(doc.LoadFile(ConfigFile().c_str()), tinyxml2::XML_SUCCESS);
    EXPECT_STREQ(doc.FirstChildElement("SpotSearchServer")->GetText(), "  spot.example  ");
}

TEST_F(ChooserconfTest, SecondRunShowsTheStoredValuesAndCancelWritesNothing) {
    std::string sealed;
    // Sealed with the current key before the dialog runs, so the dialog can unseal it.
    ASSERT_TRUE(chooserconf::ProtectPassword(u"pw", sealed));
    std::string stored = "<SpotSearchServer user=\"u1\" password=\"" + sealed + "\" domain=\"D\">host.lan</SpotSearchServer>\r\n";
    WriteFile(ConfigFile(), stored);
    std::vector<std::u16string> shown;
    Then([&] {
        for (int id : {IDC_EDIT_SERVER, IDC_EDIT_USER, IDC_EDIT_PASSWORD, IDC_EDIT_DOMAIN}) shown.push_back(Text(id));
        // Goes into the focused edit; the Escape that follows must discard it.
        platform::TypeText(u"changed");
    });
    Then([] { platform::PressKey(VK_ESCAPE); });
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"host.lan", u"u1", u"pw", u"D"}));
    EXPECT_TRUE(boxes.empty());  // the folder was there: no message
    // Byte for byte as written before: Cancel writes nothing.
    EXPECT_EQ(ReadFile(ConfigFile()), stored);
}

TEST_F(ChooserconfTest, HandWrittenFilesKeepTheirNodesAndGainTheMissingAttributesAtTheEnd) {
    struct Case {
        const char* file;
        std::u16string shownHost;
        std::u16string shownPassword;
        const char* expectedPrefix;  // everything before the password value
        const char* expectedRest;    // everything after it
    } cases[] = {
        {"<SpotSearchServer>host.lan</SpotSearchServer>", u"host.lan", u"",
         "<SpotSearchServer user=\"\" password=\"", "\" domain=\"\">host.lan</SpotSearchServer>\r\n"},
        // A password written by hand in clear is taken as it is, and sealed when written back.
        {"<SpotSearchServer domain=\"d\" user=\"u\" password=\"plain\">h</SpotSearchServer>", u"h", u"plain",
         "<SpotSearchServer domain=\"d\" user=\"u\" password=\"", "\">h</SpotSearchServer>\r\n"},
        {"<?xml version=\"1.0\"?>\n<!-- kept -->\n<Other user=\"x\"><child/></Other>", u"", u"",
         "<?xml version=\"1.0\"?>\r\n<!-- kept -->\r\n<Other user=\"x\" password=\"", "\" domain=\"\"><child/></Other>\r\n"},
        {"<SpotSearchServer>not closed", u"", u"",
         "<SpotSearchServer user=\"\" password=\"", "\" domain=\"\"></SpotSearchServer>\r\n"},
    };
    // Each case keeps the existing attributes in their order and appends the missing ones. A root
    // of another name still takes them, LF line ends become CR LF, and an unclosed element is
    // written as an empty one.
    for (const auto& c : cases) {
        WriteFile(ConfigFile(), c.file);
        std::u16string host, password;
        Then([&] {
            host = Text(IDC_EDIT_SERVER);
            password = Text(IDC_EDIT_PASSWORD);
            platform::PressKey(VK_RETURN);
        });
        EXPECT_EQ(Run(), IDOK);
        EXPECT_EQ(host, c.shownHost) << c.file;
        EXPECT_EQ(password, c.shownPassword) << c.file;
        std::string written = ReadFile(ConfigFile());
        std::string prefix = c.expectedPrefix, rest = c.expectedRest;
        ASSERT_GE(written.size(), prefix.size() + rest.size()) << written;
        EXPECT_EQ(written.substr(0, prefix.size()), prefix) << written;
        EXPECT_EQ(written.substr(written.size() - rest.size()), rest) << written;
        // The part between prefix and rest is the newly written password value.
        std::string value = written.substr(prefix.size(), written.size() - prefix.size() - rest.size());
        EXPECT_EQ(chooserconf::RevealPassword(value).password, c.shownPassword) << written;
        if (!c.shownPassword.empty()) {
            // A hand-written clear password must come out sealed, not repeated.
            EXPECT_EQ(value.find("plain"), std::string::npos);
        }
    }
}

TEST_F(ChooserconfTest, ASealedPasswordThatCannotBeUnsealedIsNeverShownAndIsKeptWhenLeftEmpty) {
    for (KeyFault fault : {KeyFault::Replaced, KeyFault::Refused}) {
        SCOPED_TRACE(fault == KeyFault::Replaced ? "replaced key" : "refused key");
        boxes.clear();
        // Removing the key lets the sealing below make a fresh one, so each fault starts from a
        // working key.
        fs::remove(KeyFile());
        std::string sealed;
        ASSERT_TRUE(chooserconf::ProtectPassword(u"pw", sealed));
        const std::string head = "<SpotSearchServer user=\"u1\" password=\"" + sealed + "\" domain=\"D\">";
        WriteFile(ConfigFile(), head + "host.lan</SpotSearchServer>\r\n");
        // The key is broken only after sealing, so the stored value is sealed with a key that no
        // longer works.
        Break(fault);
        std::u16string shown = u"unset";
        // Changing the server forces a save, which must keep the stored sealed value untouched.
        TypeInto(IDC_EDIT_SERVER, u"other.lan");
        Then([&] {
            shown = Text(IDC_EDIT_PASSWORD);
            platform::PressKey(VK_RETURN);
        });
        EXPECT_EQ(Run(), IDOK);
        EXPECT_EQ(shown, u"");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find(u"cannot be read"), std::u16string::npos) << platform::Utf16ToUtf8(boxes[0].text);
        // The other edits are saved; the stored password stays as it was.
        EXPECT_EQ(ReadFile(ConfigFile()), head + "other.lan</SpotSearchServer>\r\n");
    }
}

TEST_F(ChooserconfTest, APasswordThatCannotBeSealedKeepsTheDialogOpenAndWritesNothing) {
    const std::string stored = "<SpotSearchServer user=\"u1\" password=\"plain\" domain=\"D\">host.lan</SpotSearchServer>\r\n";
    WriteFile(ConfigFile(), stored);
    fs::remove(KeyFile());
    std::string sealed;
    // Creates a key first, so that Break below has a key file to make refused.
    ASSERT_TRUE(chooserconf::ProtectPassword(u"x", sealed));  // a fresh key exists
    Break(KeyFault::Refused);
    TypeInto(IDC_EDIT_SERVER, u"new.host");
    // This first OK fails; the next step runs with the dialog still open.
    Then([] { platform::PressKey(VK_RETURN); });
    std::u16string hostAfterOk;
    Then([&] {
        hostAfterOk = Text(IDC_EDIT_SERVER);
        platform::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(Run(), IDCANCEL);  // still open after OK: the Escape closed it
    EXPECT_EQ(hostAfterOk, u"new.host");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(u"could not be sealed"), std::u16string::npos) << platform::Utf16ToUtf8(boxes[0].text);
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONERROR);
    // The failed save leaves the file as it was, even though the host was changed.
    EXPECT_EQ(ReadFile(ConfigFile()), stored);
}

// While it lives, `folder` refuses new files: by its permissions, or for root, whom they do not
// stop, by the immutable attribute.
class ReadOnlyFolder {
public:
    // Without root, removing write permission is enough.
    explicit ReadOnlyFolder(const fs::path& folder) : folder_(folder) {
        if (geteuid() != 0) {
            fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
            made_ = true;
            return;
        }
        // As root, sets the immutable flag through ioctl; made_ stays false when the folder cannot
        // be opened or the filesystem does not support the flags.
        fd_ = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        if (fd_ < 0 || ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0) return;
        // The original flags are kept so the destructor restores them exactly.
        flags_ = flags;
        flags |= FS_IMMUTABLE_FL;
        made_ = ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }
    // fd_ below zero means the permissions path was taken, or the open failed, in which case made_
    // is false.
    ~ReadOnlyFolder() {
        if (fd_ < 0) {
            // Restores full owner permissions, which need not match the folder's earlier mode.
            if (made_) fs::permissions(folder_, fs::perms::owner_all);
            return;
        }
        if (made_) ioctl(fd_, FS_IOC_SETFLAGS, &flags_);
        close(fd_);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool made() const { return made_; }

private:
    fs::path folder_;
    int fd_ = -1;
    int flags_ = 0;
    bool made_ = false;
};

// Each fault lives from the first OK to the second, which then saves; null when it cannot be
// made here.
struct SaveFault {
    const char* name;
    std::function<std::shared_ptr<void>()> make;
};
const SaveFault kSaveFaults[] = {
    {"AFullDisk",
     []() -> std::shared_ptr<void> {
         auto limit = std::make_shared<testsupport::FileSizeLimit>(16);
         // A limit that cannot be set gives null, which makes the test skip.
         return limit->set() ? limit : nullptr;
     }},
    {"AFolderThatCannotBeWritten",
     []() -> std::shared_ptr<void> {
         auto folder = std::make_shared<ReadOnlyFolder>(Folder());
         return folder->made() ? folder : nullptr;
     }},
};

// The parameter is an index into kSaveFaults.
class ChooserconfSaveFault : public ChooserconfTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(ChooserconfSaveFault, AFileThatCannotBeWrittenStaysAsItWasAndTheDialogStaysOpenToTryAgain) {
    const SaveFault& fault = kSaveFaults[GetParam()];
    fs::remove(KeyFile());
    std::string sealed;
    ASSERT_TRUE(chooserconf::ProtectPassword(u"x", sealed));  // a fresh key exists before any fault
    const std::string stored = "<SpotSearchServer user=\"u1\" password=\"plain\" domain=\"D\">host.lan</SpotSearchServer>\r\n";
    WriteFile(ConfigFile(), stored);
    // A trial make: the returned fault is dropped at once, so it is lifted again before the dialog
    // runs.
    if (!fault.make()) GTEST_SKIP() << "this fault cannot be made here (" << fault.name << ")";
    std::shared_ptr<void> active;
    std::string duringFault;
    std::u16string hostAfterOk;
    TypeInto(IDC_EDIT_SERVER, u"new.host");
    Then([&] {
        // Made only now, after the typing, so the dialog opens and reads the file without the
        // fault.
        active = fault.make();
        platform::PressKey(VK_RETURN);
    });
    Then([&] {
        // Lifting the fault before reading: the file must already be as stored after the failed
        // first OK.
        active.reset();
        duringFault = ReadFile(ConfigFile());
        hostAfterOk = Text(IDC_EDIT_SERVER);
        platform::PressKey(VK_RETURN);
    });
    EXPECT_EQ(Run(), IDOK);  // closed by the second OK only
    EXPECT_EQ(duringFault, stored);
    EXPECT_EQ(hostAfterOk, u"new.host");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(u"could not be saved"), std::u16string::npos) << platform::Utf16ToUtf8(boxes[0].text);
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONERROR);
    const auto saved = ParseWritten(ReadFile(ConfigFile()));
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)[3], "new.host");
    // Nothing is left beside the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1);
}

// Each instance is named after its fault.
INSTANTIATE_TEST_SUITE_P(Faults, ChooserconfSaveFault, ::testing::Range(std::size_t{0}, std::size(kSaveFaults)),
                         [](const auto& info) { return std::string(kSaveFaults[info.param].name); });

TEST_F(ChooserconfTest, SavingKeepsAPrivateFilePrivate) {
    WriteFile(ConfigFile(), "<SpotSearchServer user=\"\" password=\"\" domain=\"\">host.lan</SpotSearchServer>\r\n");
    constexpr auto kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(ConfigFile(), kOwnerOnly);
    // Reset so the check below proves a flush of the pending file was seen.
    flushes::pendingMode = -1;
    TypeInto(IDC_EDIT_SERVER, u"new.host");
    Then([] { platform::PressKey(VK_RETURN); });
    ASSERT_EQ(Run(), IDOK);
    const auto saved = ParseWritten(ReadFile(ConfigFile()));
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)[3], "new.host");
    // The owner-only permissions set before the save survive it.
    EXPECT_EQ(fs::status(ConfigFile()).permissions() & fs::perms::all, kOwnerOnly);
    // The new text was never readable by others on its way either.
    EXPECT_EQ(flushes::pendingMode, static_cast<int>(kOwnerOnly));
}

// Failures after which a save is not what it seems: each box says what happened to the file.
TEST_F(ChooserconfTest, ALinkedFileAndAFolderNotFlushedAreToldAsTheyAre) {
    const std::string stored = "<SpotSearchServer user=\"\" password=\"\" domain=\"\">host.lan</SpotSearchServer>\r\n";
    struct Case {
        const char* what;
        bool linked;  // the file is a link to one elsewhere
        INT_PTR ended;
        const char* shown;
        UINT icon;
        bool replaced;
    } const cases[] = {
        {"a linked file", true, IDCANCEL, "SpotPickList.config is a link to another file", MB_ICONERROR, false},
        {"a folder not flushed", false, IDOK, "was saved in SpotPickList.config, but its folder could not be flushed",
         MB_ICONWARNING, true},
    };
    const fs::path elsewhere = Folder() / "elsewhere";
    // A null pointer with a deleter runs the clean-up at scope exit, even when an ASSERT returns
    // early.
    const std::shared_ptr<void> cleanUp(nullptr, [&](void*) {
        flushes::failFolders = false;
        fs::remove(ConfigFile());
        fs::remove(elsewhere);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(ConfigFile());
        boxes.clear();
        if (c.linked) {
            WriteFile(elsewhere, stored);
            // The configuration file itself is a link to another file in the same folder.
            fs::create_symlink(elsewhere, ConfigFile());
        } else {
            WriteFile(ConfigFile(), stored);
        }
        // Folder flushes fail only in the case without a link.
        flushes::failFolders = !c.linked;
        TypeInto(IDC_EDIT_SERVER, u"new.host");
        Then([] { platform::PressKey(VK_RETURN); });
        // In the linked case the dialog stays open after OK, so an Escape is queued to end it.
        if (c.ended == IDCANCEL) Then([] { platform::PressKey(VK_ESCAPE); });  // closes what stayed open
        EXPECT_EQ(Run(), c.ended);
        // Cleared right after Run, so a failing ASSERT cannot leave folder flushes failing.
        flushes::failFolders = false;
        ASSERT_EQ(boxes.size(), 1u);
        const std::string shown = platform::Utf16ToUtf8(boxes[0].text);
        EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, c.icon);
        // In the linked case the link is read through and must still give the old text.
        EXPECT_EQ(ReadFile(ConfigFile()) != stored, c.replaced);
        if (c.linked) {
            EXPECT_EQ(ReadFile(elsewhere), stored);
        }
        // Neither case leaves the pending file behind.
        EXPECT_FALSE(fs::exists(Folder() / "SpotPickList.config.new"));
    }
}

TEST_F(ChooserconfTest, ALinkUnderThePendingNameIsRefusedAndNotFollowed) {
    const std::string stored = "<SpotSearchServer user=\"\" password=\"\" domain=\"\">host.lan</SpotSearchServer>\r\n";
    WriteFile(ConfigFile(), stored);
    const fs::path elsewhere = Folder() / "elsewhere";
    WriteFile(elsewhere, "someone else's");
    const fs::path pending = Folder() / "SpotPickList.config.new";
    // A link placed where the pending file would be written.
    fs::create_symlink(elsewhere, pending);
    // The folder outlives the test: the next one must find only the file there.
    const std::shared_ptr<void> cleanUp(nullptr, [&](void*) {
        fs::remove(pending);
        fs::remove(elsewhere);
    });
    TypeInto(IDC_EDIT_SERVER, u"new.host");
    Then([] { platform::PressKey(VK_RETURN); });
    Then([] { platform::PressKey(VK_ESCAPE); });
    EXPECT_EQ(Run(), IDCANCEL);  // still open after OK: the Escape closed it
    ASSERT_EQ(boxes.size(), 1u);
    const std::string shown = platform::Utf16ToUtf8(boxes[0].text);
    EXPECT_NE(shown.find("could not be saved"), std::string::npos) << shown;
    EXPECT_NE(shown.find("is a link"), std::string::npos) << shown;
    EXPECT_EQ(ReadFile(elsewhere), "someone else's");
    EXPECT_EQ(ReadFile(ConfigFile()), stored);
    EXPECT_FALSE(fs::is_symlink(ConfigFile()));
    // The refused link is not deleted by the dialog.
    EXPECT_TRUE(fs::is_symlink(pending));  // left for the user to see and remove
}

TEST_F(ChooserconfTest, MarkupCharactersAreWrittenAsEntitiesAndReadBack) {
    TypeInto(IDC_EDIT_SERVER, u"a&b<c");
    TypeInto(IDC_EDIT_DOMAIN, u"x\"y");
    Then([] { platform::PressKey(VK_RETURN); });
    ASSERT_EQ(Run(), IDOK);
    std::string written = ReadFile(ConfigFile());
    // The host is text and the domain an attribute; each is written with the characters as
    // entities.
    EXPECT_NE(written.find(">a&amp;b&lt;c</SpotSearchServer>"), std::string::npos) << written;
    EXPECT_NE(written.find("domain=\"x&quot;y\""), std::string::npos) << written;
    std::u16string host, domain;
    Then([&] {
        host = Text(IDC_EDIT_SERVER);
        domain = Text(IDC_EDIT_DOMAIN);
        platform::PressKey(VK_ESCAPE);
    });
    // A second run only to read the file back; its result is not checked.
    Run();
    EXPECT_EQ(host, u"a&b<c");
    EXPECT_EQ(domain, u"x\"y");
}

TEST_F(ChooserconfTest, AFolderThatCannotBeMadeIsReportedAndTheStartingDirectoryIsUsed) {
    // Runs without root, so folder permissions actually stop the create.
    testsupport::RunUnprivileged([this] {
        testsupport::TempDir start("chooserconf-start");
        // The starting directory is where the file ends up when the folder cannot be made.
        ASSERT_EQ(chdir(start.path().c_str()), 0);
        fs::create_directories(Folder().parent_path());
        // The parent of the folder is made unwritable, so the folder cannot be created.
        fs::permissions(Folder().parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
        Then([] { platform::PressKey(VK_RETURN); });
        EXPECT_EQ(Run(), IDOK);
        // Restored before the asserts, so a failure cannot leave the parent unwritable.
        fs::permissions(Folder().parent_path(), fs::perms::owner_all);
        ASSERT_EQ(boxes.Texts(), (std::vector<std::u16string>{u"CreateDirectory Error 5"}));
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONERROR);
        // The OK still saved, in the starting directory.
        EXPECT_TRUE(fs::exists(start.path() / "SpotPickList.config"));
    });
}

TEST_F(ChooserconfTest, SnapshotHasTheTemplatesSizeAndShowsItsTexts) {
    // The template's size in dialog units, which MapDialogRect turns into pixels for the client
    // check.
    RECT client{}, unit{0, 0, 321, 105}, window{};
    fs::path artifacts = testsupport::BuildBinDir() / "test-artifacts";
    fs::create_directories(artifacts);
    fs::path png = artifacts / "chooserconf.png";
    Then([&] {
        HWND dialog = GetActiveWindow();
        GetClientRect(dialog, &client);
        MapDialogRect(dialog, &unit);
        GetWindowRect(dialog, &window);
        SetDlgItemTextW(dialog, IDC_EDIT_SERVER, u"spot.example");
        // An empty string means the snapshot was taken and passed the platform's own checks.
        EXPECT_EQ(platform::CheckedSnapshotPng(dialog, png), "");
        platform::PressKey(VK_ESCAPE);
    });
    Run();
    EXPECT_EQ(client.right, unit.right);
    EXPECT_EQ(client.bottom, unit.bottom);
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(image), window.right - window.left);
    EXPECT_EQ(cairo_image_surface_get_height(image), window.bottom - window.top);
    // Text of the labels: dark pixels on the face colour left of the edits.
    int stride = cairo_image_surface_get_stride(image), dark = 0;
    auto* data = cairo_image_surface_get_data(image);
    for (int y = 0; y < cairo_image_surface_get_height(image); ++y)
        for (int x = 0; x < 80; ++x) dark += (reinterpret_cast<std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF) < 0x404040;
    // More than 40 dark pixels are taken as label text being drawn.
    EXPECT_GT(dark, 40);
    cairo_surface_destroy(image);
}

TEST_F(ChooserconfTest, TheApplicationRunsTheDialogAndEndsWhateverClosedIt) {
    CChooserconfApp app;
    Then([] { platform::PressKey(VK_ESCAPE); });
    // InitInstance runs the dialog and returns false, so the application ends whichever way the
    // dialog closed.
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    // The Escape step was consumed; no queued step is left for a later test.
    EXPECT_EQ(platform::PendingIdleTasks(), 0u);
}

}  // namespace
