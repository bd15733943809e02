// Script callers: the factory and its sockets through IDispatch, by name and by DISPID, with
// byte arrays for the data and the error text in EXCEPINFO.
#include <gtest/gtest.h>

#include <vector>

#include "sockets/sockets_dispatch.h"
#include "sockettest/com_helpers.h"
#include "sockettest/peers.h"
#include "utf.h"

namespace sockettest {
namespace {

// Holds what one Invoke gave back. hr starts as E_FAIL until Invoke returns. scode and description
// are copied out of EXCEPINFO, which is zeroed before the call, so scode stays S_OK unless the
// member filled it.
struct CallResult {
    HRESULT hr = E_FAIL;
    CComVariant value;
    HRESULT scode = S_OK;
    std::string description;
};

// Looks up one member name with locale 0. A failed lookup records a test failure that names the
// member, and then returns DISPID_UNKNOWN.
DISPID IdOf(IDispatch* object, const char16_t* name) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << platform::Utf16ToUtf8(name);
    return id;
}

// Calls a member by name with the arguments in their declared order.
CallResult Call(IDispatch* object, const char16_t* name, std::vector<CComVariant> args, WORD flags = DISPATCH_METHOD) {
    CallResult result;
    // IDispatch takes positional arguments last-first, so {host, port} becomes rgvarg {port,
    // host}. The caller lists arguments in the member's declared order and never reverses them
    // itself.
    std::vector<VARIANTARG> reversed(args.rbegin(), args.rend());
    DISPID putId = DISPID_PROPERTYPUT;
    // A property put must mark its single value as DISPID_PROPERTYPUT in the named-argument list.
    // Methods and gets pass no named arguments.
    DISPPARAMS params{reversed.data(), flags == DISPATCH_PROPERTYPUT ? &putId : nullptr,
                      static_cast<UINT>(reversed.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
    EXCEPINFO info{};
    UINT argError = 0;
    // The DISPID is looked up on every call, so each call goes by name and a misspelt name fails
    // in IdOf first.
    result.hr = object->Invoke(IdOf(object, name), IID_NULL, 0, flags, &params, &result.value, &info, &argError);
    result.scode = info.scode;
    // Invoke leaves the three EXCEPINFO strings for the caller to free. Only the description is
    // kept. SysFreeString on a null BSTR does nothing.
    if (info.bstrDescription) result.description = platform::Utf16ToUtf8(info.bstrDescription);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
    return result;
}

// Builds a zero-based one-dimensional SAFEARRAY of bytes and fills it through pvData. The
// CComVariant takes ownership and destroys the array with itself. An empty vector gives a
// zero-length array.
CComVariant Bytes(const std::vector<BYTE>& bytes) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), static_cast<BYTE*>(array->pvData));
    CComVariant value;
    value.vt = VT_ARRAY | VT_UI1;
    value.parray = array;
    return value;
}

using ScriptCallers = SocketsTest;

