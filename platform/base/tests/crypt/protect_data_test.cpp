/*
 * Tests CryptProtectData and CryptUnprotectData. Sealed blobs must round-trip the data, the
 * description and the entropy. Any flipped bit, cut, extra byte, wrong entropy or different
 * platform root must fail with ERROR_INVALID_DATA. The master key under PlatformFolder("protect")
 * is checked to be an owner-only 32-byte regular file, and a damaged key is refused with
 * NTE_BAD_KEY, logged and never replaced. Protect and Unprotect wrap both calls with DATA_BLOBs
 * over std::string bytes and free the results with LocalFree. Separate processes that seal at the
 * same time must end up sharing one key.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dpapi.h"
#include "platform_root.h"
#include "testsupport/temp_root.h"
#include "wineventlog.h"
#include "winlasterror.h"

namespace {

// Set during static initialization, so the variable is already in place when the first test calls
// into the platform code.
const bool syslog_off = (setenv("SONITRAK_NO_SYSLOG", "1", 1), true);

DATA_BLOB Blob(const std::string& bytes) {
    // Points at the string's bytes without copying them, so the string must outlive the blob.
    // Embedded zero bytes still count toward the size.
    return DATA_BLOB{static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

// Seals bytes; an empty result means failure (last error set).
std::string Protect(const std::string& data, const char16_t* description = nullptr, const std::string* entropy = nullptr) {
    DATA_BLOB in = Blob(data), out{};
    DATA_BLOB extra = entropy ? Blob(*entropy) : DATA_BLOB{};
    // A null entropy pointer is passed when no entropy is given, which is the path that the
    // no-entropy checks test.
    if (!CryptProtectData(&in, description, entropy ? &extra : nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return {};
    std::string sealed(reinterpret_cast<char*>(out.pbData), out.cbData);
    // LocalFree returns nullptr when it succeeds, so this confirms the sealed buffer was freed.
    EXPECT_EQ(LocalFree(out.pbData), nullptr);
    return sealed;
}

struct Opened {
    bool ok = false;
    DWORD error = 0;
    std::string data;
    std::u16string description;
};

Opened Unprotect(const std::string& sealed, const std::string* entropy = nullptr) {
    // out.pbData and description start as the non-null value 1, so the failure checks show that
    // CryptUnprotectData sets both to nullptr.
    DATA_BLOB in = Blob(sealed), out{0, reinterpret_cast<BYTE*>(1)};
    DATA_BLOB extra = entropy ? Blob(*entropy) : DATA_BLOB{};
    LPWSTR description = reinterpret_cast<LPWSTR>(1);
    Opened result;
    result.ok = CryptUnprotectData(&in, &description, entropy ? &extra : nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                                   &out) != FALSE;
    if (!result.ok) {
        result.error = GetLastError();
        EXPECT_EQ(out.pbData, nullptr);
        EXPECT_EQ(description, nullptr);
        return result;
    }
    result.data.assign(reinterpret_cast<char*>(out.pbData), out.cbData);
    result.description = description;
    EXPECT_EQ(LocalFree(out.pbData), nullptr);
    EXPECT_EQ(LocalFree(description), nullptr);
    return result;
}

std::filesystem::path KeyFile() { return platform::PlatformFolder("protect") / "master.key"; }

}  // namespace

TEST(ProtectData, RoundTripsDataDescriptionAndEntropy) {
    const std::string entropy = "salt\0with zero";
    struct Case {
        std::string data;
        const char16_t* description;
        const std::string* entropy;
        std::u16string expected_description;
    } const cases[] = {
        {"password", u"Login", nullptr, u"Login"},
        {"", nullptr, nullptr, u""},
        {std::string("bin\0ary\xff", 8), u"caf\u00e9 \U0001F511", &entropy, u"caf\u00e9 \U0001F511"},
        {std::string(200000, 'x'), u"", &entropy, u""},
    };
    for (const auto& c : cases) {
        std::string sealed = Protect(c.data, c.description, c.entropy);
        ASSERT_FALSE(sealed.empty()) << GetLastError();
        // The first byte of every sealed blob is the format version, 1.
        EXPECT_EQ(sealed[0], 1) << "format version";
        // The search is for "password", so this check has force only for the first case.
        EXPECT_EQ(sealed.find("password"), std::string::npos) << "the data never appears in clear";
        Opened opened = Unprotect(sealed, c.entropy);
        ASSERT_TRUE(opened.ok) << opened.error;
        EXPECT_EQ(opened.data, c.data);
        EXPECT_EQ(opened.description, c.expected_description);
    }
    // A fresh nonce every call: the same secret never seals to the same bytes.
    EXPECT_NE(Protect("same"), Protect("same"));
}

TEST(ProtectData, TamperedCutOrForeignBlobsFail) {
    const std::string sealed = Protect("secret", u"desc");
    ASSERT_FALSE(sealed.empty());
    // Flips the low bit of each byte in turn, header included, and every position must cause a
    // failure.
    for (std::size_t i = 0; i < sealed.size(); ++i) {
        std::string changed = sealed;
        changed[i] ^= 0x01;
        Opened opened = Unprotect(changed);
        EXPECT_FALSE(opened.ok) << "byte " << i;
        EXPECT_EQ(opened.error, static_cast<DWORD>(ERROR_INVALID_DATA)) << "byte " << i;
    }
    // Tries every proper prefix, from the empty string to one byte short.
    for (std::size_t length = 0; length < sealed.size(); ++length) {
        Opened opened = Unprotect(sealed.substr(0, length));
        EXPECT_FALSE(opened.ok) << "length " << length;
        EXPECT_EQ(opened.error, static_cast<DWORD>(ERROR_INVALID_DATA)) << "length " << length;
    }
    EXPECT_EQ(Unprotect(sealed + "x").error, static_cast<DWORD>(ERROR_INVALID_DATA));
    // A description length that points past the end.
    std::string long_description = sealed;
    // Four 0xff bytes make the length read as its largest value in either byte order, which is far
    // past the end of the blob.
    long_description[13] = long_description[14] = long_description[15] = long_description[16] = '\xff';
    EXPECT_EQ(Unprotect(long_description).error, static_cast<DWORD>(ERROR_INVALID_DATA));

    // Another root has another key.
    testsupport::TempDir other;
    // An empty folder as root holds a different master key, so the blob sealed under the first
    // root no longer opens.
    setenv("SONITRAK_PLATFORM_ROOT", other.path().c_str(), 1);
    EXPECT_EQ(Unprotect(sealed).error, static_cast<DWORD>(ERROR_INVALID_DATA));
}

TEST(ProtectData, EntropyMustMatch) {
    const std::string right = "right", wrong = "wrong", empty;
    const std::string sealed = Protect("secret", nullptr, &right);
    EXPECT_TRUE(Unprotect(sealed, &right).ok);
    EXPECT_EQ(Unprotect(sealed, &wrong).error, static_cast<DWORD>(ERROR_INVALID_DATA));
    EXPECT_EQ(Unprotect(sealed).error, static_cast<DWORD>(ERROR_INVALID_DATA));
    // Unprotect leaves error at 0 when it succeeds.
    EXPECT_EQ(Unprotect(Protect("secret")).error, 0u) << "no entropy on both sides";
    EXPECT_EQ(Unprotect(Protect("secret"), &wrong).error, static_cast<DWORD>(ERROR_INVALID_DATA));
}

TEST(ProtectData, KeyFileIsOwnerOnlyAndABadOneIsRefused) {
    const std::string sealed = Protect("secret");
    ASSERT_FALSE(sealed.empty());
    struct stat info {};
    // lstat rather than stat, so a symbolic link in place of the key would not pass as a regular
    // file.
    ASSERT_EQ(lstat(KeyFile().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);
    EXPECT_EQ(info.st_uid, geteuid());
    // The protect folder must hold only master.key.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(KeyFile().parent_path()), {}), 1) << "no temporary left";

    std::ifstream in(KeyFile(), std::ios::binary);
    const std::string key(std::istreambuf_iterator<char>(in), {});
    struct Case {
        const char* name;
        void (*damage)(const std::filesystem::path&, const std::string&);
    } const cases[] = {
        {"group-readable", [](const std::filesystem::path& f, const std::string&) { chmod(f.c_str(), 0640); }},
        {"world-readable", [](const std::filesystem::path& f, const std::string&) { chmod(f.c_str(), 0604); }},
        {"too long",
         [](const std::filesystem::path& f, const std::string& k) { std::ofstream(f, std::ios::binary) << k << "x"; }},
        {"too short",
         [](const std::filesystem::path& f, const std::string& k) { std::ofstream(f, std::ios::binary) << k.substr(0, 16); }},
        {"symbolic link",
         [](const std::filesystem::path& f, const std::string& k) {
             std::filesystem::path target = f.parent_path() / "elsewhere";
             std::ofstream(target, std::ios::binary) << k;
             chmod(target.c_str(), 0600);
             std::filesystem::remove(f);
             std::filesystem::create_symlink(target, f);
         }},
    };
    for (const auto& c : cases) {
        // Each case damages the key file in a different way, and the refused key must block both
        // unsealing and sealing.
        c.damage(KeyFile(), key);
        DATA_BLOB in = Blob(sealed), out{};
        SetLastError(0);
        EXPECT_FALSE(CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out)) << c.name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(NTE_BAD_KEY)) << c.name;
        // Sealing must fail rather than write a new key over the refused one.
        EXPECT_TRUE(Protect("new").empty()) << c.name << ": a refused key is never replaced";
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(NTE_BAD_KEY)) << c.name;
        // Put the good key back.
        std::filesystem::remove(KeyFile());
        // Also removes the file the symbolic-link case left behind, before the good key is written
        // back with mode 0600.
        std::filesystem::remove(KeyFile().parent_path() / "elsewhere");
        std::ofstream(KeyFile(), std::ios::binary) << key;
        chmod(KeyFile().c_str(), 0600);
        EXPECT_TRUE(Unprotect(sealed).ok) << c.name;
    }
    // Each refusal says in the event log what is wrong and what to do.
    auto records = platform::ReadEventLog();
    // Two records per case: one from the failed unseal and one from the failed seal.
    ASSERT_EQ(records.size(), 2 * std::size(cases));
    EXPECT_EQ(records[0].type, EVENTLOG_ERROR_TYPE);
    // The first record comes from the group-readable case, so it names mode 0640 and the chmod
    // remedy.
    EXPECT_NE(records[0].strings.at(0).find("its mode is 0640"), std::string::npos) << records[0].strings[0];
    EXPECT_NE(records[0].strings[0].find("chmod 600"), std::string::npos);
}

TEST(ProtectData, ConcurrentFirstUsersShareOneKey) {
    constexpr int kProcesses = 6;
    testsupport::TempDir blobs;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        // Separate processes, so the key can only be shared through the key file and not through
        // memory.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::string sealed = Protect("secret " + std::to_string(p));
            std::ofstream(blobs.path() / std::to_string(p), std::ios::binary) << sealed;
            // _exit ends the child without running the parent's test framework or static
            // destructors. Exit status 1 means sealing failed.
            _exit(sealed.empty() ? 1 : 0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int p = 0; p < kProcesses; ++p) {
        std::ifstream in(blobs.path() / std::to_string(p), std::ios::binary);
        // The parent opens every child's blob, and all of them opening shows that every child used
        // the same key.
        Opened opened = Unprotect(std::string(std::istreambuf_iterator<char>(in), {}));
        EXPECT_TRUE(opened.ok) << p;
        EXPECT_EQ(opened.data, "secret " + std::to_string(p));
    }
}

TEST(ProtectData, MissingArgumentsAreRejected) {
    DATA_BLOB out{};
    std::string data = "x";
    DATA_BLOB in = Blob(data);
    // A nonzero size with no data pointer.
    DATA_BLOB no_bytes{4, nullptr};
    EXPECT_FALSE(CryptProtectData(nullptr, nullptr, nullptr, nullptr, nullptr, 0, &out));
    EXPECT_FALSE(CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, 0, nullptr));
    EXPECT_FALSE(CryptProtectData(&no_bytes, nullptr, nullptr, nullptr, nullptr, 0, &out));
    EXPECT_FALSE(CryptUnprotectData(&in, nullptr, &no_bytes, nullptr, nullptr, 0, &out));
    // Only the error from the last call is checked.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}
