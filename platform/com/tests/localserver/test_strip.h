#pragma once
// The class the local-server tests serve from a program of their own. ITestStrip is the tests' own
// dual interface: its calls cross through the proxy and stub of the tests' proxy/stub module,
// found through the registry as any interface's. Its script-only members (ITestStripScript,
// reached through IDispatch) let a test look inside the server.
#include "dispatch_table.h"
#include "oaidl.h"

DEFINE_GUID_TEXT(CLSID_TestStrip, "6A1B3F10-2C4D-4E5F-8A9B-0C1D2E3F4A5B");
// The class of ITestStrip's proxy/stub (the interface's id, as proxy/stub modules name theirs).
DEFINE_GUID_TEXT(CLSID_TestStripPS, "6A1B3F11-2C4D-4E5F-8A9B-0C1D2E3F4A5B");

struct ITestStrip : IDispatch {
    STDMETHOD(SetSource)(BSTR recorder, BSTR station) = 0;
    STDMETHOD(Display)(LONGLONG time) = 0;
    STDMETHOD(SetMemorySource)(BSTR sequence) = 0;  // NULL stays NULL, bytes cross exactly
    STDMETHOD(get_NowIsUpperLeft)(VARIANT_BOOL* value) = 0;
    STDMETHOD(put_NowIsUpperLeft)(VARIANT_BOOL value) = 0;
};
PLATFORM_INTERFACE_ID(ITestStrip, "6A1B3F11-2C4D-4E5F-8A9B-0C1D2E3F4A5B");

struct ITestStripScript : ITestStrip {
    STDMETHOD(Echo)(BSTR text, BSTR* copy) = 0;              // the same bytes back, NULL as NULL
    STDMETHOD(EchoLong)(LONGLONG value, LONGLONG* copy) = 0;
    STDMETHOD(LastMemorySource)(BSTR* copy) = 0;             // as SetMemorySource received it
    STDMETHOD(LastDisplay)(LONGLONG* time) = 0;
    STDMETHOD(LiveObjects)(LONG* count) = 0;                 // objects alive in the server
    // Waits in the server, at most limitMs, until `count` objects are alive; the count then.
    STDMETHOD(WaitForLiveObjects)(LONG count, LONG limitMs, LONG* reached) = 0;
    STDMETHOD(Fail)(LONG code) = 0;                          // fails with code and error info
    // Waits in the server, at most limitMs, until `count` Gate calls are inside at once; the most
    // that were inside together while it waited.
    STDMETHOD(Gate)(LONG count, LONG limitMs, LONG* most) = 0;
};

inline constexpr platform::DispatchOptions kTestRetval{.retval = true};
inline constexpr platform::DispatchMember kTestStripMembers[] = {
    platform::DispMethod<&ITestStrip::SetSource>(1, u"SetSource"),
    platform::DispMethod<&ITestStrip::Display>(2, u"Display"),
    platform::DispMethod<&ITestStrip::SetMemorySource>(3, u"SetMemorySource"),
    platform::DispGet<&ITestStrip::get_NowIsUpperLeft>(4, u"NowIsUpperLeft"),
    platform::DispPut<&ITestStrip::put_NowIsUpperLeft>(4, u"NowIsUpperLeft"),
    platform::DispMethod<&ITestStripScript::Echo>(10, u"Echo", kTestRetval),
    platform::DispMethod<&ITestStripScript::EchoLong>(11, u"EchoLong", kTestRetval),
    platform::DispMethod<&ITestStripScript::LastMemorySource>(12, u"LastMemorySource", kTestRetval),
    platform::DispMethod<&ITestStripScript::LastDisplay>(13, u"LastDisplay", kTestRetval),
    platform::DispMethod<&ITestStripScript::LiveObjects>(14, u"LiveObjects", kTestRetval),
    platform::DispMethod<&ITestStripScript::Fail>(15, u"Fail"),
    platform::DispMethod<&ITestStripScript::WaitForLiveObjects>(16, u"WaitForLiveObjects", kTestRetval),
    platform::DispMethod<&ITestStripScript::Gate>(17, u"Gate", kTestRetval),
};

// SetSource with this recorder waits (at most this long) until Display(kAwaitedDisplay) has
// reached the server.
inline constexpr const char16_t* kWaitForDisplay = u"wait-for-display";
inline constexpr LONGLONG kAwaitedDisplay = 42;
inline constexpr int kWaitForDisplayLimitMs = 20000;
