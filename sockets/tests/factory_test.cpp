// The module's registration and the factory: ProgIDs, class keys, creation by ProgID, WinSock
// start-up failures, null out-pointers and the reserved UDP socket.
#include <gtest/gtest.h>

#include "objbase.h"
#include "platform_net.h"
#include "sockettest/com_helpers.h"
#include "utf.h"
#include "wineventlog.h"
#include "winreg.h"

namespace sockettest {
namespace {

// StringFromGUID2 writes the braced GUID form, 38 characters plus a terminator, hence 39. The
// result is the class's key path under HKEY_CLASSES_ROOT.
std::u16string ClassKey(REFCLSID clsid) {
    OLECHAR text[39];
    StringFromGUID2(clsid, text, 39);
    return std::u16string(u"CLSID\\") + text;
}

// One expected row per registered class: its CLSID, its versioned ProgID, its version-independent
// ProgID (whose CurVer must name the versioned one), and the default value of the class key.
struct ClassRegistration {
    CLSID clsid;
    const char16_t* progId;
    const char16_t* versionIndependent;
    const char16_t* name;
};

TEST(SocketsModule, RegistersEveryClassAndCreatesTheFactoryByEitherProgId) {
    // The variable is set before RegisterModule, in the same way as in the next test.
    setenv("SONITRAK_NO_SYSLOG", "1", 1);
    ASSERT_TRUE(RegisterModule());
    const ClassRegistration classes[] = {
        {CLSID_SocketFactory, u"Orvix.SocketFactory.1", u"Orvix.SocketFactory", u"SocketFactory Class"},
        {CLSID_RWSocket, u"Orvix.RWSocket.1", u"Orvix.RWSocket", u"RWSocket Class"},
        {CLSID_ServerSocket, u"Orvix.ServerSocket.1", u"Orvix.ServerSocket", u"ServerSocket Class"},
        {CLSID_UDPSocket, u"Orvix.UDPSocket.1", u"Orvix.UDPSocket", u"UDPSocket Class"},
    };
    // For each of the four classes, the test checks the class name, the "Both" threading model,
    // the shared type library, the CurVer link, and that the version-independent ProgID resolves
    // back to the same CLSID.
    for (const auto& c : classes) {
        const std::u16string key = ClassKey(c.clsid);
        EXPECT_EQ(platform::RegistryReadString(HKEY_CLASSES_ROOT, key, u""), std::u16string(c.name));
        EXPECT_EQ(platform::RegistryReadString(HKEY_CLASSES_ROOT, key + u"\\InprocServer32", u"ThreadingModel"),
                  std::u16string(u"Both"));
        EXPECT_EQ(platform::RegistryReadString(HKEY_CLASSES_ROOT, key + u"\\TypeLib", u""),
                  std::u16string(u"{6A405C31-6786-11D2-B4B0-32E5F0000000}"));
        EXPECT_EQ(platform::RegistryReadString(HKEY_CLASSES_ROOT, std::u16string(c.versionIndependent) + u"\\CurVer", u""),
                  std::u16string(c.progId));
        CLSID found{};
        EXPECT_EQ(CLSIDFromProgID(c.versionIndependent, &found), S_OK);
        EXPECT_EQ(found, c.clsid);
    }
    EXPECT_EQ(platform::RegistryReadString(HKEY_CLASSES_ROOT, u"TypeLib\\{6A405C31-6786-11D2-B4B0-32E5F0000000}\\1.0", u""),
              std::u16string(u"Sockets 1.0 Type Library"));

    // The factory must be creatable by either ProgID. It reports error info only for
    // ISocketFactory (S_OK) and not for IRWSocket (S_FALSE), and it exposes IMarshal.
    for (const char16_t* progId : {kSocketFactoryProgId, kSocketFactoryVersionIndependentProgId}) {
        CComPtr<ISocketFactory> factory;
        ASSERT_EQ(factory.CoCreateInstance(progId), S_OK);
        CComQIPtr<ISupportErrorInfo> support(factory.p);
        ASSERT_TRUE(support);
        EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ISocketFactory), S_OK);
        EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IRWSocket), S_FALSE);
        CComQIPtr<IMarshal> marshal(factory.p);
        EXPECT_TRUE(marshal);
    }
}

TEST(SocketsModule, FactoryFailsWhenWinSockDoesNotStartAndCleansUpOnce) {
    setenv("SONITRAK_NO_SYSLOG", "1", 1);
    ASSERT_TRUE(RegisterModule());
    // The start-up count is taken as a baseline, so every later check is relative to whatever
    // other tests left behind.
    const int before = platform::WinSockStartupCount();

    // A forced start-up failure code comes back as HRESULT_FROM_WIN32 of that code. It leaves the
    // out pointer null and sets both error info and an event record carrying the code.
    platform::SetWSAStartupFailureForTesting(10091);
    CComPtr<ISocketFactory> factory;
    EXPECT_EQ(factory.CoCreateInstance(kSocketFactoryProgId), HRESULT_FROM_WIN32(10091));
    EXPECT_EQ(factory, nullptr);
    EXPECT_EQ(TakeErrorInfo().description, "WinSock Initialization Failed");
    EXPECT_TRUE(HasRecord(EVENTLOG_ERROR_TYPE, "CSocketFactory::FinalConstruct - WinSock Initialization Failed (10091)"));
    platform::SetWSAStartupFailureForTesting(0);

    // Here start-up succeeds but reports version 1.1, so creation fails. The count returning to
    // the baseline shows that the successful start-up was undone.
    platform::SetWinSockVersionForTesting(MAKEWORD(1, 1));
    EXPECT_EQ(factory.CoCreateInstance(kSocketFactoryProgId), static_cast<HRESULT>(0x8007276C));
    EXPECT_EQ(TakeErrorInfo().description, "Need WinSock 2.2");
    EXPECT_TRUE(HasRecord(EVENTLOG_ERROR_TYPE, "CSocketFactory::FinalConstruct - Need WinSock 2.2"));
    EXPECT_EQ(platform::WinSockStartupCount(), before);  // the start-up that did succeed was undone
    platform::SetWinSockVersionForTesting(0);

    // This creation works only after both forced settings were reset with 0. It raises the count
    // by one, and releasing the last reference brings the count back exactly once.
    ASSERT_EQ(factory.CoCreateInstance(kSocketFactoryProgId), S_OK);
    EXPECT_EQ(platform::WinSockStartupCount(), before + 1);
    factory.Release();
    EXPECT_EQ(platform::WinSockStartupCount(), before);
}

