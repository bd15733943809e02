#pragma once
// CMusicInterface (coclass MusicInterfaceSoap, "Orvix.SonitrakMusicPickListSoap.1"): the song
// implementation of the pick-list interface. What both plug-ins' objects share is its base
// (picklists/common PickListObject.h); state, InitParameter and its own properties in
// MusicInterface.cpp, the members that call the music service directly in MusicInterfaceData.cpp,
// the dialog members in MusicInterfaceDialogs.cpp.
#include <string>
#include <vector>

#include "FormatEntry.h"
#include "OpenSongDialog.h"
#include "WebServiceProxy.h"
#include "atlbase.h"
#include "atlcom.h"
#include "picklists/common/PickListObject.h"

// The object's second dual interface: IDispatch's members only.
struct IMusicInterface : IDispatch {};
PLATFORM_INTERFACE_ID(IMusicInterface, "3C8CF416-B1E1-420E-8F2B-9CBC62B6F3A0");

namespace songchooser {

struct SongDialogInputs;

const char* MusicInterfaceScript();

class ATL_NO_VTABLE CMusicInterface : public picklists::CPickListObject<IMusicInterface, OpenSongDialog>,
                                      public CComCoClass<CMusicInterface, &CLSID_MusicInterfaceSoap> {
public:
    CMusicInterface();

    DECLARE_REGISTRY_SCRIPT(MusicInterfaceScript())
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
    void FinalRelease() { ReleaseMarshaler(); }

    const std::vector<FormatEntry>& Formats() const { return m_formats; }
    bool PromptOnJunkingUnknown() const { return m_promptOnJunkingUnknown; }

    STDMETHOD(InitParameter)(BSTR userName, LONG ownerWindow) override;

    // The members that call the music service directly (MusicInterfaceData.cpp).
    STDMETHOD(GetElementFieldCount)(LONG reserved, LONG* count) override;
    STDMETHOD(GetElementFieldName)(LONG reserved, LONG fieldIndex, BSTR* name) override;
    STDMETHOD(GetElementFieldValue)(LONG elementId, LONG fieldIndex, BSTR* value) override;
    STDMETHOD(GetAllFieldsOfOneElement)(LONG elementId, LONG* fieldCount, BSTR** names, BSTR** values) override;
    STDMETHOD(GetFieldsOfMultipleElements)(LONG elementCount, LONG* elementIds, LONG* fieldCount, BSTR** names,
                                           BSTR** values) override;
    STDMETHOD(SearchByIDAndData)(BSTR fields, BSTR* rows) override;
    STDMETHOD(ChangeElementField)(LONG elementId, BSTR fieldName, BSTR value) override;
    STDMETHOD(Delete)(LONG elementId) override;
    STDMETHOD(DeleteAndRecord)(LONG elementId, LONG replacementId) override;
    STDMETHOD(SetReviewed)(LONG elementId, LONG reviewed) override;
    STDMETHOD(GetUnreviewed)(LONG* count, LONG** elementIds) override;

    // The dialog members (MusicInterfaceDialogs.cpp).
    STDMETHOD(SelectElement)(LONG* action, LONG* newElementId) override;
    STDMETHOD(EditElement)(LONG elementId, LONG* action, LONG* newElementId) override;
    STDMETHOD(SelectElementWithFormat)(LONG formatId, LONG* action, LONG* newFormatId, LONG* newElementId) override;
    STDMETHOD(EditElementWithFormat)(LONG elementId, LONG formatId, LONG* action, LONG* newFormatId,
                                     LONG* newElementId) override;
    STDMETHOD(PromptEditElement)(LONG elementId, BSTR prompt, LONG* action, LONG* newElementId) override;
    STDMETHOD(PromptEditElementWithFormat)(LONG elementId, LONG formatId, BSTR prompt, LONG* action,
                                           LONG* newFormatId, LONG* newElementId) override;
    STDMETHOD(EditElementFields)(LONG elementId, LONG* action) override;
    STDMETHOD(CreateElementForUnknown)(VARIANT_BOOL option, LONG* action, VARIANT_BOOL* withFingerprint,
                                       LONG* newElementId) override;

    // The song plug-in's own properties; the puts of the first three reach an open dialog.
    STDMETHOD(put_EnableTitling)(VARIANT_BOOL value) override;
    STDMETHOD(put_EnableChange)(VARIANT_BOOL value) override;
    STDMETHOD(put_PlaybackRegionDescription)(LONG value) override;
    STDMETHOD(get_EnableSkipForSession)(VARIANT_BOOL* value) override;
    STDMETHOD(put_EnableSkipForSession)(VARIANT_BOOL value) override;
    STDMETHOD(get_AudioTrackMapID)(LONG* value) override;
    STDMETHOD(put_AudioTrackMapID)(LONG value) override;

private:
    // The value of an administrative parameter ("" when the reply has no rows holder).
    _bstr_t GetAdminValue(const _bstr_t& name);
    void LoadFormats();
    // A caption from a configuration variable; the string-table text when it is missing or empty.
    void LoadCaption(_bstr_t& caption, UINT resource, const char* variable);
    WebServiceProxyBase& Service() override { return m_proxy; }
    // The four fields of one song by column name (null where the reply has none).
    void ReadSongFields(LONG songId, LONG hlName, _bstr_t (&fields)[4]);

    // The dialog members (MusicInterfaceDialogs.cpp).
    HRESULT RunPickList(LONG elementId, LONG formatId, BSTR prompt, LONG* action, LONG* newFormatId,
                        LONG* newElementId);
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
    LONG m_lastSongId = 0;
    LONG m_initialFocus = 1;
    WebServiceProxy m_proxy;
    bool m_promptOnJunkingUnknown = false;
    LONG m_enableSkipForSession = 0;
    std::vector<FormatEntry> m_formats;
    LONG m_audioTrackMapId = 0;
};

}  // namespace songchooser
