/*
 * Builds, at compile time, the dispatch tables that let script callers reach the four Sockets
 * interfaces by name and id. Each Script interface derives from its socket interface and adds only
 * the script forms, so one object pointer serves both the plain members and the forms, and the
 * tables name members of either through member pointers. Within each table a row's id is
 * kFirstMemberId plus an offset; a property's get and put rows share one offset and the offset
 * after it stays unused. The kRetval option goes on each row that hands a value back, and is left
 * off Write, Close, Flush, the setters and the property rows.
 */
#pragma once
// The Sockets "type library" for script callers: each interface's dispatch table with the
// memory ids of SOCKETSLib, and the script forms that stand in for members a VARIANT cannot
// carry. A byte pointer becomes a one-dimensional byte safe array (Read answers one in a VARIANT;
// Write takes one whose length covers the size given), and an interface pointer of the library's
// own types comes back as the object's IDispatch. Each script form answers to the name and id of
// the member it stands for and forwards to it, so results, error info and records are the same.
#include "dispatch_table.h"
#include "sockets/sockets.h"

// Its two forms stand in for Read and Write; every other row of the read-write table is bound to
// IRWSocket's own members.
struct IRWSocketScript : IRWSocket {
    // The byte count asked for comes first and the VARIANT comes last, as the out parameter of the
    // row that carries kRetval.
    STDMETHOD(ReadForScript)(LONG aBufferSize, VARIANT* aBytes) = 0;
    // The array comes first and the size second, the reverse of ReadForScript's order.
    STDMETHOD(WriteForScript)(SAFEARRAY* aBytes, LONG aBufferSize) = 0;
};

// Only Accept has a script form here; Close and IsClosed are bound to IServerSocket as they are.
struct IServerSocketScript : IServerSocket {
    STDMETHOD(AcceptForScript)(IDispatch** aSocket) = 0;
};

struct IUDPSocketScript : IUDPSocket {
    // The sender's address comes out as a BSTR ahead of the bytes, which stay the last parameter.
    STDMETHOD(ReadForScript)(LONG aBufferSize, BSTR* aSender, VARIANT* aBytes) = 0;
    STDMETHOD(WriteForScript)(SAFEARRAY* aBytes, LONG aBufferSize) = 0;
};

// Eleven creation forms, one for each row of kSocketFactoryMembers, each ending in the IDispatch**
// for the new socket. The UDP forms take the read side's port, interface and multicast group
// first, then the write side's address, port and TTL; the read timeout sits between the two groups
// and the buffer total and parallelism come at the end.
struct ISocketFactoryScript : ISocketFactory {
    STDMETHOD(CreateServerSocketForScript)(LONG aPort, IDispatch** aSocket) = 0;
    STDMETHOD(CreateServerSocketWithTimeoutForScript)(LONG aPort, LONG aWriteTimeOut, IDispatch** aSocket) = 0;
    STDMETHOD(CreateServerSocketWithBacklogLimitForScript)(LONG aPort, LONG aLimit, IDispatch** aSocket) = 0;
    STDMETHOD(CreateClientSocketForScript)(BSTR aAddress, LONG aPort, IDispatch** aSocket) = 0;
    STDMETHOD(CreateClientSocketWithTimeoutForScript)(BSTR aAddress, LONG aPort, LONG aWriteTimeOut,
                                                      IDispatch** aSocket) = 0;
    STDMETHOD(CreateClientSocketWithTimeoutsForScript)(BSTR aAddress, LONG aPort, LONG aReadTimeout,
                                                       LONG aWriteTimeOut, IDispatch** aSocket) = 0;
    STDMETHOD(CreateServerSocketWithBacklogLimitAndTimeoutsForScript)(LONG aPort, LONG aLimit, LONG aReadTimeout,
                                                                      LONG aWriteTimeOut, IDispatch** aSocket) = 0;
    STDMETHOD(CreateUDPSocketForScript)(LONG aReadPort, LONG aLocalInterface, BSTR aReadMulticastGroup,
                                        BSTR aWriteAddress, LONG aWritePort, LONG writeTTL, IDispatch** aSocket) = 0;
    STDMETHOD(CreateUDPSocketWithTimeoutForScript)(LONG aReadPort, LONG aLocalInterface, BSTR aReadMulticastGroup,
                                                   LONG aReadTimeout, BSTR aWriteAddress, LONG aWritePort,
                                                   LONG writeTTL, IDispatch** aSocket) = 0;
    STDMETHOD(CreateUDPSocketWithBuffersForScript)(LONG aReadPort, LONG aLocalInterface, BSTR aReadMulticastGroup,
                                                   BSTR aWriteAddress, LONG aWritePort, LONG writeTTL,
                                                   LONG totalBufferSize, LONG bufferParallelism,
                                                   IDispatch** aSocket) = 0;
    STDMETHOD(CreateUDPSocketWithTimeoutAndBuffersForScript)(LONG aReadPort, LONG aLocalInterface,
                                                             BSTR aReadMulticastGroup, LONG aReadTimeout,
                                                             BSTR aWriteAddress, LONG aWritePort, LONG writeTTL,
                                                             LONG totalBufferSize, LONG bufferParallelism,
                                                             IDispatch** aSocket) = 0;
};

