#pragma once
// The class the local-server tests serve from a program of their own: IFramestrip, so its calls
// cross through the real proxies and stubs, with script-only members that let a test look
// inside the server.
#include "media/framestrip.h"

DEFINE_GUID_TEXT(CLSID_TestStrip, "6A1B3F10-2C4D-4E5F-8A9B-0C1D2E3F4A5B");

struct ITestStrip : IFramestrip {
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
    platform::DispMethod<&IFramestrip::SetSource>(1, u"SetSource"),
    platform::DispMethod<&IFramestrip::Display>(2, u"Display"),
    platform::DispMethod<&IFramestrip::SetMemorySource>(3, u"SetMemorySource"),
    platform::DispGet<&IFramestrip::get_NowIsUpperLeft>(4, u"NowIsUpperLeft"),
    platform::DispPut<&IFramestrip::put_NowIsUpperLeft>(4, u"NowIsUpperLeft"),
    platform::DispMethod<&ITestStrip::Echo>(10, u"Echo", kTestRetval),
    platform::DispMethod<&ITestStrip::EchoLong>(11, u"EchoLong", kTestRetval),
    platform::DispMethod<&ITestStrip::LastMemorySource>(12, u"LastMemorySource", kTestRetval),
    platform::DispMethod<&ITestStrip::LastDisplay>(13, u"LastDisplay", kTestRetval),
    platform::DispMethod<&ITestStrip::LiveObjects>(14, u"LiveObjects", kTestRetval),
    platform::DispMethod<&ITestStrip::Fail>(15, u"Fail"),
    platform::DispMethod<&ITestStrip::WaitForLiveObjects>(16, u"WaitForLiveObjects", kTestRetval),
    platform::DispMethod<&ITestStrip::Gate>(17, u"Gate", kTestRetval),
};

// SetSource with this recorder waits (at most this long) until Display(kAwaitedDisplay) has
// reached the server.
inline constexpr const char16_t* kWaitForDisplay = u"wait-for-display";
inline constexpr LONGLONG kAwaitedDisplay = 42;
inline constexpr int kWaitForDisplayLimitMs = 20000;
