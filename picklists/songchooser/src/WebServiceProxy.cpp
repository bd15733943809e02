/*
 * Exposes each remote pick-list operation as a method that passes its arguments, by name, to the
 * base proxy. Operations whose reply is not read go through Call, and the others return the reply
 * node from Ask. Both take the operation name followed by name/value pairs. The strings are sent
 * exactly as written, so changing a literal changes the request the service receives. The
 * constructor sets the options and the namespace before any call is made on the object.
 */
#include "WebServiceProxy.h"

#include "picklist/service_names.h"

namespace songchooser {

// The namespace is set here so that every later Call or Ask on this object uses it.
WebServiceProxy::WebServiceProxy()
    : WebServiceProxyBase(Options{.createObjectsNow = false, .recordMissingErrorDetail = false}) {
    SetServiceNamespace(_bstr_t(kPickListServiceNamespace));
}

// Call sends the operation and returns nothing to the caller. Arguments alternate between
// parameter name and value, in the order the service lists them.
void WebServiceProxy::ChangeElementField(LONG songID, const _bstr_t& artistName, const _bstr_t& titleName) {
    Call(u"ChangeElementField", u"songID", songID, u"artistName", artistName, u"titleName", titleName);
}

void WebServiceProxy::InsertUpdateSongNote(LONG songID, const _bstr_t& songNote) {
    Call(u"InsertUpdateSongNote", u"songID", songID, u"songNote", songNote);
}

// Takes only the song id; nothing comes back to show whether the song was removed.
void WebServiceProxy::delete_song(LONG songID) { Call(u"delete_song", u"songID", songID); }

// Both the texts and their ids are sent, in the order artist, artistID, title, titleID.
void WebServiceProxy::edit_artist_and_title(LONG songID, const _bstr_t& artist, LONG artistID, const _bstr_t& title, LONG titleID) {
    Call(u"edit_artist_and_title", u"songID", songID, u"artist", artist, u"artistID", artistID, u"title", title,
         u"titleID", titleID);
}

// The byte is passed as a plain value through Call, unlike the exact flag in GetSongsLike2, which
// is added as a boolean parameter.
void WebServiceProxy::set_reviewed(LONG songID, BYTE reviewed) {
    Call(u"set_reviewed", u"songID", songID, u"reviewed", reviewed);
}

// Sends the layout value (0, 1 or 2) stored for the given login name.
void WebServiceProxy::update_Pick_List_Preferences(const _bstr_t& user_login_name_1, LONG initial_focus_2) {
    Call(u"update_Pick_List_Preferences", u"user_login_name_1", user_login_name_1, u"initial_focus_2", initial_focus_2);
}

// Ask returns the service's reply node for the caller to read.
XmlNodePtr WebServiceProxy::FindAllArtistLike(const _bstr_t& name_1) {
    return Ask(u"FindAllArtistLike", u"name_1", name_1);
}

XmlNodePtr WebServiceProxy::FindAllTitleLike(const _bstr_t& name_1) {
    return Ask(u"FindAllTitleLike", u"name_1", name_1);
}

XmlNodePtr WebServiceProxy::FindArtistLike(const _bstr_t& name_1) { return Ask(u"FindArtistLike", u"name_1", name_1); }

XmlNodePtr WebServiceProxy::FindTitleLike(const _bstr_t& name_1) { return Ask(u"FindTitleLike", u"name_1", name_1); }

// The ForTitle and ForArtist forms send the name being searched first and the fixed other name
// second.
XmlNodePtr WebServiceProxy::FindAllArtistLikeForTitle(const _bstr_t& artistName, const _bstr_t& titleName) {
    return Ask(u"FindAllArtistLikeForTitle", u"artistName", artistName, u"titleName", titleName);
}

XmlNodePtr WebServiceProxy::FindAllTitleLikeForArtist(const _bstr_t& titleName, const _bstr_t& artistName) {
    return Ask(u"FindAllTitleLikeForArtist", u"titleName", titleName, u"artistName", artistName);
}

XmlNodePtr WebServiceProxy::FindArtistLikeForTitle(const _bstr_t& artistName, const _bstr_t& titleName) {
    return Ask(u"FindArtistLikeForTitle", u"artistName", artistName, u"titleName", titleName);
}

XmlNodePtr WebServiceProxy::FindTitleLikeForArtist(const _bstr_t& titleName, const _bstr_t& artistName) {
    return Ask(u"FindTitleLikeForArtist", u"titleName", titleName, u"artistName", artistName);
}

// The ids travel as one string parameter.
XmlNodePtr WebServiceProxy::GetArtistTitleMulitpleSongs2(const _bstr_t& songIDString, LONG hlName) {
    return Ask(u"GetArtistTitleMulitpleSongs2", u"songIDString", songIDString, u"hlName", hlName);
}

XmlNodePtr WebServiceProxy::GetChildVersionForAudioTrackMapID(LONG audioTrackMapID) {
    return Ask(u"GetChildVersionForAudioTrackMapID", u"audioTrackMapID", audioTrackMapID);
}

XmlNodePtr WebServiceProxy::GetChildVersionsForArtistAndTitle(const _bstr_t& artistName, const _bstr_t& titleName) {
    return Ask(u"GetChildVersionsForArtistAndTitle", u"artistName", artistName, u"titleName", titleName);
}

XmlNodePtr WebServiceProxy::GetConfigurationVariable(const _bstr_t& name) {
    return Ask(u"GetConfigurationVariable", u"name", name);
}

XmlNodePtr WebServiceProxy::GetSongNote(const _bstr_t& artistName, const _bstr_t& titleName) {
    return Ask(u"GetSongNote", u"artistName", artistName, u"titleName", titleName);
}

// The request is built step by step: the call is opened, titleName, artistName and exact are added
// in that order, the call is closed, and the result is read only after EndCall. Here exact is sent
// as a boolean parameter, not as a plain value.
XmlNodePtr WebServiceProxy::GetSongsLike2(const _bstr_t& titleName, const _bstr_t& artistName, BYTE exact) {
    BeginCall(_bstr_t(u"GetSongsLike2"));
    AddParameter(_bstr_t(u"titleName"), titleName);
    AddParameter(_bstr_t(u"artistName"), artistName);
    AddBooleanParameter(_bstr_t(u"exact"), exact);
    EndCall();
    return GetResult();
}

// Sends the same two names without the exact flag.
XmlNodePtr WebServiceProxy::GetSongsLike(const _bstr_t& titleName, const _bstr_t& artistName) {
    return Ask(u"GetSongsLike", u"titleName", titleName, u"artistName", artistName);
}

XmlNodePtr WebServiceProxy::LookUp(const _bstr_t& lookup_code) { return Ask(u"LookUp", u"lookup_code", lookup_code); }

XmlNodePtr WebServiceProxy::SearchByIDAndData2(const _bstr_t& songid, const _bstr_t& artist, const _bstr_t& title, LONG hlNames) {
    return Ask(u"SearchByIDAndData2", u"songid", songid, u"artist", artist, u"title", title, u"hlNames", hlNames);
}

// The operation is sent with no parameters.
XmlNodePtr WebServiceProxy::get_all_formats() { return Ask(u"get_all_formats"); }

XmlNodePtr WebServiceProxy::get_all_matches_for_artist(const _bstr_t& artist) {
    return Ask(u"get_all_matches_for_artist", u"artist", artist);
}

XmlNodePtr WebServiceProxy::get_all_matches_for_artist_and_title(const _bstr_t& artist_1, const _bstr_t& title_2) {
    return Ask(u"get_all_matches_for_artist_and_title", u"artist_1", artist_1, u"title_2", title_2);
}

XmlNodePtr WebServiceProxy::get_all_matches_for_title(const _bstr_t& title) {
    return Ask(u"get_all_matches_for_title", u"title", title);
}

// The song id and hlName go as numbers.
XmlNodePtr WebServiceProxy::get_artist_and_title_for_song2(LONG song_id1, LONG hlName) {
    return Ask(u"get_artist_and_title_for_song2", u"song_id1", song_id1, u"hlName", hlName);
}

XmlNodePtr WebServiceProxy::get_artist_for_song2(LONG song_id1, LONG hlName) {
    return Ask(u"get_artist_for_song2", u"song_id1", song_id1, u"hlName", hlName);
}

XmlNodePtr WebServiceProxy::get_title_for_song2(LONG song_id1, LONG hlName) {
    return Ask(u"get_title_for_song2", u"song_id1", song_id1, u"hlName", hlName);
}

XmlNodePtr WebServiceProxy::get_songID_for_artist_and_title(const _bstr_t& artist_1, const _bstr_t& title_2) {
    return Ask(u"get_songID_for_artist_and_title", u"artist_1", artist_1, u"title_2", title_2);
}

// max_row_count is passed as the service's row limit.
XmlNodePtr WebServiceProxy::get_unreviewed(LONG max_row_count) {
    return Ask(u"get_unreviewed", u"max_row_count", max_row_count);
}

// Unlike edit_artist_and_title, this one returns the reply node, so the caller can read what the
// service sends back.
XmlNodePtr WebServiceProxy::insert_artist_and_title(const _bstr_t& artist, LONG artistID, const _bstr_t& title, LONG titleID) {
    return Ask(u"insert_artist_and_title", u"artist", artist, u"artistID", artistID, u"title", title,
               u"titleID", titleID);
}

// Sends one parameter name and returns the node the service sends back.
XmlNodePtr WebServiceProxy::load_admin_id_value(const _bstr_t& parameter_name_parm) {
    return Ask(u"load_admin_id_value", u"parameter_name_parm", parameter_name_parm);
}

}  // namespace songchooser
