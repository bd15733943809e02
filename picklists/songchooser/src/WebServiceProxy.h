#pragma once
// The music service's SOAP client: one method per operation, each sending its parameters in the
// service's order and handing back the reply's result element where the operation has one. The
// toolkit objects come from CreateSoapObjects (the object's InitParameter), not the constructor.
#include "picklists/common/WebServiceProxyBase.h"

namespace songchooser {

class WebServiceProxy : public WebServiceProxyBase {
public:
    WebServiceProxy();
    WebServiceProxy(const WebServiceProxy&) = default;
    ~WebServiceProxy() override = default;

    // Operations without a result.
    void ChangeElementField(LONG songID, const _bstr_t& artistName, const _bstr_t& titleName);
    void InsertUpdateSongNote(LONG songID, const _bstr_t& songNote);
    void delete_song(LONG songID);
    void edit_artist_and_title(LONG songID, const _bstr_t& artist, LONG artistID, const _bstr_t& title, LONG titleID);
    void set_reviewed(LONG songID, BYTE reviewed);
    void update_Pick_List_Preferences(const _bstr_t& user_login_name_1, LONG initial_focus_2);

    // Operations with a result element (exact is sent as "true" only for 1).
    XmlNodePtr FindAllArtistLike(const _bstr_t& name_1);
    XmlNodePtr FindAllTitleLike(const _bstr_t& name_1);
    XmlNodePtr FindArtistLike(const _bstr_t& name_1);
    XmlNodePtr FindTitleLike(const _bstr_t& name_1);
    XmlNodePtr FindAllArtistLikeForTitle(const _bstr_t& artistName, const _bstr_t& titleName);
    XmlNodePtr FindAllTitleLikeForArtist(const _bstr_t& titleName, const _bstr_t& artistName);
    XmlNodePtr FindArtistLikeForTitle(const _bstr_t& artistName, const _bstr_t& titleName);
    XmlNodePtr FindTitleLikeForArtist(const _bstr_t& titleName, const _bstr_t& artistName);
    XmlNodePtr GetArtistTitleMulitpleSongs2(const _bstr_t& songIDString, LONG hlName);
    XmlNodePtr GetChildVersionForAudioTrackMapID(LONG audioTrackMapID);
    XmlNodePtr GetChildVersionsForArtistAndTitle(const _bstr_t& artistName, const _bstr_t& titleName);
    XmlNodePtr GetConfigurationVariable(const _bstr_t& name);
    XmlNodePtr GetSongNote(const _bstr_t& artistName, const _bstr_t& titleName);
    XmlNodePtr GetSongsLike2(const _bstr_t& titleName, const _bstr_t& artistName, BYTE exact);
    XmlNodePtr GetSongsLike(const _bstr_t& titleName, const _bstr_t& artistName);
    XmlNodePtr LookUp(const _bstr_t& lookup_code);
    XmlNodePtr SearchByIDAndData2(const _bstr_t& songid, const _bstr_t& artist, const _bstr_t& title, LONG hlNames);
    XmlNodePtr get_all_formats();
    XmlNodePtr get_all_matches_for_artist(const _bstr_t& artist);
    XmlNodePtr get_all_matches_for_artist_and_title(const _bstr_t& artist_1, const _bstr_t& title_2);
    XmlNodePtr get_all_matches_for_title(const _bstr_t& title);
    XmlNodePtr get_artist_and_title_for_song2(LONG song_id1, LONG hlName);
    XmlNodePtr get_artist_for_song2(LONG song_id1, LONG hlName);
    XmlNodePtr get_title_for_song2(LONG song_id1, LONG hlName);
    XmlNodePtr get_songID_for_artist_and_title(const _bstr_t& artist_1, const _bstr_t& title_2);
    XmlNodePtr get_unreviewed(LONG max_row_count);
    XmlNodePtr insert_artist_and_title(const _bstr_t& artist, LONG artistID, const _bstr_t& title, LONG titleID);
    XmlNodePtr load_admin_id_value(const _bstr_t& parameter_name_parm);
};

}  // namespace songchooser
