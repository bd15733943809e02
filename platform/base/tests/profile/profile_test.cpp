/*
 * Tests the profile (INI file) functions against real files under a temporary platform root. SetUp
 * points the root variable at a fresh directory for every test, so the unqualified calls work on
 * root/windows/win.ini and bare private file names land beside it. Read and Write handle raw
 * bytes, so a test can seed a file before the API reads it, or compare the exact text the API
 * leaves behind. Get sends narrow reads through one 256-byte buffer and picks win.ini or a private
 * file by whether a file name is given.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testsupport/temp_root.h"
#include "winprofile.h"

namespace {

namespace fs = std::filesystem;

// Widens each byte of the narrow path to one UTF-16 unit without decoding UTF-8, so the wide
// functions see the same text only while every byte of the path is below 0x80.
std::u16string platform_path(const fs::path& path) {
    std::u16string out;
    // The unsigned char step keeps a byte such as 0xC3 at U+00C3 instead of sign-extending it into
    // 0xFFC3.
    for (char c : path.string()) out += static_cast<char16_t>(static_cast<unsigned char>(c));
    return out;
}

class Profile : public testing::Test {
protected:
    // Overwrites the variable before every test, so the profile calls resolve inside this test's
    // own directory; root_ already exists because members are built before SetUp runs.
    void SetUp() override { setenv("SONITRAK_PLATFORM_ROOT", root_.path().c_str(), 1); }

    fs::path WinIni() const { return root_.path() / "windows" / "win.ini"; }

    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        // A file that does not exist reads as an empty string, and binary mode keeps CR bytes for
        // the CRLF test.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    // The result is built from the count the API returns, not from the terminator, so a count that
    // is off by one shows up in the comparison.
    static std::string Get(const char* section, const char* key, const char* fallback = "", const char* file = nullptr) {
        char buffer[256];
        DWORD n = file ? GetPrivateProfileStringA(section, key, fallback, buffer, sizeof buffer, file)
                       : GetProfileStringA(section, key, fallback, buffer, sizeof buffer);
        return std::string(buffer, n);
    }

    testsupport::TempDir root_{"sonitrak-profile"};
};

TEST_F(Profile, WriteReadAndDeleteInWinIni) {
    ASSERT_TRUE(WriteProfileStringA("Streamtap", "server", "media1.example"));
    ASSERT_TRUE(WriteProfileStringW(u"Streamtap", u"stationID", u"17"));
    ASSERT_TRUE(WriteProfileStringA("Streamtap", "from", "132537600000000000"));
    // Keys are appended to their section in the order written, with LF endings and no blank lines,
    // whether the narrow or the wide call wrote them.
    EXPECT_EQ(Read(WinIni()), "[Streamtap]\nserver=media1.example\nstationID=17\nfrom=132537600000000000\n");

    EXPECT_EQ(Get("STREAMTAP", "Server"), "media1.example");
    EXPECT_EQ(GetProfileIntA("Streamtap", "stationid", 5), 17u);
    EXPECT_EQ(GetProfileIntW(u"Streamtap", u"missing", 5), 5u);
    char16_t wide[64];
    EXPECT_EQ(GetProfileStringW(u"Streamtap", u"server", u"", wide, 64), 14u);
    EXPECT_EQ(std::u16string(wide), u"media1.example");

    // As the file text below shows, a changed value stays on its own line, so server remains first
    // in the section.
    ASSERT_TRUE(WriteProfileStringA("Streamtap", "server", "media2"));
    ASSERT_TRUE(WriteProfileStringA("Streamtap", "stationID", nullptr));  // NULL value deletes the key
    EXPECT_EQ(Get("Streamtap", "stationID", "gone"), "gone");
    EXPECT_EQ(Read(WinIni()), "[Streamtap]\nserver=media2\nfrom=132537600000000000\n");
    ASSERT_TRUE(WriteProfileStringA("Streamtap", nullptr, nullptr));  // NULL key deletes the section
    EXPECT_EQ(Get("Streamtap", "server", "none"), "none");
    // With its only section gone, the file holds no text; Read would also give "" if the file had
    // been removed.
    EXPECT_EQ(Read(WinIni()), "");
    // Deleting what is not there succeeds and changes nothing.
    EXPECT_TRUE(WriteProfileStringA("Nowhere", "x", nullptr));
    // A missing section name with a value is refused rather than treated as a deletion.
    EXPECT_FALSE(WriteProfileStringA(nullptr, "x", "y"));
}

TEST_F(Profile, PrivateProfilesWithoutAFolderLiveBesideWinIni) {
    // A bare file name with no folder resolves into root/windows, as the next check shows; the
    // trailing blank of the value is dropped on read.
    ASSERT_TRUE(WritePrivateProfileStringA("Netlisten", "Placement", "0 0 1 -1 -1 -1 -1 10 20 650 500 ", "Netlisten.INI"));
    EXPECT_TRUE(fs::exists(root_.path() / "windows" / "Netlisten.INI"));
    EXPECT_EQ(Get("Netlisten", "Placement", "", "Netlisten.INI"), "0 0 1 -1 -1 -1 -1 10 20 650 500");
    EXPECT_EQ(Get("Netlisten", "Placement"), "") << "win.ini is another file";

    auto elsewhere = root_.path() / "elsewhere" / "own.ini";
    fs::create_directories(elsewhere.parent_path());
    char16_t buffer[16];
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", platform_path(elsewhere).c_str()));
    EXPECT_EQ(GetPrivateProfileStringW(u"S", u"k", u"", buffer, 16, platform_path(elsewhere).c_str()), 1u);
    // The key exists with the text "v", so the call returns 0 rather than the default 3.
    EXPECT_EQ(GetPrivateProfileIntA("S", "k", 3, elsewhere.c_str()), 0u) << "present but not a number";

    struct stat info {};
    ASSERT_EQ(stat(elsewhere.c_str(), &info), 0);
    // A newly created private file gets mode 0600, read and write for the owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(Profile, ValuesAreTrimmedAndUnquoted) {
    Write(WinIni(), "[Section]\n  Key  =  spaced value  \nq=\"quoted \"\ns='single'\nhalf=\"open\nempty=\n");
    EXPECT_EQ(Get("section", "key"), "spaced value");
    // Quotes are stripped after the blanks are trimmed, so the blank inside the quotes survives.
    EXPECT_EQ(Get("Section", "q"), "quoted ");
    EXPECT_EQ(Get("Section", "s"), "single");
    // A quote with no partner stays part of the value.
    EXPECT_EQ(Get("Section", "half"), "\"open");
    // A key that exists with nothing after '=' gives an empty string, not the default.
    EXPECT_EQ(Get("Section", "empty", "default"), "");
    EXPECT_EQ(Get("Section", "absent", "default  "), "default") << "trailing blanks of the default go";
    EXPECT_EQ(Get(" Section ", " Key "), "spaced value");
}

TEST_F(Profile, IntegersReadLikeThePlatform) {
    Write(WinIni(), "[n]\na=42\nb=-5\nc=abc\nd= 7x\ne=+3\nf=99999999999\ng=\n");
    struct {
        const char* key;
        UINT expected;
    } cases[] = {{"a", 42}, {"b", static_cast<UINT>(-5)}, {"c", 0}, {"d", 7}, {"e", 3}, {"f", 2147483647u}, {"g", 0},
                 {"missing", 11}};
    // Every key is read with default 11. b wraps to 4294967291 as a UINT and c gives 0. d reads
    // the leading 7 and ignores the x, while e accepts the plus sign. f saturates at 2147483647,
    // and g is present but empty, so it gives 0. Only the missing key gets 11.
    for (const auto& c : cases) EXPECT_EQ(GetProfileIntA("n", c.key, 11), c.expected) << c.key;
}

TEST_F(Profile, ValueBuffersCutWithTheTerminator) {
    ASSERT_TRUE(WriteProfileStringA("S", "k", "abcdef"));
    struct {
        DWORD size;
        DWORD returned;
        const char* text;
    } cases[] = {{1, 0, ""}, {4, 3, "abc"}, {6, 5, "abcde"}, {7, 6, "abcdef"}, {20, 6, "abcdef"}};
    for (const auto& c : cases) {
        char buffer[32];
        // Filling the buffer with 'X' means a missing terminator shows up as trailing X's in the
        // comparison.
        std::fill(std::begin(buffer), std::end(buffer), 'X');
        // A buffer of size n takes at most n-1 characters plus a terminator. Size 4 gives "abc"
        // and 3, and size 1 gives only the terminator and 0. Sizes 7 and up hold all six
        // characters.
        EXPECT_EQ(GetProfileStringA("S", "k", "", buffer, c.size), c.returned) << c.size;
        EXPECT_STREQ(buffer, c.text);
    }
    char untouched = 'X';
    EXPECT_EQ(GetProfileStringA("S", "k", "", &untouched, 0), 0u);
    EXPECT_EQ(untouched, 'X');

    // The 255-character buffers the callers use: a longer value arrives cut, terminated.
    std::string longValue(300, 'v');
    ASSERT_TRUE(WriteProfileStringA("S", "long", longValue.c_str()));
    char buffer[255];
    EXPECT_EQ(GetProfileStringA("S", "long", "", buffer, 255), 254u);
    EXPECT_EQ(std::string(buffer), longValue.substr(0, 254));
    // A cut never splits a character: wide surrogate pairs, narrow UTF-8 sequences.
    ASSERT_TRUE(WriteProfileStringW(u"S", u"music", u"a\U0001D11E"));
    char16_t wide[3];
    // Three units leave room for 'a' and one more unit before the terminator, but U+1D11E is a
    // surrogate pair of two units, so the cut stops after 'a' and returns 1.
    EXPECT_EQ(GetProfileStringW(u"S", u"music", u"", wide, 3), 1u);
    EXPECT_EQ(std::u16string(wide), u"a");
    char narrow[4];
    // In UTF-8 the same character takes four bytes and only three fit before the terminator, so
    // again just "a" comes back.
    EXPECT_EQ(GetProfileStringA("S", "music", "", narrow, 4), 1u);
    EXPECT_STREQ(narrow, "a");
}

TEST_F(Profile, NullSectionOrKeyListsNames) {
    // One and ONE are the same section. The list names it once, in the first spelling, and its
    // keys merge, with the later A=dup dropped as a repeat of a.
    Write(WinIni(), "[One]\na=1\nB=2\n[two]\nc=3\n[ONE]\nA=dup\nd=4\n");
    char buffer[64];
    DWORD n = GetProfileStringA(nullptr, nullptr, "ignored", buffer, sizeof buffer);
    // Each name ends with a NUL and the list with one more. The count leaves out that final NUL,
    // hence n + 1, here 8 + 1 = 9.
    EXPECT_EQ(std::string(buffer, n + 1), std::string("One\0two\0\0", 9));
    n = GetProfileStringA("one", nullptr, "ignored", buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n + 1), std::string("a\0B\0d\0\0", 7));
    // An unknown section gives an empty list: two NULs and a count of 0. The default text is
    // ignored when listing.
    n = GetProfileStringA("none", nullptr, "ignored", buffer, sizeof buffer);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], '\0');

    // A list that does not fit is cut and still ends with two NULs; nSize - 2 comes back.
    char small[7];
    n = GetProfileStringA(nullptr, nullptr, "", small, sizeof small);
    EXPECT_EQ(n, 5u);
    // The full list needs 9 characters. In 7 it keeps "One", cuts "two" to "t", ends with two NULs
    // and returns 7 - 2 = 5.
    EXPECT_EQ(std::string(small, 7), std::string("One\0t\0\0", 7));
    char16_t wide[16];
    n = GetProfileStringW(u"two", nullptr, u"", wide, 16);
    EXPECT_EQ(std::u16string(wide, n + 1), std::u16string(u"c\0\0", 3));
}

TEST_F(Profile, RewritesKeepCommentsAndOddLines) {
    // Truncated and malformed lines: read tolerantly, kept as they are on every rewrite.
    const std::string original =
        "; window placements\n"
        "[Framestrip]\n"
        "Placement=0 0 1 -1 -1 -1 -1 1 2 3 4 \n"
        "no equals sign here\n"
        "\n"
        "[broken\n"
        "x=1\n"
        "[Last]\n"
        "tail=end";
    Write(WinIni(), original);
    // The trailing blank of Placement is trimmed on read, though the file keeps it.
    EXPECT_EQ(Get("Framestrip", "Placement"), "0 0 1 -1 -1 -1 -1 1 2 3 4");
    EXPECT_EQ(Get("broken", "x"), "1");
    EXPECT_EQ(Get("Last", "tail"), "end");
    // A line without '=' is not a key, even when its whole text is asked for.
    EXPECT_EQ(Get("Framestrip", "no equals sign here", "absent"), "absent");

    ASSERT_TRUE(WriteProfileStringA("Framestrip", "Extra", "new"));
    ASSERT_TRUE(WriteProfileStringA("Last", "more", "m"));
    // In this file Extra lands after the section's last non-blank line, ahead of the blank one.
    // The unterminated last line gets a newline before more=m is added, and every other line comes
    // back byte for byte.
    EXPECT_EQ(Read(WinIni()),
              "; window placements\n"
              "[Framestrip]\n"
              "Placement=0 0 1 -1 -1 -1 -1 1 2 3 4 \n"
              "no equals sign here\n"
              "Extra=new\n"
              "\n"
              "[broken\n"
              "x=1\n"
              "[Last]\n"
              "tail=end\n"
              "more=m\n");
}

TEST_F(Profile, LineBreaksInWrittenTextBecomeBlanks) {
    ASSERT_TRUE(WriteProfileStringA("S", "k", "first\r\n[Injected]\nevil=1"));
    ASSERT_TRUE(WriteProfileStringW(u"S\nT", u"k\r2", u"v"));
    // Each CR and each LF becomes one blank, so "\r\n" turns into two blanks; the same holds for
    // section and key names, so the written text cannot start a new section.
    EXPECT_EQ(Read(WinIni()), "[S]\nk=first  [Injected] evil=1\n[S T]\nk 2=v\n");
    EXPECT_EQ(Get("Injected", "evil", "none"), "none");
    EXPECT_EQ(Get("S", "k"), "first  [Injected] evil=1");
}

TEST_F(Profile, CrLfFilesAndByteOrderMarksAreKept) {
    Write(WinIni(), "\xEF\xBB\xBF[S]\r\nk=v\r\n");
    EXPECT_EQ(Get("S", "k"), "v");
    ASSERT_TRUE(WriteProfileStringA("S", "n", "\xC3\xA9t\xC3\xA9"));
    // The added line ends in CRLF like the lines already there, and the byte order mark stays at
    // the start.
    EXPECT_EQ(Read(WinIni()), "\xEF\xBB\xBF[S]\r\nk=v\r\nn=\xC3\xA9t\xC3\xA9\r\n");
    char16_t wide[8];
    // The key is asked for as "N" against the stored "n", and the wide read decodes the UTF-8
    // bytes to "été".
    GetProfileStringW(u"S", u"N", u"", wide, 8);
    EXPECT_EQ(std::u16string(wide), u"été");
}

TEST_F(Profile, ConcurrentWritersLoseNothing) {
    // Six processes each write 30 keys. Odd i go to the Shared section that all of them contend
    // for, even i to a section of their own, and every key also goes to Private.ini.
    constexpr int kProcesses = 6, kKeys = 30;
    ASSERT_TRUE(WriteProfileStringA("Keep", "comment", "stays"));
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t pid = fork();
        if (pid == 0) {
            for (int i = 0; i < kKeys; ++i) {
                auto key = "p" + std::to_string(p) + "k" + std::to_string(i);
                auto section = (i % 2) ? std::string("Shared") : "Own" + std::to_string(p);
                // _exit ends the child without running exit handlers or static destructors copied
                // from the test program, and the codes 1 and 2 tell which write failed.
                if (!WriteProfileStringA(section.c_str(), key.c_str(), key.c_str())) _exit(1);
                if (!WritePrivateProfileStringA("S", key.c_str(), "1", "Private.ini")) _exit(2);
            }
            _exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int p = 0; p < kProcesses; ++p)
        for (int i = 0; i < kKeys; ++i) {
            auto key = "p" + std::to_string(p) + "k" + std::to_string(i);
            auto section = (i % 2) ? std::string("Shared") : "Own" + std::to_string(p);
            EXPECT_EQ(Get(section.c_str(), key.c_str(), "lost"), key);
            EXPECT_EQ(GetPrivateProfileIntA("S", key.c_str(), 0, "Private.ini"), 1u) << key;
        }
    EXPECT_EQ(Get("Keep", "comment"), "stays");
}

TEST_F(Profile, MissingOrUnreadableFilesGiveTheDefault) {
    EXPECT_EQ(Get("S", "k", "fallback", "/nonexistent-folder/x.ini"), "fallback");
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", "/nonexistent-folder/x.ini"));
    // A directory named Folder.ini sits where the private file would resolve, so it can be neither
    // read nor written as a file.
    fs::create_directories(root_.path() / "windows" / "Folder.ini");
    EXPECT_EQ(Get("S", "k", "fallback", "Folder.ini"), "fallback");
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", "Folder.ini"));
}

}  // namespace
