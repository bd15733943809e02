#pragma once
// CMusicInterface (coclass MusicInterfaceSoap, "Orvix.SonitrakMusicPickListSoap.1"): the song
// implementation of the pick-list interface. State, InitParameter and properties in
// MusicInterface.cpp, the members that call the music service directly in MusicInterfaceData.cpp,
// the dialog members in MusicInterfaceDialogs.cpp.
#include <string>
#include <vector>

#include "FormatEntry.h"
#include "OpenSongDialog.h"
#include "WebServiceProxy.h"
#include "atlbase.h"
#include "atlcom.h"
#include "picklist/picklist_dispatch.h"

// The object's second dual interface: IDispatch's members only.
struct IMusicInterface : IDispatch {};
PLATFORM_INTERFACE_ID(IMusicInterface, "3C8CF416-B1E1-420E-8F2B-9CBC62B6F3A0");

namespace songchooser {

struct SongDialogInputs;

extern const char kMusicInterfaceScript[];

class ATL_NO_VTABLE CMusicInterface : public CComObjectRootEx<CComMultiThreadModel>,
                                      public CComCoClass<CMusicInterface, &CLSID_MusicInterfaceSoap>,
                                      public ISupportErrorInfo,
                                      public IMusicInterface,
                                      public ISonitrakPickList {
public:
    DECLARE_REGISTRY_SCRIPT(kMusicInterfaceScript)
    DECLARE_PROTECT_FINAL_CONSTRUCT()
    DECLARE_GET_CONTROLLING_UNKNOWN()

    BEGIN_COM_MAP(CMusicInterface)
    COM_INTERFACE_ENTRY2(IDispatch, ISonitrakPickList)
    COM_INTERFACE_ENTRY(IMusicInterface)
    COM_INTERFACE_ENTRY(ISonitrakPickList)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY_AGGREGATE(IID_IMarshal, m_pUnkMarshaler.p)
    END_COM_MAP()

    HRESULT FinalConstruct();
    void FinalRelease();

    // The dialogs register themselves here while a dialog member runs them modally.
    void SetOpenPickListDialog(OpenSongDialog* dialog) { m_openPickListDialog = dialog; }
    void SetOpenUnknownDialog(OpenSongDialog* dialog) { m_openUnknownDialog = dialog; }
    const std::vector<FormatEntry>& Formats() const { return m_formats; }
    bool PromptOnJunkingUnknown() const { return m_promptOnJunkingUnknown; }

    // ISupportErrorInfo
    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) override;

    // IDispatch (both dual interfaces answer from the Chooserdefs table)
    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
    STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    // ISonitrakPickList
    STDMETHOD(InitParameter)(BSTR userName, LONG ownerWindow) override;
    STDMETHOD(SelectElement)(LONG* action, LONG* newElementId) override;
    STDMETHOD(EditElement)(LONG elementId, LONG* action, LONG* newElementId) override;
    STDMETHOD(GetElementFieldCount)(LONG reserved, LONG* count) override;
    STDMETHOD(GetElementFieldName)(LONG reserved, LONG fieldIndex, BSTR* name) override;
    STDMETHOD(GetElementFieldValue)(LONG elementId, LONG fieldIndex, BSTR* value) override;
    STDMETHOD(Delete)(LONG elementId) override;
    STDMETHOD(GetUnreviewed)(LONG* count, LONG** elementIds) override;
    STDMETHOD(SetReviewed)(LONG elementId, LONG reviewed) override;
    STDMETHOD(GetAllFieldsOfOneElement)(LONG elementId, LONG* fieldCount, BSTR** names, BSTR** values) override;
    STDMETHOD(get_wsSite)(BSTR* site) override;
    STDMETHOD(put_wsSite)(BSTR site) override;
    STDMETHOD(get_wsUserName)(BSTR* userName) override;
    STDMETHOD(put_wsUserName)(BSTR userName) override;
    STDMETHOD(get_wsPassword)(BSTR* password) override;
    STDMETHOD(put_wsPassword)(BSTR password) override;
    STDMETHOD(CreateElementForUnknown)(VARIANT_BOOL option, LONG* action, VARIANT_BOOL* withFingerprint,
                                       LONG* newElementId) override;
    STDMETHOD(SearchByIDAndData)(BSTR fields, BSTR* rows) override;
    STDMETHOD(EditElementFields)(LONG elementId, LONG* action) override;
    STDMETHOD(GetFieldsOfMultipleElements)(LONG elementCount, LONG* elementIds, LONG* fieldCount, BSTR** names,
                                           BSTR** values) override;
    STDMETHOD(get_EnableTitleCreation)(VARIANT_BOOL* value) override;
    STDMETHOD(put_EnableTitleCreation)(VARIANT_BOOL value) override;
    STDMETHOD(get_EnableTitling)(VARIANT_BOOL* value) override;
    STDMETHOD(put_EnableTitling)(VARIANT_BOOL value) override;
    STDMETHOD(get_PlaybackRegionDescription)(LONG* value) override;
    STDMETHOD(put_PlaybackRegionDescription)(LONG value) override;
    STDMETHOD(get_BroadcastTime)(DATE* value) override;
    STDMETHOD(put_BroadcastTime)(DATE value) override;
    STDMETHOD(get_ElementTime)(DATE* value) override;
    STDMETHOD(put_ElementTime)(DATE value) override;
    STDMETHOD(DeleteAndRecord)(LONG elementId, LONG replacementId) override;
    STDMETHOD(ChangeElementField)(LONG elementId, BSTR fieldName, BSTR value) override;
    STDMETHOD(get_EnableClassCreation)(VARIANT_BOOL* value) override;
    STDMETHOD(put_EnableClassCreation)(VARIANT_BOOL value) override;
    STDMETHOD(get_EnableSkipForSession)(VARIANT_BOOL* value) override;
    STDMETHOD(put_EnableSkipForSession)(VARIANT_BOOL value) override;
    STDMETHOD(SelectElementWithFormat)(LONG formatId, LONG* action, LONG* newFormatId, LONG* newElementId) override;
    STDMETHOD(EditElementWithFormat)(LONG elementId, LONG formatId, LONG* action, LONG* newFormatId,
                                     LONG* newElementId) override;
    STDMETHOD(get_EnableGoBack)(VARIANT_BOOL* value) override;
    STDMETHOD(put_EnableGoBack)(VARIANT_BOOL value) override;
    STDMETHOD(PromptEditElement)(LONG elementId, BSTR prompt, LONG* action, LONG* newElementId) override;
    STDMETHOD(PromptEditElementWithFormat)(LONG elementId, LONG formatId, BSTR prompt, LONG* action,
                                           LONG* newFormatId, LONG* newElementId) override;
    STDMETHOD(get_EnablePlayback)(VARIANT_BOOL* value) override;
    STDMETHOD(put_EnablePlayback)(VARIANT_BOOL value) override;
    STDMETHOD(get_EnableChange)(VARIANT_BOOL* value) override;
    STDMETHOD(put_EnableChange)(VARIANT_BOOL value) override;
    STDMETHOD(get_IsDR)(VARIANT_BOOL* value) override;
    STDMETHOD(put_IsDR)(VARIANT_BOOL value) override;
    STDMETHOD(get_AudioTrackMapID)(LONG* value) override;
    STDMETHOD(put_AudioTrackMapID)(LONG value) override;
    STDMETHOD(get_PromptForDR)(VARIANT_BOOL* value) override;
    STDMETHOD(put_PromptForDR)(VARIANT_BOOL value) override;
    STDMETHOD(SelectElementInMarket)(LONG marketId, LONG* action, LONG* newElementId) override;
    STDMETHOD(EditElementInMarket)(LONG elementId, LONG marketId, LONG* action, LONG* newElementId) override;
    STDMETHOD(CreateElementForUnknownInMarket)(VARIANT_BOOL option, LONG marketId, LONG* action,
                                               VARIANT_BOOL* withFingerprint, LONG* newElementId) override;
    STDMETHOD(PromptEditElementInMarket)(LONG elementId, BSTR prompt, LONG marketId, LONG* action,
                                         LONG* newElementId) override;
    STDMETHOD(EditElementInMarkets)(LONG elementId, BSTR marketIds, LONG* action, LONG* newElementId) override;
    STDMETHOD(PromptEditElementInMarkets)(LONG elementId, BSTR prompt, BSTR marketIds, LONG* action,
                                          LONG* newElementId) override;