TEST_F(ScriptCallers, ConnectWriteAndReadByName) {
    CComQIPtr<IDispatch> factory(factory_.p);
    ASSERT_TRUE(factory);
    LoopbackServer echo(Echo);

    CallResult created = Call(factory, u"CreateClientSocketWithTimeouts",
                              {CComVariant(u"127.0.0.1"), CComVariant(LONG(echo.port())), CComVariant(LONG(5000)),
                               CComVariant(LONG(5000))});
    ASSERT_EQ(created.hr, S_OK) << created.description;
    // The new socket comes back as an IDispatch inside created.value, which owns it and stays
    // alive until the end of the test.
    ASSERT_EQ(created.value.vt, VT_DISPATCH);
    IDispatch* socket = created.value.pdispVal;

    // The DISPIDs are pinned to fixed values. The all-lowercase name resolving shows that lookup
    // ignores case.
    EXPECT_EQ(IdOf(socket, u"ReadTimeout"), 0x60010008);
    EXPECT_EQ(IdOf(socket, u"getreadbytesavailable"), 0x6001000D);
    // A negative read timeout is stored as -1: putting -5 reads back as -1.
    EXPECT_EQ(Call(socket, u"ReadTimeout", {CComVariant(LONG(-5))}, DISPATCH_PROPERTYPUT).hr, S_OK);
    CallResult timeout = Call(socket, u"ReadTimeout", {}, DISPATCH_PROPERTYGET);
    EXPECT_EQ(timeout.value, CComVariant(LONG(-1)));

    // Write takes a byte array and a count. Read takes a count and returns a VT_UI1 array, and the
    // echo server sends the four bytes back.
    EXPECT_EQ(Call(socket, u"Write", {Bytes({1, 2, 3, 4}), CComVariant(LONG(4))}).hr, S_OK);
    CallResult read = Call(socket, u"Read", {CComVariant(LONG(4))});
    ASSERT_EQ(read.hr, S_OK) << read.description;
    ASSERT_EQ(read.value.vt, VT_ARRAY | VT_UI1);
    const BYTE* got = static_cast<const BYTE*>(read.value.parray->pvData);
    EXPECT_EQ(std::vector<BYTE>(got, got + 4), (std::vector<BYTE>{1, 2, 3, 4}));

    // A size beyond the array is refused before anything is sent.
    CallResult tooShort = Call(socket, u"Write", {Bytes({1}), CComVariant(LONG(2))});
    // The count 2 is larger than the one-byte array. The call fails as DISP_E_EXCEPTION with
    // E_INVALIDARG in scode.
    EXPECT_EQ(tooShort.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(tooShort.scode, E_INVALIDARG);

    EXPECT_EQ(Call(socket, u"Close", {}).hr, S_OK);
    CallResult closed = Call(socket, u"IsClosed", {});
    EXPECT_EQ(closed.value, CComVariant(true));
}

TEST_F(ScriptCallers, FailuresArriveInExcepInfo) {
    CComQIPtr<IDispatch> factory(factory_.p);
    const RefusingPort nobodyListens;
    const int port = nobodyListens.port();
    CallResult refused = Call(factory, u"CreateClientSocket", {CComVariant(u"127.0.0.1"), CComVariant(LONG(port))});
    // A connect failure reaches a script as DISP_E_EXCEPTION. The code goes in scode, and the text
    // "Connect to host:port failed, error N" goes in the description.
    EXPECT_EQ(refused.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(refused.scode, HRESULT_FROM_WIN32(10061));
    EXPECT_EQ(refused.description, "Connect to 127.0.0.1:" + std::to_string(port) + " failed, error 10061");

    CallResult udp = Call(factory, u"CreateUDPSocket",
                          {CComVariant(LONG(5000)), CComVariant(LONG(0)), CComVariant(u""), CComVariant(u"127.0.0.1"),
                           CComVariant(LONG(5001)), CComVariant(LONG(1))});
    // UDP creation fails through EXCEPINFO as E_NOTIMPL, after the six arguments have been
    // marshalled.
    EXPECT_EQ(udp.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(udp.scode, E_NOTIMPL);
}

TEST_F(ScriptCallers, ServerSocketAcceptsForAScript) {
    CComQIPtr<IDispatch> factory(factory_.p);
    CallResult server;
    int port = 0;
    // A port reported free can be taken before the server binds it. Up to five ports are tried,
    // and the loop stops at the first S_OK.
    for (int attempt = 0; attempt < 5; ++attempt) {
        port = FreePort();
        server = Call(factory, u"CreateServerSocketWithBacklogLimit", {CComVariant(LONG(port)), CComVariant(LONG(1))});
        if (server.hr == S_OK) break;
    }
    ASSERT_EQ(server.hr, S_OK) << server.description;
    // The client connects before Accept is called, so Accept has a pending connection to return.
    const int client = ConnectLoopback(port);
    ASSERT_GE(client, 0);
    CallResult accepted = Call(server.value.pdispVal, u"Accept", {});
    ASSERT_EQ(accepted.hr, S_OK) << accepted.description;
    ASSERT_EQ(accepted.value.vt, VT_DISPATCH);
    CallResult address = Call(accepted.value.pdispVal, u"GetInetAddress", {});
    ASSERT_EQ(address.value.vt, VT_BSTR);
    EXPECT_EQ(platform::Utf16ToUtf8(address.value.bstrVal).rfind("127.0.0.1:", 0), 0u);
    EXPECT_EQ(Call(server.value.pdispVal, u"Close", {}).hr, S_OK);
}

}  // namespace
}  // namespace sockettest