namespace sockets_dispatch {

// Every interface numbers its members from this id, a property's get and put taking one id.
inline constexpr DISPID kFirstMemberId = 0x60010000;
// Set on each row whose member hands a value back through its last parameter, such as Read's
// VARIANT or each factory form's IDispatch**.
inline constexpr platform::DispatchOptions kRetval{.retval = true};

// Offsets 0 to 7 are methods; ReadTimeout's get and put share 8, leaving 9 unused, and
// WriteTimeout's share 0xA, leaving 0xB unused; the last two methods follow at 0xC and 0xD.
inline constexpr platform::DispatchMember kRWSocketMembers[] = {
    platform::DispMethod<&IRWSocket::GetInetAddress>(kFirstMemberId + 0, u"GetInetAddress", kRetval),
    platform::DispMethod<&IRWSocketScript::ReadForScript>(kFirstMemberId + 1, u"Read", kRetval),
    platform::DispMethod<&IRWSocketScript::WriteForScript>(kFirstMemberId + 2, u"Write"),
    platform::DispMethod<&IRWSocket::Close>(kFirstMemberId + 3, u"Close"),
    platform::DispMethod<&IRWSocket::IsClosed>(kFirstMemberId + 4, u"IsClosed", kRetval),
    platform::DispMethod<&IRWSocket::SetBoolOption>(kFirstMemberId + 5, u"SetBoolOption"),
    platform::DispMethod<&IRWSocket::SetEventOnStateChange>(kFirstMemberId + 6, u"SetEventOnStateChange"),
    platform::DispMethod<&IRWSocket::SetEventOnStateChange64>(kFirstMemberId + 7, u"SetEventOnStateChange64"),
    platform::DispGet<&IRWSocket::get_ReadTimeout>(kFirstMemberId + 8, u"ReadTimeout"),
    platform::DispPut<&IRWSocket::put_ReadTimeout>(kFirstMemberId + 8, u"ReadTimeout"),
    platform::DispGet<&IRWSocket::get_WriteTimeout>(kFirstMemberId + 0xA, u"WriteTimeout"),
    platform::DispPut<&IRWSocket::put_WriteTimeout>(kFirstMemberId + 0xA, u"WriteTimeout"),
    platform::DispMethod<&IRWSocket::GetAndResetActiveEvents>(kFirstMemberId + 0xC, u"GetAndResetActiveEvents",
                                                              kRetval),
    platform::DispMethod<&IRWSocket::GetReadBytesAvailable>(kFirstMemberId + 0xD, u"GetReadBytesAvailable", kRetval),
};

// Three rows at offsets 0 to 2, with the script form answering to the name Accept.
inline constexpr platform::DispatchMember kServerSocketMembers[] = {
    platform::DispMethod<&IServerSocketScript::AcceptForScript>(kFirstMemberId + 0, u"Accept", kRetval),
    platform::DispMethod<&IServerSocket::Close>(kFirstMemberId + 1, u"Close"),
    platform::DispMethod<&IServerSocket::IsClosed>(kFirstMemberId + 2, u"IsClosed", kRetval),
};

// Laid out like the read-write table, but with the port and address getters first, only the 64
// form of SetEventOnStateChange, and a Flush row. The properties share 9 and 0xB, leaving 0xA and
// 0xC unused, and the offsets end at 0xF.
inline constexpr platform::DispatchMember kUDPSocketMembers[] = {
    platform::DispMethod<&IUDPSocket::GetReadPort>(kFirstMemberId + 0, u"GetReadPort", kRetval),
    platform::DispMethod<&IUDPSocket::GetWritePort>(kFirstMemberId + 1, u"GetWritePort", kRetval),
    platform::DispMethod<&IUDPSocket::GetWriteAddress>(kFirstMemberId + 2, u"GetWriteAddress", kRetval),
    platform::DispMethod<&IUDPSocketScript::ReadForScript>(kFirstMemberId + 3, u"Read", kRetval),
    platform::DispMethod<&IUDPSocketScript::WriteForScript>(kFirstMemberId + 4, u"Write"),
    platform::DispMethod<&IUDPSocket::Close>(kFirstMemberId + 5, u"Close"),
    platform::DispMethod<&IUDPSocket::IsClosed>(kFirstMemberId + 6, u"IsClosed", kRetval),
    platform::DispMethod<&IUDPSocket::SetBoolOption>(kFirstMemberId + 7, u"SetBoolOption"),
    platform::DispMethod<&IUDPSocket::SetEventOnStateChange64>(kFirstMemberId + 8, u"SetEventOnStateChange64"),
    platform::DispGet<&IUDPSocket::get_ReadTimeout>(kFirstMemberId + 9, u"ReadTimeout"),
    platform::DispPut<&IUDPSocket::put_ReadTimeout>(kFirstMemberId + 9, u"ReadTimeout"),
    platform::DispGet<&IUDPSocket::get_WriteTimeout>(kFirstMemberId + 0xB, u"WriteTimeout"),
    platform::DispPut<&IUDPSocket::put_WriteTimeout>(kFirstMemberId + 0xB, u"WriteTimeout"),
    platform::DispMethod<&IUDPSocket::Flush>(kFirstMemberId + 0xD, u"Flush"),
    platform::DispMethod<&IUDPSocket::GetAndResetActiveEvents>(kFirstMemberId + 0xE, u"GetAndResetActiveEvents",
                                                               kRetval),
    platform::DispMethod<&IUDPSocket::GetReadBytesAvailable>(kFirstMemberId + 0xF, u"GetReadBytesAvailable",
                                                             kRetval),
};

using Factory = ISocketFactoryScript;
// Offsets 0 to 0xA follow the order in which the script forms are declared. Each row's name is its
// form's name without ForScript, and every row carries kRetval.
inline constexpr platform::DispatchMember kSocketFactoryMembers[] = {
    platform::DispMethod<&Factory::CreateServerSocketForScript>(kFirstMemberId + 0, u"CreateServerSocket", kRetval),
    platform::DispMethod<&Factory::CreateServerSocketWithTimeoutForScript>(kFirstMemberId + 1,
                                                                           u"CreateServerSocketWithTimeout", kRetval),
    platform::DispMethod<&Factory::CreateServerSocketWithBacklogLimitForScript>(
        kFirstMemberId + 2, u"CreateServerSocketWithBacklogLimit", kRetval),
    platform::DispMethod<&Factory::CreateClientSocketForScript>(kFirstMemberId + 3, u"CreateClientSocket", kRetval),
    platform::DispMethod<&Factory::CreateClientSocketWithTimeoutForScript>(kFirstMemberId + 4,
                                                                           u"CreateClientSocketWithTimeout", kRetval),
    platform::DispMethod<&Factory::CreateClientSocketWithTimeoutsForScript>(
        kFirstMemberId + 5, u"CreateClientSocketWithTimeouts", kRetval),
    platform::DispMethod<&Factory::CreateServerSocketWithBacklogLimitAndTimeoutsForScript>(
        kFirstMemberId + 6, u"CreateServerSocketWithBacklogLimitAndTimeouts", kRetval),
    platform::DispMethod<&Factory::CreateUDPSocketForScript>(kFirstMemberId + 7, u"CreateUDPSocket", kRetval),
    platform::DispMethod<&Factory::CreateUDPSocketWithTimeoutForScript>(kFirstMemberId + 8,
                                                                        u"CreateUDPSocketWithTimeout", kRetval),
    platform::DispMethod<&Factory::CreateUDPSocketWithBuffersForScript>(kFirstMemberId + 9,
                                                                        u"CreateUDPSocketWithBuffers", kRetval),
    platform::DispMethod<&Factory::CreateUDPSocketWithTimeoutAndBuffersForScript>(
        kFirstMemberId + 0xA, u"CreateUDPSocketWithTimeoutAndBuffers", kRetval),
};

}  // namespace sockets_dispatch
