// The second process of the activation tests: creates the test module's object through the
// registry of the platform root it was given, and prints what it saw, one "name=value" per line.
//   sample_client create        create by version-independent ProgID, call, catch the error
//   sample_client unregistered  try to create by class id and by ProgID
#include <cstdio>
#include <cstring>
#include <string>

#include "comdef.h"
#include "comip.h"
#include "objbase.h"
#include "sample_thing.h"
#include "utf.h"

_COM_SMARTPTR_TYPEDEF(ISampleThing, __uuidof(ISampleThing));

namespace {

void PrintHresult(const char* name, HRESULT hr) { std::printf("%s=0x%08X\n", name, static_cast<unsigned>(hr)); }

int Create() {
    ISampleThingPtr thing;
    const HRESULT hr = thing.CreateInstance(kSampleVersionIndependentProgId);
    PrintHresult("create", hr);
    if (FAILED(hr)) return 1;
    LONG sum = 0;
    PrintHresult("add", thing->Add(2, 3, &sum));
    std::printf("sum=%d\n", static_cast<int>(sum));
    try {
        const HRESULT failed = thing->Fail();
        if (FAILED(failed)) _com_issue_errorex(failed, thing, __uuidof(ISampleThing));
        std::printf("error=none\n");
    } catch (const _com_error& e) {
        PrintHresult("error", e.Error());
        std::printf("source=%s\n", static_cast<const char*>(e.Source()));
        std::printf("description=%s\n", static_cast<const char*>(e.Description()));
    }
    return 0;
}

int Unregistered() {
    IUnknown* unknown = nullptr;
    PrintHresult("create", CoCreateInstance(CLSID_SampleThing, nullptr, CLSCTX_ALL, IID_IUnknown,
                                            reinterpret_cast<void**>(&unknown)));
    std::printf("pointer=%s\n", unknown ? "set" : "null");
    if (unknown) unknown->Release();
    CLSID clsid;
    PrintHresult("progid", CLSIDFromProgID(kSampleVersionIndependentProgId, &clsid));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sample_client create|unregistered\n");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    int result = 2;
    if (std::strcmp(argv[1], "create") == 0) result = Create();
    if (std::strcmp(argv[1], "unregistered") == 0) result = Unregistered();
    CoUninitialize();
    return result;
}
