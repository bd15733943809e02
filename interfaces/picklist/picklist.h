#pragma once
// The pick-list interface through which the workstation drives both pick-list plug-ins (spots
// and songs), its action codes and the window messages a plug-in's keyboard hook posts to the
// host window while one of its dialogs is open. The dispatch table of the "Chooserdefs" type
// library is in picklist_dispatch.h.
//
// Every "long" of the contract is the platform's 32-bit LONG (C++ long is 64-bit here), the id
// arrays included. Arrays handed out are single CoTaskMemAlloc blocks; the caller frees each
// BSTR in a BSTR array, then the block.
#include "oleauto.h"
#include "unknwn.h"

struct ISonitrakPickList : IDispatch {
    STDMETHOD(InitParameter)(BSTR userName, LONG ownerWindow) = 0;
    STDMETHOD(SelectElement)(LONG* action, LONG* newElementId) = 0;
    STDMETHOD(EditElement)(LONG elementId, LONG* action, LONG* newElementId) = 0;
    STDMETHOD(GetElementFieldCount)(LONG reserved, LONG* count) = 0;
    STDMETHOD(GetElementFieldName)(LONG reserved, LONG fieldIndex, BSTR* name) = 0;
    STDMETHOD(GetElementFieldValue)(LONG elementId, LONG fieldIndex, BSTR* value) = 0;
    STDMETHOD(Delete)(LONG elementId) = 0;
    STDMETHOD(GetUnreviewed)(LONG* count, LONG** elementIds) = 0;
    STDMETHOD(SetReviewed)(LONG elementId, LONG reviewed) = 0;
    STDMETHOD(GetAllFieldsOfOneElement)(LONG elementId, LONG* fieldCount, BSTR** names, BSTR** values) = 0;
    STDMETHOD(get_wsSite)(BSTR* site) = 0;
    STDMETHOD(put_wsSite)(BSTR site) = 0;
    STDMETHOD(get_wsUserName)(BSTR* userName) = 0;
    STDMETHOD(put_wsUserName)(BSTR userName) = 0;
    STDMETHOD(get_wsPassword)(BSTR* password) = 0;
    STDMETHOD(put_wsPassword)(BSTR password) = 0;
    STDMETHOD(CreateElementForUnknown)(VARIANT_BOOL option, LONG* action, VARIANT_BOOL* withFingerprint,
                                       LONG* newElementId) = 0;
    STDMETHOD(SearchByIDAndData)(BSTR fields, BSTR* rows) = 0;
    STDMETHOD(EditElementFields)(LONG elementId, LONG* action) = 0;
    STDMETHOD(GetFieldsOfMultipleElements)(LONG elementCount, LONG* elementIds, LONG* fieldCount, BSTR** names,
                                           BSTR** values) = 0;
    STDMETHOD(get_EnableTitleCreation)(VARIANT_BOOL* value) = 0;
    STDMETHOD(put_EnableTitleCreation)(VARIANT_BOOL value) = 0;
    STDMETHOD(get_EnableTitling)(VARIANT_BOOL* value) = 0;
    STDMETHOD(put_EnableTitling)(VARIANT_BOOL value) = 0;
    STDMETHOD(get_PlaybackRegionDescription)(LONG* value) = 0;
    STDMETHOD(put_PlaybackRegionDescription)(LONG value) = 0;
    STDMETHOD(get_BroadcastTime)(DATE* value) = 0;
    STDMETHOD(put_BroadcastTime)(DATE value) = 0;
    STDMETHOD(get_ElementTime)(DATE* value) = 0;
    STDMETHOD(put_ElementTime)(DATE value) = 0;
    STDMETHOD(DeleteAndRecord)(LONG elementId, LONG replacementId) = 0;
    STDMETHOD(ChangeElementField)(LONG elementId, BSTR fieldName, BSTR value) = 0;
    STDMETHOD(get_EnableClassCreation)(VARIANT_BOOL* value) = 0;
    STDMETHOD(put_EnableClassCreation)(VARIANT_BOOL value) = 0;
    STDMETHOD(get_EnableSkipForSession)(VARIANT_BOOL* value) = 0;
    STDMETHOD(put_EnableSkipForSession)(VARIANT_BOOL value) = 0;
    STDMETHOD(SelectElementWithFormat)(LONG formatId, LONG* action, LONG* newFormatId, LONG* newElementId) = 0;
    STDMETHOD(EditElementWithFormat)(LONG elementId, LONG formatId, LONG* action, LONG* newFormatId,
                                     LONG* newElementId) = 0;
    STDMETHOD(get_EnableGoBack)(VARIANT_BOOL* value) = 0;
    STDMETHOD(put_EnableGoBack)(VARIANT_BOOL value) = 0;
    STDMETHOD(PromptEditElement)(LONG elementId, BSTR prompt, LONG* action, LONG* newElementId) = 0;
    STDMETHOD(PromptEditElementWithFormat)(LONG elementId, LONG formatId, BSTR prompt, LONG* action,
                                           LONG* newFormatId, LONG* newElementId) = 0;
    STDMETHOD(get_EnablePlayback)(VARIANT_BOOL* value) = 0;
    STDMETHOD(put_EnablePlayback)(VARIANT_BOOL value) = 0;
    STDMETHOD(get_EnableChange)(VARIANT_BOOL* value) = 0;
    STDMETHOD(put_EnableChange)(VARIANT_BOOL value) = 0;
    STDMETHOD(get_IsDR)(VARIANT_BOOL* value) = 0;
    STDMETHOD(put_IsDR)(VARIANT_BOOL value) = 0;
    STDMETHOD(get_AudioTrackMapID)(LONG* value) = 0;
    STDMETHOD(put_AudioTrackMapID)(LONG value) = 0;
    STDMETHOD(get_PromptForDR)(VARIANT_BOOL* value) = 0;
    STDMETHOD(put_PromptForDR)(VARIANT_BOOL value) = 0;
    STDMETHOD(SelectElementInMarket)(LONG marketId, LONG* action, LONG* newElementId) = 0;
    STDMETHOD(EditElementInMarket)(LONG elementId, LONG marketId, LONG* action, LONG* newElementId) = 0;
    STDMETHOD(CreateElementForUnknownInMarket)(VARIANT_BOOL option, LONG marketId, LONG* action,
                                               VARIANT_BOOL* withFingerprint, LONG* newElementId) = 0;
    STDMETHOD(PromptEditElementInMarket)(LONG elementId, BSTR prompt, LONG marketId, LONG* action,
                                         LONG* newElementId) = 0;
    STDMETHOD(EditElementInMarkets)(LONG elementId, BSTR marketIds, LONG* action, LONG* newElementId) = 0;
    STDMETHOD(PromptEditElementInMarkets)(LONG elementId, BSTR prompt, BSTR marketIds, LONG* action,
                                          LONG* newElementId) = 0;
};
PLATFORM_INTERFACE_ID(ISonitrakPickList, "EB049451-4B30-4813-89F3-9A5600B6D105");