using SocketFactory = SocketsTest;

TEST_F(SocketFactory, NullOutPointersAreRefusedWithARecord) {
    CComBSTR host(u"127.0.0.1");
    EXPECT_EQ(factory_->CreateClientSocket(host, 4011, nullptr), E_POINTER);
    // The error text names the WithTimeout method even though the plain method was called, so the
    // plain call runs through that path. The event record adds host:port, which the error info
    // leaves out.
    EXPECT_EQ(TakeErrorInfo().description, "CSocketFactory::CreateClientSocketWithTimeout: NULL socket reference!");
    EXPECT_TRUE(HasRecord(EVENTLOG_ERROR_TYPE, "CSocketFactory::CreateClientSocketWithTimeout 127.0.0.1:4011 : NULL socket reference!"))
        << RecordTexts();
    CComBSTR group(u"239.1.1.1");
    // E_POINTER rather than E_NOTIMPL shows that the null check runs before UDP creation is
    // refused. The record lists every parameter, including values the plain call never passed and
    // an empty write address for the null BSTR.
    EXPECT_EQ(factory_->CreateUDPSocket(5000, 3, group, nullptr, 5001, 4, nullptr), E_POINTER);
    EXPECT_EQ(TakeErrorInfo().description, "CSocketFactory::CreateUDPSocketWithTimeout: NULL socket reference!");
    EXPECT_TRUE(HasRecord(EVENTLOG_ERROR_TYPE,
                          "CSocketFactory::CreateUDPSocketWithTimeout read port 5000, interface 3, multicast group "
                          "239.1.1.1, read timeout -1, write address , write port 5001, write TTL 4, total buffer "
                          "size 4194304, buffer parallelism 16: NULL socket reference!"))
        << RecordTexts();
}

TEST_F(SocketFactory, UdpSocketsAreNotImplemented) {
    CComBSTR address(u"127.0.0.1");
    // The out pointer is preset to a non-null value so the test can see that a failed creation
    // clears it to null.
    IUDPSocket* udp = reinterpret_cast<IUDPSocket*>(0x1);
    EXPECT_EQ(factory_->CreateUDPSocket(5000, 0, nullptr, address, 5001, 1, &udp), E_NOTIMPL);
    EXPECT_EQ(udp, nullptr);
    udp = reinterpret_cast<IUDPSocket*>(0x1);
    EXPECT_EQ(factory_->CreateUDPSocketWithTimeoutAndBuffers(5000, 0, nullptr, 100, address, 5001, 1, 1024, 2, &udp),
              E_NOTIMPL);
    EXPECT_EQ(udp, nullptr);

    // Created directly, the object answers from its defaults.
    CComPtr<IUDPSocket> direct;
    // Creating the class directly succeeds, although the factory refuses UDP sockets.
    ASSERT_EQ(direct.CoCreateInstance(CLSID_UDPSocket), S_OK);
    LONG value = 0;
    EXPECT_EQ(direct->GetReadPort(&value), S_OK);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(direct->GetWritePort(&value), S_OK);
    EXPECT_EQ(value, -1);
    CComBSTR writeAddress;
    EXPECT_EQ(direct->GetWriteAddress(&writeAddress), S_OK);
    EXPECT_EQ(writeAddress.m_str, nullptr);
    VARIANT_BOOL closed = VARIANT_FALSE;
    EXPECT_EQ(direct->IsClosed(&closed), S_OK);
    EXPECT_EQ(closed, VARIANT_TRUE);
    BYTE buffer[4];
    LONG received = 0;
    EXPECT_EQ(direct->Read(buffer, 4, nullptr, &received), E_NOTIMPL);
    EXPECT_EQ(direct->Write(buffer, 4), E_NOTIMPL);
    EXPECT_EQ(direct->Close(), E_NOTIMPL);
    EXPECT_EQ(direct->Flush(), E_NOTIMPL);
    // As with the read socket, a negative read timeout is stored as -1, while a positive write
    // timeout is kept as given.
    EXPECT_EQ(direct->put_ReadTimeout(-7), S_OK);
    EXPECT_EQ(direct->get_ReadTimeout(&value), S_OK);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(direct->put_WriteTimeout(250), S_OK);
    EXPECT_EQ(direct->get_WriteTimeout(&value), S_OK);
    EXPECT_EQ(value, 250);
    ULONG available = 7;
    // Before any socket exists, the query fails, sets the out value to 0 (it was 7), and sets
    // error info whose source is the versioned ProgID and whose guid is IID_IUDPSocket.
    EXPECT_EQ(direct->GetReadBytesAvailable(&available), static_cast<HRESULT>(0x80072736));
    EXPECT_EQ(available, 0u);
    const ErrorInfo info = TakeErrorInfo();
    EXPECT_EQ(info.description, "ioctrlsocket Bad socket");
    EXPECT_EQ(info.source, "Orvix.UDPSocket.1");
    EXPECT_EQ(info.guid, IID_IUDPSocket);
}

}  // namespace
}  // namespace sockettest
