/*
 * Gives the tests script-style access to Clipkeeper. Arguments are packed as VARIANTs and
 * SAFEARRAYs, and calls go through GetIDsOfNames and Invoke. Helpers register the modules, convert
 * times, and read files, peer audio, peer logs and shell output.
 */
#include "clipkeeper_fixture.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "media/clipkeeper.h"
#include "recorder_peer/recording.h"
#include "utf.h"
#include "wintime.h"

namespace clipkeepertest {

namespace {

// Builds a one-dimensional, zero-based SAFEARRAY of count elements of size bytes each. An empty
// input copies nothing, and the returned VARIANT holds the array.
CComVariant Array(VARTYPE vt, const void* data, size_t count, size_t size) {
    SAFEARRAYBOUND bound{static_cast<ULONG>(count), 0};
    SAFEARRAY* array = SafeArrayCreate(vt, 1, &bound);
    void* at = nullptr;
    SafeArrayAccessData(array, &at);
    if (count) std::memcpy(at, data, count * size);
    SafeArrayUnaccessData(array);
    CComVariant v;
    v.vt = static_cast<VARTYPE>(VT_ARRAY | vt);
    v.parray = array;
    return v;
}

}  // namespace

// Built from an explicit length, so the text is copied by its size rather than up to a NUL.
Arg Arg::Text(const std::u16string& s) { return {CComVariant(CComBSTR(static_cast<int>(s.size()), s.data()))}; }
Arg Arg::Long(LONG v) { return {CComVariant(v)}; }
Arg Arg::Date(DATE d) {
    CComVariant v;
    // The type is set by hand so the value travels as VT_DATE rather than as a plain double.
    v.vt = VT_DATE;
    v.date = d;
    return {v};
}
Arg Arg::Bytes(const std::string& bytes, VARTYPE vt) { return {Array(vt, bytes.data(), bytes.size(), 1)}; }
Arg Arg::Dates(const std::vector<DATE>& dates) { return {Array(VT_DATE, dates.data(), dates.size(), sizeof(DATE))}; }
Arg Arg::Longs(const std::vector<LONG>& values) { return {Array(VT_I4, values.data(), values.size(), sizeof(LONG))}; }

bool RegisterModule(const char* name, bool reg) {
    void* module = dlopen((testsupport::BuildLibDir() / name).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return false;
    auto entry = reinterpret_cast<HRESULT (*)()>(dlsym(module, reg ? "DllRegisterServer" : "DllUnregisterServer"));
    // Only an exact S_OK counts; a missing entry point or any other code, S_FALSE included, gives
    // false.
    return entry && entry() == S_OK;
}

void ClipkeeperTest::SetUp() {
    StreamtapTest::SetUp();
    for (const char* name : {"libnfwavdest.so", "libnfstillrenderer.so", "libclipkeeper.so"})
        ASSERT_TRUE(RegisterModule(name)) << name;
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(u"Northfold.SonitrakClipkeeper", &clsid), S_OK);
    ASSERT_EQ(saver_.CoCreateInstance(clsid), S_OK);
}

void ClipkeeperTest::TearDown() {
    saver_.Release();
    StreamtapTest::TearDown();
}

CallResult ClipkeeperTest::Call(const char16_t* name, const std::vector<Arg>& args) {
    CallResult result;
    DISPID id = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    result.hr = saver_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(result.hr)) return result;
    std::vector<VARIANT> reversed;
    // IDispatch takes positional arguments last-first, so the vector is reversed before Invoke.
    for (auto it = args.rbegin(); it != args.rend(); ++it) reversed.push_back(it->value);
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    EXCEPINFO info{};
    UINT argError = 0;
    result.hr = saver_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, &info, &argError);
    // The member's own code and text arrive only through EXCEPINFO, when Invoke reports an
    // exception; its strings are freed here.
    if (result.hr == DISP_E_EXCEPTION) {
        result.scode = info.scode;
        if (info.bstrDescription) result.description = platform::Utf16ToUtf8(info.bstrDescription);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrHelpFile);
    }
    return result;
}

DATE ClipkeeperTest::DateOf(LONGLONG fileTime) {
    // Splits the 64-bit value into low and high halves; for example, 0x100000002 gives low 2 and
    // high 1.
    FILETIME ft{static_cast<DWORD>(fileTime), static_cast<DWORD>(static_cast<ULONGLONG>(fileTime) >> 32)};
    SYSTEMTIME st{};
    FileTimeToSystemTime(&ft, &st);
    DATE d = 0;
    SystemTimeToVariantTime(&st, &d);
    return d;
}

std::u16string ClipkeeperTest::Path(const std::string& name) const {
    return platform::Utf8ToUtf16((dir_.path() / name).string());
}

std::string ClipkeeperTest::Read(const std::string& name) const {
    std::ifstream in(dir_.path() / name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

std::string ClipkeeperTest::PeerAudio(LONGLONG time, int seconds) const {
    const LONGLONG frame = recorder::FrameAt(streamtaptest::kStart, time);
    // Each frame takes 33 bytes of audio_, so the offset is the frame index times 33, and the
    // length covers the given seconds.
    return audio_.substr(static_cast<size_t>(frame * 33),
                         static_cast<size_t>(SegmentBytes(seconds * streamtaptest::kSecond)));
}

size_t ClipkeeperTest::Connections(int port) const {
    // Counted as a set, so the many log lines of one connection count once.
    std::set<long> seen;
    for (const auto& line : peer_->Log())
        if (line.port == port) seen.insert(line.connection);
    return seen.size();
}

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    // Trailing newlines and carriage returns have been stripped; if popen fails, the result is
    // empty.
    return out;
}

}  // namespace clipkeepertest