    CComPtr<IUnknown> m_pUnkMarshaler;

private:
    // The value of an administrative parameter ("" when the reply has no rows holder).
    _bstr_t GetAdminValue(const _bstr_t& name);
    void LoadFormats();
    // A caption from a configuration variable; the string-table text when it is missing or empty.
    void LoadCaption(_bstr_t& caption, UINT resource, const char* variable);
    HRESULT OwnFailure(const char* member);
    OpenSongDialog* OpenDialog() const { return m_openPickListDialog ? m_openPickListDialog : m_openUnknownDialog; }
    // The four fields of one song by column name (null where the reply has none).
    void ReadSongFields(LONG songId, LONG hlName, _bstr_t (&fields)[4]);

    // The dialog members (MusicInterfaceDialogs.cpp).
    HRESULT RunPickList(LONG elementId, LONG formatId, BSTR prompt, LONG* action, LONG* newFormatId,
                        LONG* newElementId);
    HWND OwnerWindow() const;
    // What every song dialog takes from the object's settings.
    void FillDialogSettings(SongDialogInputs& in) const;
    // The song id for the names a dialog ended with, found or created.
    LONG ResolveSongId(const _bstr_t& artist, const _bstr_t& title, bool hadBothNames);
    // The id of the first exactly equal artist (or title) name the service lists; 0 when none.
    LONG NameId(bool artist, const _bstr_t& name);
    void EditSongNames(LONG songId, const _bstr_t& artist, const _bstr_t& title);
    void SaveSongNote(LONG songId, const _bstr_t& note);
    // Keeps a changed initial focus, in the object and (failures ignored) for the user.
    void SavePickListPreference(LONG initialFocus);

    _bstr_t m_artistCaption;
    _bstr_t m_titleCaption;
    _bstr_t m_hlArtistCaption;
    _bstr_t m_hlTitleCaption;
    _bstr_t m_userName;
    LONG m_ownerWindow = 0;
    LONG m_lastSongId = 0;
    LONG m_initialFocus = 1;
    _bstr_t m_site;
    _bstr_t m_serviceUser;
    _bstr_t m_servicePassword;
    WebServiceProxy m_proxy;
    LONG m_enableTitleCreation = 1;
    LONG m_enableTitling = 1;
    OpenSongDialog* m_openPickListDialog = nullptr;
    OpenSongDialog* m_openUnknownDialog = nullptr;
    bool m_promptOnJunkingUnknown = false;
    LONG m_enableSkipForSession = 0;
    std::vector<FormatEntry> m_formats;
    LONG m_enableGoBack = 0;
    LONG m_enableChange = 1;
    LONG m_audioTrackMapId = 0;
};

}  // namespace songchooser
