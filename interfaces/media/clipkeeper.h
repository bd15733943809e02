#pragma once
// Clipkeeper: the media saver "Northfold.SonitrakClipkeeper". It saves a station's recorded audio
// (WAV), video with decoded audio (AVI or ASF), stills (JPEG files) or all three from a
// recorder's storage and video servers into files, and converts a saved WAV file to 16-bit PCM.
// Every call runs to the end of its save on the caller's thread.
//
// Failures are reported to the event log, in a message box when DisplayErrors is set, and
// through the thread's error info (the class id of CLSID_SonitrakClipkeeper, the interface id
// of ISonitrakClipkeeper, an English text). While a caller has enabled
// INTERFACESAFE_FOR_UNTRUSTED_CALLER (IObjectSafety), file names must lie inside the save folder
// (HKCU "Software\Northfold\Clipkeeper" value "SaveFolder", by default the folder "Clipkeeper" in
// the user's documents): other names fail with E_ACCESSDENIED.
#include "oaidl.h"
#include "oleauto.h"

DEFINE_GUID_TEXT(CLSID_SonitrakClipkeeper, "4AD16ECF-DE66-4355-A621-AA344817DE72");
DEFINE_GUID_TEXT(LIBID_ClipkeeperLib, "4D93CF18-B109-43E9-8771-9D61EAA67198");

inline constexpr char16_t kClipkeeperProgId[] = u"Northfold.SonitrakClipkeeper.3";
inline constexpr char16_t kClipkeeperVersionIndependentProgId[] = u"Northfold.SonitrakClipkeeper";

// Times (DATE) are the recording's local wall-clock reading; durations whole seconds. The output
// name's last four characters choose what is saved: ".wav", ".avi", ".asf", ".jpg" (stills as
// name_0001.jpg, ...) or ".all" (base.wav, base.avi and base_0001.jpg, ... from one fetch).
struct ISonitrakClipkeeper : IDispatch {
    STDMETHOD(SaveAs)(BSTR server, LONG channelID, DATE startTime, DATE endTime, BSTR fileName) = 0;
    // Writes a.wav as a_pcm.wav, a.gsm as a.wav, a as a.wav.
    STDMETHOD(ConvertToPCM)(BSTR fileName) = 0;
    // The request bytes are the BSTR's storage (SysStringByteLen of them).
    STDMETHOD(EncryptedSaveAs)(BSTR server, BSTR encryptedRequest, DATE startTime, LONG secondsOfAudio,
                               BSTR fileName) = 0;
    STDMETHOD(get_DisplayErrors)(VARIANT_BOOL* pVal) = 0;
    STDMETHOD(put_DisplayErrors)(VARIANT_BOOL newVal) = 0;
    STDMETHOD(EncryptedSaveVideoAs)(BSTR server, BSTR encryptedRequest, LONG stationId, DATE startTime,
                                    LONG secondsOfAudio, BSTR fileName) = 0;
    STDMETHOD(EncryptedSaveStillsAs)(BSTR server, BSTR encryptedRequest, LONG stationId, DATE startTime,
                                     LONG secondsOfAudio, BSTR fileName) = 0;
    STDMETHOD(EncryptedSaveVideoAndStillsAs)(BSTR server, BSTR encryptedRequest, LONG stationId, DATE startTime,
                                             LONG secondsOfAudio, BSTR fileName) = 0;
    STDMETHOD(EncryptedBytesSaveAs)(BSTR server, BYTE* encryptedRequest, LONG encryptedRequestLength, LONG channelID,
                                    DATE startTime, LONG secondsOfAudio, BSTR fileName) = 0;
    STDMETHOD(EncryptedBytesSaveVideoAs)(BSTR server, BYTE* encryptedRequest, LONG encryptedRequestLength,
                                         LONG channelID, DATE startTime, LONG secondsOfAudio, BSTR fileName) = 0;
    // The name is made to end in ".jpg".
    STDMETHOD(EncryptedBytesSaveStillsAs)(BSTR server, BYTE* encryptedRequest, LONG encryptedRequestLength,
                                          LONG channelID, DATE startTime, LONG secondsOfAudio, BSTR fileName) = 0;
    // The name's extension becomes ".all".
    STDMETHOD(EncryptedBytesSaveVideoAndStillsAs)(BSTR server, BYTE* encryptedRequest, LONG encryptedRequestLength,
                                                  LONG channelID, DATE startTime, LONG secondsOfAudio,
                                                  BSTR fileName) = 0;
    STDMETHOD(EncryptedArraySaveAs)(BSTR server, SAFEARRAY* encryptedRequest, LONG channelID, DATE startTime,
                                    LONG secondsOfAudio, BSTR fileName) = 0;
    STDMETHOD(EncryptedArraySaveVideoAs)(BSTR server, SAFEARRAY* encryptedRequest, LONG channelID, DATE startTime,
                                         LONG secondsOfAudio, BSTR fileName) = 0;
    STDMETHOD(EncryptedArraySaveStillsAs)(BSTR server, SAFEARRAY* encryptedRequest, LONG channelID, DATE startTime,
                                          LONG secondsOfAudio, BSTR fileName) = 0;
    STDMETHOD(EncryptedArraySaveVideoAndStillsAs)(BSTR server, SAFEARRAY* encryptedRequest, LONG channelID,
                                                  DATE startTime, LONG secondsOfAudio, BSTR fileName) = 0;
    STDMETHOD(SaveConformantPlaylistAs)(BSTR server, LONG channelID, DATE* startTimes, LONG startTimesLength,
                                        LONG* durationsInSeconds, LONG durationsLength, BSTR fileName) = 0;
    STDMETHOD(SaveArrayPlaylistAs)(BSTR server, LONG channelID, SAFEARRAY* startTimes, SAFEARRAY* durationsInSeconds,
                                   BSTR fileName) = 0;
    // Each segment takes the next encryptedRequestsLength / segment count request bytes.
    STDMETHOD(SaveEncryptedConformantPlaylistAs)(BSTR server, LONG channelID, DATE* startTimes, LONG startTimesLength,
                                                 LONG* durationsInSeconds, LONG durationsLength, BSTR fileName,
                                                 BYTE* encryptedRequests, LONG encryptedRequestsLength) = 0;
    STDMETHOD(SaveEncryptedArrayPlaylistAs)(BSTR server, LONG channelID, SAFEARRAY* startTimes,
                                            SAFEARRAY* durationsInSeconds, BSTR fileName,
                                            SAFEARRAY* encryptedRequests) = 0;
};
PLATFORM_INTERFACE_ID(ISonitrakClipkeeper, "ED394708-BA19-461A-B475-80D9B552E3BF");