// The spot plug-in object's second dispatch interface: nothing beyond IDispatch.
struct IVexaInterface : IDispatch {};
PLATFORM_INTERFACE_ID(IVexaInterface, "505AE31A-D3F4-4B9A-B93F-B1006ACA9959");

// Type library CHOOSERDEFSLib (Chooserdefs), version 1.0.
DEFINE_GUID_TEXT(LIBID_CHOOSERDEFSLib, "616263C8-B7D5-4DB8-A42E-FC0C920DB73F");
inline constexpr WORD kChooserdefsMajorVersion = 1;
inline constexpr WORD kChooserdefsMinorVersion = 0;

// The spot plug-in (Spotchooser) and its type library SPOTCHOOSERLib.
DEFINE_GUID_TEXT(CLSID_SpotsInterfaceSoap, "EF96D136-E171-48C7-BDBB-AE77D062AE7D");
DEFINE_GUID_TEXT(LIBID_SPOTCHOOSERLib, "68602E03-88C7-44D2-B7FF-7C5FBF5991FA");
inline constexpr char16_t kSpotsPickListProgId[] = u"Orvix.SonitrakSpotsPickListSoap.1";
inline constexpr char16_t kSpotsPickListVersionIndependentProgId[] = u"Orvix.SonitrakSpotsPickListSoap";

// The song plug-in (Songchooser).
DEFINE_GUID_TEXT(CLSID_MusicInterfaceSoap, "F0D2EC2F-C577-42F2-8702-7D195AB63613");
inline constexpr char16_t kMusicPickListProgId[] = u"Orvix.SonitrakMusicPickListSoap.1";
inline constexpr char16_t kMusicPickListVersionIndependentProgId[] = u"Orvix.SonitrakMusicPickListSoap";

// What a dialog member returns in its action parameter: even codes say spot, odd codes music.
enum PickListAction : LONG {
    PickListJunk = 1,
    PickListSpotNoTitle = 2,
    PickListMusicNoTitle = 3,
    PickListSpotPartlyTitled = 4,
    PickListMusicPartlyTitled = 5,
    PickListSpotTitled = 6,
    PickListMusicTitled = 7,
    PickListSkip = -1,
    PickListOtherEnd = -2,
    PickListSkipForSession = -3,
    PickListGoBack = -4,
    PickListPromptSkipped = -5,
};

// Posted by a plug-in's keyboard hook to the host window (WM_APP + n). wParam and lParam are 0
// except: WM_PICKLIST_SKIP carries the signed seconds to move in wParam, WM_PICKLIST_KEYPRESS
// the hook's own key and key data.
inline constexpr UINT WM_PICKLIST_PAUSEAUDIO = 0x8000 + 6;
inline constexpr UINT WM_PICKLIST_PLAYAUDIO = 0x8000 + 7;
inline constexpr UINT WM_PICKLIST_SKIP = 0x8000 + 8;
inline constexpr UINT WM_PICKLIST_SETSTART = 0x8000 + 9;
inline constexpr UINT WM_PICKLIST_SETEND = 0x8000 + 10;
inline constexpr UINT WM_PICKLIST_UNDOSET = 0x8000 + 11;
inline constexpr UINT WM_PICKLIST_PLAYPASTEND = 0x8000 + 12;
inline constexpr UINT WM_PICKLIST_GOTOSTART = 0x8000 + 13;
inline constexpr UINT WM_PICKLIST_GOTOEND = 0x8000 + 14;
inline constexpr UINT WM_PICKLIST_GOBEFORESTART = 0x8000 + 15;
inline constexpr UINT WM_PICKLIST_CTRLPLUS = 0x8000 + 16;
inline constexpr UINT WM_PICKLIST_CTRLMINUS = 0x8000 + 17;
inline constexpr UINT WM_PICKLIST_KEYPRESS = 0x8000 + 18;
inline constexpr UINT WM_PICKLIST_COPYCLIPBOARD = 0x8000 + 19;
