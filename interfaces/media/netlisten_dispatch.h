/*
 * Builds one constexpr array, kNetlistenMembers, that binds each ISonitrakNetlisten member pointer
 * to a DISPID and a script name. A property's get and put are two separate entries that repeat the
 * same id and name, so renaming or renumbering one means editing both. Where VT_ codes follow the
 * member pointer, they match its parameters in order: SetPlaySource's BSTR, LONG, DATE, LONG, BSTR
 * appear as VT_BSTR, VT_I4, VT_DATE, VT_I4, VT_BSTR. Every entry points into N, the plain
 * interface, except id 18, which points into F.
 */
#pragma once
// The NETLISTENLib dispatch table of ISonitrakNetlisten: members by DISPID 1..22 (a property's
// get and put share one id) and the NetlistenObjectCreationError values as module constants.
// The member whose C++ form takes a raw byte pointer and a length is reached by scripts through
// a form that takes a safe array instead.
#include "dispatch_table.h"
#include "media/netlisten.h"

// What scripts reach for SetPlaySourceEncryptedBytes: the same arguments with a byte safe array
// in place of the pointer, whose element count bounds the length given.
struct ISonitrakNetlistenScriptForms : ISonitrakNetlisten {
    // Its table entry is a pointer to a member of F, so the object behind the table has to
    // implement this interface and not only ISonitrakNetlisten. The safe array and the length
    // arrive as separate arguments, typed VT_ARRAY | VT_UI1 and VT_I4.
    STDMETHOD(SetPlaySourceEncryptedBytesForScript)(BSTR Server, LONG ChannelID, DATE When, LONG duration,
                                                    SAFEARRAY* EncryptedWhen, LONG encryptedWhenLength) = 0;
};

namespace netlisten_dispatch {

// Passed only to ids 6 to 9, the four methods whose last parameter is an out pointer (BSTR*,
// LONG*, NetlistenObjectCreationError*, VARIANT_BOOL*). The property gets also write through a
// pointer but are declared without it.
inline constexpr platform::DispatchOptions kRetval{.retval = true};
using N = ISonitrakNetlisten;
using F = ISonitrakNetlistenScriptForms;

// When's two entries are the only property entries with explicit types: VT_DATE | VT_BYREF on the
// get and VT_DATE on the put. The five constants take ids upward from kFirstModuleConstantId in
// enum order, so value n sits at kFirstModuleConstantId + n, and a new enum value needs its own
// entry here.
inline constexpr platform::DispatchMember kNetlistenMembers[] = {
    platform::DispGet<&N::get_Server>(1, u"Server"),
    platform::DispPut<&N::put_Server>(1, u"Server"),
    platform::DispGet<&N::get_ChannelID>(2, u"ChannelID"),
    platform::DispPut<&N::put_ChannelID>(2, u"ChannelID"),
    platform::DispGet<&N::get_When, VT_DATE | VT_BYREF>(3, u"When"),
    platform::DispPut<&N::put_When, VT_DATE>(3, u"When"),
    platform::DispGet<&N::get_Paused>(4, u"Paused"),
    platform::DispPut<&N::put_Paused>(4, u"Paused"),
    platform::DispPut<&N::put_EncryptedWhen>(5, u"EncryptedWhen"),
    platform::DispMethod<&N::GetStationsFromRecorder>(6, u"GetStationsFromRecorder", kRetval),
    platform::DispMethod<&N::TestSockets>(7, u"TestSockets", kRetval),
    platform::DispMethod<&N::TestObjectCreation>(8, u"TestObjectCreation", kRetval),
    platform::DispMethod<&N::TestGetBrowserProxyServer>(9, u"TestGetBrowserProxyServer", kRetval),
    platform::DispGet<&N::get_BrowserProxyServer>(10, u"BrowserProxyServer"),
    platform::DispGet<&N::get_BrowserProxyPort>(11, u"BrowserProxyPort"),
    platform::DispMethod<&N::SetPlaySource, VT_BSTR, VT_I4, VT_DATE, VT_I4, VT_BSTR>(12, u"SetPlaySource"),
    platform::DispGet<&N::get_duration>(13, u"duration"),
    platform::DispGet<&N::get_UseFramestrip>(14, u"UseFramestrip"),
    platform::DispPut<&N::put_UseFramestrip>(14, u"UseFramestrip"),
    platform::DispMethod<&N::SetBstrPlaySource>(15, u"SetBstrPlaySource"),
    platform::DispGet<&N::get_PlayedFraction>(16, u"PlayedFraction"),
    platform::DispPut<&N::put_PlayedFraction>(16, u"PlayedFraction"),
    platform::DispMethod<&N::SetArrayPlaySource, VT_ARRAY | VT_UI1>(17, u"SetArrayPlaySource"),
    platform::DispMethod<&F::SetPlaySourceEncryptedBytesForScript, VT_BSTR, VT_I4, VT_DATE, VT_I4, VT_ARRAY | VT_UI1,
                         VT_I4>(18, u"SetPlaySourceEncryptedBytes"),
    platform::DispMethod<&N::SetPlaySourceEncryptedArray, VT_BSTR, VT_I4, VT_DATE, VT_I4, VT_ARRAY | VT_UI1>(
        19, u"SetPlaySourceEncryptedArray"),
    platform::DispGet<&N::get_VideoWindowTitle>(20, u"VideoWindowTitle"),
    platform::DispPut<&N::put_VideoWindowTitle>(20, u"VideoWindowTitle"),
    platform::DispGet<&N::get_FramestripNowIsUpperLeft>(21, u"FramestripNowIsUpperLeft"),
    platform::DispPut<&N::put_FramestripNowIsUpperLeft>(21, u"FramestripNowIsUpperLeft"),
    platform::DispGet<&N::get_FramestripShrinkBigImagesTo320x240>(22, u"FramestripShrinkBigImagesTo320x240"),
    platform::DispPut<&N::put_FramestripShrinkBigImagesTo320x240>(22, u"FramestripShrinkBigImagesTo320x240"),
    platform::DispConstant(platform::kFirstModuleConstantId + 0, u"ISonitrakNetlisten_ObjectCreationError_None",
                           LONG{ISonitrakNetlisten_ObjectCreationError_None}),
    platform::DispConstant(platform::kFirstModuleConstantId + 1, u"ISonitrakNetlisten_ObjectCreationError_Sockets",
                           LONG{ISonitrakNetlisten_ObjectCreationError_Sockets}),
    platform::DispConstant(platform::kFirstModuleConstantId + 2,
                           u"ISonitrakNetlisten_ObjectCreationError_SocketBufferStream",
                           LONG{ISonitrakNetlisten_ObjectCreationError_SocketBufferStream}),
    platform::DispConstant(platform::kFirstModuleConstantId + 3,
                           u"ISonitrakNetlisten_ObjectCreationError_AudioInterfaces",
                           LONG{ISonitrakNetlisten_ObjectCreationError_AudioInterfaces}),
    platform::DispConstant(platform::kFirstModuleConstantId + 4,
                           u"ISonitrakNetlisten_ObjectCreationError_WaveInterfaces",
                           LONG{ISonitrakNetlisten_ObjectCreationError_WaveInterfaces}),
};

}  // namespace netlisten_dispatch
