/*
 * Tests FileVersionInfo on the running program, on the platform module found by its loaded
 * address, and on files without version data, where GetString returns false and leaves its text
 * unchanged. A path that is too long is cut short to fit. IsVersionInRange compares dotted
 * versions number by number, with both ends included.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <fstream>
#include <string>

#include "nfutil/version_strings.h"
#include "testsupport/temp_root.h"
#include "utf.h"
#include "winver.h"

using nfutil::FileVersionInfo;
using nfutil::IsVersionInRange;

namespace {

std::u16string Wide(const std::string& text) { return platform::Utf8ToUtf16(text); }

// dladdr on GetFileVersionInfoSizeW gives the path of the shared object that defines it.
std::u16string PlatformBasePath() {
    Dl_info info{};
    EXPECT_NE(dladdr(reinterpret_cast<void*>(&GetFileVersionInfoSizeW), &info), 0);
    return Wide(info.dli_fname);
}

TEST(FileVersionInfo, ReadsTheRunningProgramsOwnVersion) {
    FileVersionInfo own;
    std::u16string version, description, special = u"untouched";
    EXPECT_TRUE(own.GetString(nfutil::FileVersion, version));
    // The running test program's own resource holds version 1.0.0.1.
    EXPECT_EQ(version, u"1.0.0.1");
    EXPECT_TRUE(own.GetString(nfutil::FileDescription, description));
    EXPECT_EQ(description, u"nfutil test program");
    // A name the resource lacks answers true and leaves the text alone.
    EXPECT_TRUE(own.GetString(nfutil::SpecialBuild, special));
    EXPECT_EQ(special, u"untouched");
}

TEST(FileVersionInfo, ReadsAModuleByPath) {
    FileVersionInfo module(PlatformBasePath().c_str());
    std::u16string product, company;
    EXPECT_TRUE(module.GetString(nfutil::ProductName, product));
    EXPECT_EQ(product, u"Sonitrak");
    EXPECT_TRUE(module.GetString(nfutil::CompanyName, company));
    EXPECT_FALSE(company.empty());
}

TEST(FileVersionInfo, FileWithoutVersionInformationAnswersFalse) {
    testsupport::TempDir dir;
    const auto plain = dir.path() / "plain.txt";
    std::ofstream(plain) << "no version here";
    const std::u16string missing = Wide((dir.path() / "missing.so").string());
    // A plain text file and a path that does not exist must both answer false.
    for (const std::u16string& path : {Wide(plain.string()), missing}) {
        FileVersionInfo info(path.c_str());
        std::u16string text = u"untouched";
        EXPECT_FALSE(info.GetString(nfutil::FileVersion, text));
        EXPECT_EQ(text, u"untouched");
    }
}

TEST(FileVersionInfo, OverlongPathIsCutNotOverrun) {
    const std::u16string longPath(400, u'a');
    FileVersionInfo info(longPath.c_str());
    // A 400-character path is kept as its first 259 characters.
    EXPECT_EQ(std::u16string(info.Path()).size(), 259u);
}

TEST(IsVersionInRange, ComparesNumbersPartByPart) {
    struct Case {
        const char16_t* version;
        const char16_t* minimum;
        const char16_t* maximum;
        bool inRange;
    };
    const Case cases[] = {
        {u"4.2.0.15", u"4.2.0.15", u"4.3.0.0", true},
        {u"4.10.0.0", u"4.0.0.0", u"4.9.9.9", false},  // numbers, not text
        {u"4,2 0.15", u"4.2.0.15", u"4.2.0.15", true},  // comma and blank separate too
        {u"  4..2", u"4.2.0.0", u"4.2.0.0", true},      // leading and repeated separators
        {u"4.2", u"4.2.0.1", u"5", false},               // missing parts are 0
        {u"4.3.0.0", u"4.2.0.15", u"4.3.0.0", true},
        {u"4.3.0.1", u"4.2.0.15", u"4.3.0.0", false},
        {u"4.2.0.14", u"4.2.0.15", u"4.3.0.0", false},
        {u"x.y", u"0", u"0", true},                      // no digits give 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsVersionInRange(c.version, c.minimum, c.maximum), c.inRange)
            << platform::Utf16ToUtf8(c.version);
}

}  // namespace
