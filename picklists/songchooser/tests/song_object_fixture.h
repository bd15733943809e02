/*
 * Registers the song plug-in library by running the regsvr tool as a child process, then creates
 * the pick list object through COM from its version-independent ProgID for each test. SetUp must
 * run in that order: registration first, then COM initialisation, then ProgID-to-CLSID lookup,
 * then CoCreateInstance; TearDown releases the object before CoUninitialize. Connect then points
 * the object at the peer's site and sets credentials before InitParameter. TakeError and Take turn
 * COM error information and returned BSTRs into UTF-16 strings that tests can compare.
 */
#pragma once
// The song plug-in registered with regsvr in the test's own platform root, created by ProgID and
// pointed at a music service peer on loopback; the thread's error information as text.
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "music_service_fixture.h"
#include "objbase.h"
#include "oleauto.h"
#include "picklist/picklist.h"
#include "testsupport/temp_root.h"

// Passed to posix_spawn so regsvr inherits the test process's environment unchanged.
extern char** environ;

namespace songtest {

// Returns regsvr's exit status, or -1 when the spawn fails or the child does not exit normally,
// for example when it is killed by a signal.
inline int Regsvr(const std::string& module) {
    const std::string program = (testsupport::BuildBinDir() / "regsvr").string();
    std::vector<std::string> text = {program, "/s", (testsupport::BuildLibDir() / module).string()};
    std::vector<char*> argv;
    // argv points into the strings held by text, so text has to outlive the posix_spawn call.
    for (auto& arg : text) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct ErrorReport {
    std::u16string source, description;
    GUID guid{};
    bool present = false;
};

// GetErrorInfo hands over the thread's current error object and clears it, so each report is taken
// only once; present stays false when there is no error object.
inline ErrorReport TakeError() {
    ErrorReport report;
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) != S_OK || !info) return report;
    report.present = true;
    BSTR text = nullptr;
    info->GetDescription(&text);
    // A null BSTR becomes an empty string here, and each BSTR is freed right after it is copied so
    // the same variable can be reused for the source.
    report.description = text ? std::u16string(text, SysStringLen(text)) : u"";
    SysFreeString(text);
    info->GetSource(&text);
    report.source = text ? std::u16string(text, SysStringLen(text)) : u"";
    SysFreeString(text);
    info->GetGUID(&report.guid);
    info->Release();
    return report;
}

// Takes ownership of a returned BSTR and frees it; null maps to "<null>" so a test can tell a
// missing result from an empty one.
inline std::u16string Take(BSTR text) {
    std::u16string out = text ? std::u16string(text, SysStringLen(text)) : u"<null>";
    SysFreeString(text);
    return out;
}

class SongObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Regsvr("libsongchooser.so"), 0);
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(kMusicPickListVersionIndependentProgId, &clsid), S_OK);
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_ISonitrakPickList,
                                   reinterpret_cast<void**>(&song_)),
                  S_OK);
    }
    void TearDown() override {
        if (song_) song_->Release();
        CoUninitialize();
    }
    // Site, credentials and InitParameter, as the workstation calls them.
    HRESULT Connect(const char16_t* password = u"demo-password") {
        const std::string text = peer_.Site();
        BSTR site = SysAllocString(std::u16string(text.begin(), text.end()).c_str());
        song_->put_wsSite(site);
        SysFreeString(site);
        BSTR user = SysAllocString(u"reviewer");
        BSTR pass = SysAllocString(password);
        song_->put_wsUserName(user);
        song_->put_wsPassword(pass);
        // The user BSTR is freed only after InitParameter has been given it.
        const HRESULT hr = song_->InitParameter(user, 0);
        SysFreeString(user);
        SysFreeString(pass);
        return hr;
    }

    MusicServiceFixture peer_;
    ISonitrakPickList* song_ = nullptr;
};

}  // namespace songtest
