/*
 * Exposes ISonitrakClipkeeper to scripts as a constexpr table of platform::DispatchMember entries.
 * Each entry pairs a DISPID and a script name with a C++ member pointer and, where types are
 * listed, the VARTYPE of each argument in parameter order. Scripts cannot pass raw pointers, so
 * the members that take a BYTE*, DATE* or LONG* are declared again on
 * ISonitrakClipkeeperScriptForms with a SAFEARRAY* in each pointer's place, and the table binds
 * those script names to the F forms. The members that already take safe arrays (12–15, 17 and 19)
 * go straight to K and take their lengths from element counts.
 */
#pragma once
// ClipkeeperLib's dispatch table of ISonitrakClipkeeper: members by DISPID 1..19 (the property's
// get and put share 4). Members whose C++ form takes a raw pointer are reached by scripts through
// forms that take a safe array instead.
#include "dispatch_table.h"
#include "media/clipkeeper.h"

namespace clipkeeper {

// What scripts reach for the members whose C++ form takes a raw pointer: the same arguments with
// a safe array in its place, whose element count bounds the length given.
struct ISonitrakClipkeeperScriptForms : ISonitrakClipkeeper {
    // CSonitrakClipkeeper checks that each given length lies between 0 and the array's element
    // count before it calls the raw-pointer form with the locked data. A shorter length uses only
    // a prefix: a 16-byte array with length 10 sends only the first 10 bytes.
    STDMETHOD(EncryptedBytesSaveAsForScript)(BSTR server, SAFEARRAY* encryptedRequest, LONG encryptedRequestLength,
                                             LONG channelID, DATE startTime, LONG secondsOfAudio, BSTR fileName) = 0;
    STDMETHOD(EncryptedBytesSaveStillsAsForScript)(BSTR server, SAFEARRAY* encryptedRequest,
                                                   LONG encryptedRequestLength, LONG channelID, DATE startTime,
                                                   LONG secondsOfAudio, BSTR fileName) = 0;
    STDMETHOD(EncryptedBytesSaveVideoAndStillsAsForScript)(BSTR server, SAFEARRAY* encryptedRequest,
                                                           LONG encryptedRequestLength, LONG channelID,
                                                           DATE startTime, LONG secondsOfAudio, BSTR fileName) = 0;
    // Each array has its own length and is checked against its own count. PlaylistSave then
    // refuses the call unless the two lengths are equal and above zero.
    STDMETHOD(SaveConformantPlaylistAsForScript)(BSTR server, LONG channelID, SAFEARRAY* startTimes,
                                                 LONG startTimesLength, SAFEARRAY* durationsInSeconds,
                                                 LONG durationsLength, BSTR fileName) = 0;
    // The request bytes come last, with their own length, and are bounded the same way after both
    // playlist arrays pass.
    STDMETHOD(SaveEncryptedConformantPlaylistAsForScript)(BSTR server, LONG channelID, SAFEARRAY* startTimes,
                                                          LONG startTimesLength, SAFEARRAY* durationsInSeconds,
                                                          LONG durationsLength, BSTR fileName,
                                                          SAFEARRAY* encryptedRequests,
                                                          LONG encryptedRequestsLength) = 0;
};

using K = ISonitrakClipkeeper;
using F = ISonitrakClipkeeperScriptForms;
// A one-dimensional safe array of one-byte elements. ArrayData refuses a byte array whose rank or
// element size is anything but 1.
constexpr VARTYPE kBytes = VT_ARRAY | VT_UI1;

// The get and put at DISPID 4 share one number and name and are told apart only as DispGet and
// DispPut. The playlist entries declare VT_ARRAY | VT_DATE and VT_ARRAY | VT_I4 to match the
// 8-byte DATE and 4-byte LONG element sizes that ArrayData requires.
inline constexpr platform::DispatchMember kClipkeeperMembers[] = {
    platform::DispMethod<&K::SaveAs, VT_BSTR, VT_I4, VT_DATE, VT_DATE, VT_BSTR>(1, u"SaveAs"),
    platform::DispMethod<&K::ConvertToPCM>(2, u"ConvertToPCM"),
    platform::DispMethod<&K::EncryptedSaveAs, VT_BSTR, VT_BSTR, VT_DATE, VT_I4, VT_BSTR>(3, u"EncryptedSaveAs"),
    platform::DispGet<&K::get_DisplayErrors>(4, u"DisplayErrors"),
    platform::DispPut<&K::put_DisplayErrors>(4, u"DisplayErrors"),
    platform::DispMethod<&K::EncryptedSaveVideoAs, VT_BSTR, VT_BSTR, VT_I4, VT_DATE, VT_I4, VT_BSTR>(
        5, u"EncryptedSaveVideoAs"),
    platform::DispMethod<&K::EncryptedSaveStillsAs, VT_BSTR, VT_BSTR, VT_I4, VT_DATE, VT_I4, VT_BSTR>(
        6, u"EncryptedSaveStillsAs"),
    platform::DispMethod<&K::EncryptedSaveVideoAndStillsAs, VT_BSTR, VT_BSTR, VT_I4, VT_DATE, VT_I4, VT_BSTR>(
        7, u"EncryptedSaveVideoAndStillsAs"),
    platform::DispMethod<&F::EncryptedBytesSaveAsForScript, VT_BSTR, kBytes, VT_I4, VT_I4, VT_DATE, VT_I4, VT_BSTR>(
        8, u"EncryptedBytesSaveAs"),
    // The same body as dispid 8.
    platform::DispMethod<&F::EncryptedBytesSaveAsForScript, VT_BSTR, kBytes, VT_I4, VT_I4, VT_DATE, VT_I4, VT_BSTR>(
        9, u"EncryptedBytesSaveVideoAs"),
    platform::DispMethod<&F::EncryptedBytesSaveStillsAsForScript, VT_BSTR, kBytes, VT_I4, VT_I4, VT_DATE, VT_I4,
                         VT_BSTR>(10, u"EncryptedBytesSaveStillsAs"),
    platform::DispMethod<&F::EncryptedBytesSaveVideoAndStillsAsForScript, VT_BSTR, kBytes, VT_I4, VT_I4, VT_DATE,
                         VT_I4, VT_BSTR>(11, u"EncryptedBytesSaveVideoAndStillsAs"),
    platform::DispMethod<&K::EncryptedArraySaveAs, VT_BSTR, kBytes, VT_I4, VT_DATE, VT_I4, VT_BSTR>(
        12, u"EncryptedArraySaveAs"),
    platform::DispMethod<&K::EncryptedArraySaveVideoAs, VT_BSTR, kBytes, VT_I4, VT_DATE, VT_I4, VT_BSTR>(
        13, u"EncryptedArraySaveVideoAs"),
    platform::DispMethod<&K::EncryptedArraySaveStillsAs, VT_BSTR, kBytes, VT_I4, VT_DATE, VT_I4, VT_BSTR>(
        14, u"EncryptedArraySaveStillsAs"),
    platform::DispMethod<&K::EncryptedArraySaveVideoAndStillsAs, VT_BSTR, kBytes, VT_I4, VT_DATE, VT_I4, VT_BSTR>(
        15, u"EncryptedArraySaveVideoAndStillsAs"),
    platform::DispMethod<&F::SaveConformantPlaylistAsForScript, VT_BSTR, VT_I4, VT_ARRAY | VT_DATE, VT_I4,
                         VT_ARRAY | VT_I4, VT_I4, VT_BSTR>(16, u"SaveConformantPlaylistAs"),
    platform::DispMethod<&K::SaveArrayPlaylistAs, VT_BSTR, VT_I4, VT_ARRAY | VT_DATE, VT_ARRAY | VT_I4, VT_BSTR>(
        17, u"SaveArrayPlaylistAs"),
    platform::DispMethod<&F::SaveEncryptedConformantPlaylistAsForScript, VT_BSTR, VT_I4, VT_ARRAY | VT_DATE, VT_I4,
                         VT_ARRAY | VT_I4, VT_I4, VT_BSTR, kBytes, VT_I4>(18, u"SaveEncryptedConformantPlaylistAs"),
    platform::DispMethod<&K::SaveEncryptedArrayPlaylistAs, VT_BSTR, VT_I4, VT_ARRAY | VT_DATE, VT_ARRAY | VT_I4,
                         VT_BSTR, kBytes>(19, u"SaveEncryptedArrayPlaylistAs"),
};

}  // namespace clipkeeper
