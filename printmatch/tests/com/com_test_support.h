#pragma once
// What the COM tests of Printmatch share: registering the built module with regsvr in the test's
// own platform root, creating the object by ProgID, fingerprints and the thread's error text.
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "objbase.h"
#include "oleauto.h"
#include "printmatch/printmatch.h"
#include "testsupport/temp_root.h"

extern char** environ;

namespace printmatch_com_test {

using Afp = std::vector<uint8_t>;

// Runs regsvr [args] on the built module; its exit code.
inline int Regsvr(const std::vector<std::string>& args) {
    const std::string program = (testsupport::BuildBinDir() / "regsvr").string();
    std::vector<std::string> text = {program};
    text.insert(text.end(), args.begin(), args.end());
    text.push_back((testsupport::BuildLibDir() / "libprintmatch.so").string());
    std::vector<char*> argv;
    for (auto& arg : text) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline uint64_t RandomTick(std::mt19937& rng, int bits = 8) {
    uint64_t tick = 0;
    while (__builtin_popcountll(tick) < bits) tick |= 1ull << std::uniform_int_distribution<int>(0, 47)(rng);
    return tick;
}

inline void AppendTick(Afp& afp, uint64_t tick) {
    for (int k = 0; k < 6; ++k) afp.push_back(static_cast<uint8_t>(tick >> (8 * k)));
}

inline Afp RandomAfp(std::mt19937& rng, int ticks) {
    Afp afp;
    for (int t = 0; t < ticks; ++t) AppendTick(afp, RandomTick(rng));
    return afp;
}

inline Afp Concat(Afp a, const Afp& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A byte-string BSTR carrying the fingerprint.
inline BSTR BstrOf(const Afp& afp) {
    return SysAllocStringByteLen(reinterpret_cast<const char*>(afp.data()), static_cast<UINT>(afp.size()));
}

// A one-dimensional safe array of bytes holding the fingerprint.
inline SAFEARRAY* ArrayOf(const Afp& afp) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(afp.size()));
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    if (!afp.empty()) std::memcpy(data, afp.data(), afp.size());
    SafeArrayUnaccessData(array);
    return array;
}

// The description of the thread's error info ("" when none is set).
inline std::u16string ErrorText() {
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) != S_OK || !info) return u"";
    BSTR text = nullptr;
    info->GetDescription(&text);
    std::u16string result = text ? std::u16string(text, SysStringLen(text)) : u"";
    SysFreeString(text);
    info->Release();
    return result;
}

// Registers the module in this test's platform root and creates the object by ProgID.
class PrintmatchFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Regsvr({"/s"}), 0);
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(kPrintmatchVersionIndependentProgId, &clsid), S_OK);
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPrintmatch,
                                   reinterpret_cast<void**>(&pm_)),
                  S_OK);
    }
    void TearDown() override {
        if (pm_) pm_->Release();
        CoUninitialize();
    }

    IPrintmatch* pm_ = nullptr;
};

}  // namespace printmatch_com_test
