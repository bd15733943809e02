#include "WebServiceProxy.h"

#include "picklist/service_names.h"

namespace songchooser {

WebServiceProxy::WebServiceProxy()
    : WebServiceProxyBase(Options{.createObjectsNow = false, .recordMissingErrorDetail = false}) {
    SetServiceNamespace(_bstr_t(kPickListServiceNamespace));
}

void WebServiceProxy::ChangeElementField(LONG songID, const _bstr_t& artistName, const _bstr_t& titleName) {
    BeginCall(_bstr_t(u"ChangeElementField"));
    AddParameter(_bstr_t(u"songID"), songID);
    AddParameter(_bstr_t(u"artistName"), artistName);
    AddParameter(_bstr_t(u"titleName"), titleName);
    EndCall();
}

void WebServiceProxy::InsertUpdateSongNote(LONG songID, const _bstr_t& songNote) {
    BeginCall(_bstr_t(u"InsertUpdateSongNote"));
    AddParameter(_bstr_t(u"songID"), songID);
    AddParameter(_bstr_t(u"songNote"), songNote);
    EndCall();
}

void WebServiceProxy::delete_song(LONG songID) {
    BeginCall(_bstr_t(u"delete_song"));
    AddParameter(_bstr_t(u"songID"), songID);
    EndCall();
}

void WebServiceProxy::edit_artist_and_title(LONG songID, const _bstr_t& artist, LONG artistID, const _bstr_t& title, LONG titleID) {
    BeginCall(_bstr_t(u"edit_artist_and_title"));
    AddParameter(_bstr_t(u"songID"), songID);
    AddParameter(_bstr_t(u"artist"), artist);
    AddParameter(_bstr_t(u"artistID"), artistID);
    AddParameter(_bstr_t(u"title"), title);
    AddParameter(_bstr_t(u"titleID"), titleID);
    EndCall();
}

void WebServiceProxy::set_reviewed(LONG songID, BYTE reviewed) {
    BeginCall(_bstr_t(u"set_reviewed"));
    AddParameter(_bstr_t(u"songID"), songID);
    AddParameter(_bstr_t(u"reviewed"), reviewed);
    EndCall();
}

void WebServiceProxy::update_Pick_List_Preferences(const _bstr_t& user_login_name_1, LONG initial_focus_2) {
    BeginCall(_bstr_t(u"update_Pick_List_Preferences"));
    AddParameter(_bstr_t(u"user_login_name_1"), user_login_name_1);
    AddParameter(_bstr_t(u"initial_focus_2"), initial_focus_2);
    EndCall();
}

XmlNodePtr WebServiceProxy::FindAllArtistLike(const _bstr_t& name_1) {
    BeginCall(_bstr_t(u"FindAllArtistLike"));
    AddParameter(_bstr_t(u"name_1"), name_1);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::FindAllTitleLike(const _bstr_t& name_1) {
    BeginCall(_bstr_t(u"FindAllTitleLike"));
    AddParameter(_bstr_t(u"name_1"), name_1);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::FindArtistLike(const _bstr_t& name_1) {
    BeginCall(_bstr_t(u"FindArtistLike"));
    AddParameter(_bstr_t(u"name_1"), name_1);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::FindTitleLike(const _bstr_t& name_1) {
    BeginCall(_bstr_t(u"FindTitleLike"));
    AddParameter(_bstr_t(u"name_1"), name_1);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::FindAllArtistLikeForTitle(const _bstr_t& artistName, const _bstr_t& titleName) {
    BeginCall(_bstr_t(u"FindAllArtistLikeForTitle"));
    AddParameter(_bstr_t(u"artistName"), artistName);
    AddParameter(_bstr_t(u"titleName"), titleName);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::FindAllTitleLikeForArtist(const _bstr_t& titleName, const _bstr_t& artistName) {
    BeginCall(_bstr_t(u"FindAllTitleLikeForArtist"));
    AddParameter(_bstr_t(u"titleName"), titleName);
    AddParameter(_bstr_t(u"artistName"), artistName);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::FindArtistLikeForTitle(const _bstr_t& artistName, const _bstr_t& titleName) {
    BeginCall(_bstr_t(u"FindArtistLikeForTitle"));
    AddParameter(_bstr_t(u"artistName"), artistName);
    AddParameter(_bstr_t(u"titleName"), titleName);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::FindTitleLikeForArtist(const _bstr_t& titleName, const _bstr_t& artistName) {
    BeginCall(_bstr_t(u"FindTitleLikeForArtist"));
    AddParameter(_bstr_t(u"titleName"), titleName);
    AddParameter(_bstr_t(u"artistName"), artistName);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::GetArtistTitleMulitpleSongs2(const _bstr_t& songIDString, LONG hlName) {
    BeginCall(_bstr_t(u"GetArtistTitleMulitpleSongs2"));
    AddParameter(_bstr_t(u"songIDString"), songIDString);
    AddParameter(_bstr_t(u"hlName"), hlName);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::GetChildVersionForAudioTrackMapID(LONG audioTrackMapID) {
    BeginCall(_bstr_t(u"GetChildVersionForAudioTrackMapID"));
    AddParameter(_bstr_t(u"audioTrackMapID"), audioTrackMapID);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::GetChildVersionsForArtistAndTitle(const _bstr_t& artistName, const _bstr_t& titleName) {
    BeginCall(_bstr_t(u"GetChildVersionsForArtistAndTitle"));
    AddParameter(_bstr_t(u"artistName"), artistName);
    AddParameter(_bstr_t(u"titleName"), titleName);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::GetConfigurationVariable(const _bstr_t& name) {
    BeginCall(_bstr_t(u"GetConfigurationVariable"));
    AddParameter(_bstr_t(u"name"), name);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::GetSongNote(const _bstr_t& artistName, const _bstr_t& titleName) {
    BeginCall(_bstr_t(u"GetSongNote"));
    AddParameter(_bstr_t(u"artistName"), artistName);
    AddParameter(_bstr_t(u"titleName"), titleName);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::GetSongsLike2(const _bstr_t& titleName, const _bstr_t& artistName, BYTE exact) {
    BeginCall(_bstr_t(u"GetSongsLike2"));
    AddParameter(_bstr_t(u"titleName"), titleName);
    AddParameter(_bstr_t(u"artistName"), artistName);
    AddBooleanParameter(_bstr_t(u"exact"), exact);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::GetSongsLike(const _bstr_t& titleName, const _bstr_t& artistName) {
    BeginCall(_bstr_t(u"GetSongsLike"));
    AddParameter(_bstr_t(u"titleName"), titleName);
    AddParameter(_bstr_t(u"artistName"), artistName);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::LookUp(const _bstr_t& lookup_code) {
    BeginCall(_bstr_t(u"LookUp"));
    AddParameter(_bstr_t(u"lookup_code"), lookup_code);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::SearchByIDAndData2(const _bstr_t& songid, const _bstr_t& artist, const _bstr_t& title, LONG hlNames) {
    BeginCall(_bstr_t(u"SearchByIDAndData2"));
    AddParameter(_bstr_t(u"songid"), songid);
    AddParameter(_bstr_t(u"artist"), artist);
    AddParameter(_bstr_t(u"title"), title);
    AddParameter(_bstr_t(u"hlNames"), hlNames);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::get_all_formats() {
    BeginCall(_bstr_t(u"get_all_formats"));
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::get_all_matches_for_artist(const _bstr_t& artist) {
    BeginCall(_bstr_t(u"get_all_matches_for_artist"));
    AddParameter(_bstr_t(u"artist"), artist);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::get_all_matches_for_artist_and_title(const _bstr_t& artist_1, const _bstr_t& title_2) {
    BeginCall(_bstr_t(u"get_all_matches_for_artist_and_title"));
    AddParameter(_bstr_t(u"artist_1"), artist_1);
    AddParameter(_bstr_t(u"title_2"), title_2);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::get_all_matches_for_title(const _bstr_t& title) {
    BeginCall(_bstr_t(u"get_all_matches_for_title"));
    AddParameter(_bstr_t(u"title"), title);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::get_artist_and_title_for_song2(LONG song_id1, LONG hlName) {
    BeginCall(_bstr_t(u"get_artist_and_title_for_song2"));
    AddParameter(_bstr_t(u"song_id1"), song_id1);
    AddParameter(_bstr_t(u"hlName"), hlName);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::get_artist_for_song2(LONG song_id1, LONG hlName) {
    BeginCall(_bstr_t(u"get_artist_for_song2"));
    AddParameter(_bstr_t(u"song_id1"), song_id1);
    AddParameter(_bstr_t(u"hlName"), hlName);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::get_title_for_song2(LONG song_id1, LONG hlName) {
    BeginCall(_bstr_t(u"get_title_for_song2"));
    AddParameter(_bstr_t(u"song_id1"), song_id1);
    AddParameter(_bstr_t(u"hlName"), hlName);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::get_songID_for_artist_and_title(const _bstr_t& artist_1, const _bstr_t& title_2) {
    BeginCall(_bstr_t(u"get_songID_for_artist_and_title"));
    AddParameter(_bstr_t(u"artist_1"), artist_1);
    AddParameter(_bstr_t(u"title_2"), title_2);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::get_unreviewed(LONG max_row_count) {
    BeginCall(_bstr_t(u"get_unreviewed"));
    AddParameter(_bstr_t(u"max_row_count"), max_row_count);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::insert_artist_and_title(const _bstr_t& artist, LONG artistID, const _bstr_t& title, LONG titleID) {
    BeginCall(_bstr_t(u"insert_artist_and_title"));
    AddParameter(_bstr_t(u"artist"), artist);
    AddParameter(_bstr_t(u"artistID"), artistID);
    AddParameter(_bstr_t(u"title"), title);
    AddParameter(_bstr_t(u"titleID"), titleID);
    EndCall();
    return GetResult();
}

XmlNodePtr WebServiceProxy::load_admin_id_value(const _bstr_t& parameter_name_parm) {
    BeginCall(_bstr_t(u"load_admin_id_value"));
    AddParameter(_bstr_t(u"parameter_name_parm"), parameter_name_parm);
    EndCall();
    return GetResult();
}

}  // namespace songchooser
