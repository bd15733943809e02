/*
 * Declares one back-end handler per operation. Each handler is called with the Call, which carries
 * the database connection, the calling user and the operation name, and with the request structure
 * from soapH.h. Row sets come back as backend::Table, single values as int or time_t, audio as raw
 * bytes, and pure writes return nothing. Some handlers refuse bad input by throwing ServiceFault.
 * SetReviewed4 calls the shared RecordVerifier after updating an item, and the verifier-list
 * queries read verified_by joined to the items.
 */
#pragma once
// What each of the 69 operations does in the back-end.

#include <vector>

#include "backend_call.h"
#include "soapH.h"

namespace backend::ops {

// Returns a user id, -1 for a disabled login, or 0 for no match.
int Verify(Call& call, const _ns1__Verify& request);
backend::Table get_user_info(Call& call, const _ns1__get_USCOREuser_USCOREinfo& request);
// Acts on call.userId and throws ServiceFault when the new password is null or empty.
void ChangeUserPassword(Call& call, const _ns1__ChangeUserPassword& request);
backend::Table GetApplicationVersion(Call& call, const _ns1__GetApplicationVersion& request);
backend::Table load_admin_id_value(Call& call, const _ns1__load_USCOREadmin_USCOREid_USCOREvalue& request);
backend::Table get_all_stations_with_markets3(Call& call, const _ns1__get_USCOREall_USCOREstations_USCOREwith_USCOREmarkets3& request);
backend::Table get_all_formats2(Call& call, const _ns1__get_USCOREall_USCOREformats2& request);
backend::Table get_all_markets(Call& call, const _ns1__get_USCOREall_USCOREmarkets& request);
backend::Table GetMediaSets(Call& call, const _ns1__GetMediaSets& request);
backend::Table GetAudioRetentionForStations(Call& call, const _ns1__GetAudioRetentionForStations& request);
// SourceNameString is 'Imported' for a source_type of 'import' and 'Detection' for anything else;
// an unknown item gives no row.
backend::Table GetSourceNameString2(Call& call, const _ns1__GetSourceNameString2& request);
// Gives rows only for items whose source_type is 'import'. The title id goes to song_songID for
// type 1 and to spot_accountID otherwise.
backend::Table IsThisImportedFingerprint(Call& call, const _ns1__IsThisImportedFingerprint& request);
// Returns the bytes from a test's item_audio plan, or else a GSM tone as long as the item's
// longest airplay, capped at 30 seconds.
std::vector<unsigned char> NR_Get_Audio_From_Fingerprints(Call& call, const _ns1__NR_USCOREGet_USCOREAudio_USCOREFrom_USCOREFingerprints& request);
// Returns 0 for an unknown item.
int GetAudioTrackMapIDForSonitrakID(Call& call, const _ns1__GetAudioTrackMapIDForSonitrakID& request);
void SetAudioTrackMapIDForSonitrakID(Call& call, const _ns1__SetAudioTrackMapIDForSonitrakID& request);
// verifierName stays empty while the item's reviewed value is 0.
backend::Table GetTitlerVerifierForSonitrakID(Call& call, const _ns1__GetTitlerVerifierForSonitrakID& request);
backend::Table get_title_id_and_type_for_sonitrak_id(Call& call, const _ns1__get_USCOREtitle_USCOREid_USCOREand_USCOREtype_USCOREfor_USCOREsonitrak_USCOREid& request);
backend::Table get_airplay_with_titles2(Call& call, const _ns1__get_USCOREairplay_USCOREwith_USCOREtitles2& request);
// Local-time time_t values; both return 0 when the station has no airplays or its stored time
// cannot be parsed.
time_t GetEarliestStartTimeForStation(Call& call, const _ns1__GetEarliestStartTimeForStation& request);
time_t GetLastStartTimeForStation(Call& call, const _ns1__GetLastStartTimeForStation& request);
backend::Table get_longest_airplay_of_sonitrak_id(Call& call, const _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid& request);
backend::Table get_longest_airplay_of_sonitrak_id_since2(Call& call, const _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid_USCOREsince2& request);
backend::Table get_longest_airplay_of_title_id2(Call& call, const _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREtitle_USCOREid2& request);
backend::Table GetAirplayForVerifyVerifier(Call& call, const _ns1__GetAirplayForVerifyVerifier& request);
backend::Table get_all_airplays_for_sonitrak_id_with_audio_indicator(Call& call, const _ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREsonitrak_USCOREid_USCOREwith_USCOREaudio_USCOREindicator& request);
backend::Table get_all_airplays_for_title_with_audio_indicator3(Call& call, const _ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREtitle_USCOREwith_USCOREaudio_USCOREindicator3& request);
backend::Table GetCountAirplaysForTitle(Call& call, const _ns1__GetCountAirplaysForTitle& request);
// Returns the id of the item created for the inserted airplay.
int InsertAirplayEntry2(Call& call, const _ns1__InsertAirplayEntry2& request);
// Reads back-to-back AIRPLAY elements from xmlData, with M/d/yyyy times and an optional AM/PM.
void DeleteAirplays(Call& call, const _ns1__DeleteAirplays& request);
void ChangeAirplaySTID(Call& call, const _ns1__ChangeAirplaySTID& request);
// Both split forms run the same code and return the kept part first, then any cut-off parts.
backend::Table DiscoverySplit(Call& call, const _ns1__DiscoverySplit& request);
backend::Table DiscoverySplitOldMethod(Call& call, const _ns1__DiscoverySplitOldMethod& request);
int SonitrakFingerprint_Add2(Call& call, const _ns1__SonitrakFingerprint_USCOREAdd2& request);
int SonitrakFingerprint_RemoveFromAllStations(Call& call, const _ns1__SonitrakFingerprint_USCORERemoveFromAllStations& request);
void ChangeSTIDTypeTitle(Call& call, const _ns1__ChangeSTIDTypeTitle& request);
void ChangeTitleForSonitrakID2(Call& call, const _ns1__ChangeTitleForSonitrakID2& request);
// The returned changed count covers only the airplays update.
backend::Table retitle_sonitrak_id5(Call& call, const _ns1__retitle_USCOREsonitrak_USCOREid5& request);
backend::Table RetitleSonitrakIDAndDescendants(Call& call, const _ns1__RetitleSonitrakIDAndDescendants& request);
backend::Table UntitleSonitrakIDAndDescendants2(Call& call, const _ns1__UntitleSonitrakIDAndDescendants2& request);
int CreateNewSTIDForRetitles(Call& call, const _ns1__CreateNewSTIDForRetitles& request);
// Does nothing when the HL song id is 0 or equals the NF id. Otherwise it copies the HL names onto
// the NF song inside one Atomically block.
void ChangeNFArtistTitleForHLArtistTitle(Call& call, const _ns1__ChangeNFArtistTitleForHLArtistTitle& request);
backend::Table get_num_sonitrak_ids_for_title_id(Call& call, const _ns1__get_USCOREnum_USCOREsonitrak_USCOREids_USCOREfor_USCOREtitle_USCOREid& request);
int GetNumNewspaperSpotsWithTitle(Call& call, const _ns1__GetNumNewspaperSpotsWithTitle& request);
// Removes only the lock the given user holds for that title and segment type.
void UnlockTitle(Call& call, const _ns1__UnlockTitle& request);
backend::Table SetReviewed3(Call& call, const _ns1__SetReviewed3& request);
// Returns the item's reviewed value as it was before the call.
int SetReviewed4(Call& call, const _ns1__SetReviewed4& request);
void SetIsDRForSonitrakIDWithProductivity(Call& call, const _ns1__SetIsDRForSonitrakIDWithProductivity& request);
void ReCrossCheckSonitrakID(Call& call, const _ns1__ReCrossCheckSonitrakID& request);
backend::Table ReCrossCheckRelated2(Call& call, const _ns1__ReCrossCheckRelated2& request);
// Marks every item of the title unreviewed and logs a productivity row holding the body of the
// latest stored request.
void UnverifyAndAddProductivity(Call& call, const _ns1__UnverifyAndAddProductivity& request);
void InsertReviewSessions2(Call& call, const _ns1__InsertReviewSessions2& request);
void insert_productivity_item4(Call& call, const _ns1__insert_USCOREproductivity_USCOREitem4& request);
void insert_productivity_item5(Call& call, const _ns1__insert_USCOREproductivity_USCOREitem5& request);
backend::Table GetTitlesToReview6(Call& call, const _ns1__GetTitlesToReview6& request);
// A max_row_count of 0 or less means no row limit.
backend::Table get_sonitrakids_for_review7(Call& call, const _ns1__get_USCOREsonitrakids_USCOREfor_USCOREreview7& request);
backend::Table get_songs_in_format_for_review6(Call& call, const _ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview6& request);
backend::Table get_songs_in_format_for_review5(Call& call, const _ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview5& request);
backend::Table get_spots_in_market_for_review5(Call& call, const _ns1__get_USCOREspots_USCOREin_USCOREmarket_USCOREfor_USCOREreview5& request);
backend::Table get_one_sonitrakID_for_review2(Call& call, const _ns1__get_USCOREone_USCOREsonitrakID_USCOREfor_USCOREreview2& request);
backend::Table GetSonitrakIDsForTitleLock6(Call& call, const _ns1__GetSonitrakIDsForTitleLock6& request);
backend::Table GetSonitrakIDsForTitleLockMediaSet3(Call& call, const _ns1__GetSonitrakIDsForTitleLockMediaSet3& request);
// A verifier value of 1 fills the verifier column for reviewed items; rows are grouped per item
// and ordered by id.
backend::Table GetSonitrakIDsForMetaTitle(Call& call, const _ns1__GetSonitrakIDsForMetaTitle& request);
// Pages through unreviewed type-9 items with ids above oldPacketID, returning 50 rows when maxRows
// is 0 or less.
backend::Table NextJunkMultiModeSTIDs2(Call& call, const _ns1__NextJunkMultiModeSTIDs2& request);
// The handler does nothing.
void ClearJunkMultiModeSTIDs2(Call& call, const _ns1__ClearJunkMultiModeSTIDs2& request);
backend::Table GetVerifierToVerify2(Call& call, const _ns1__GetVerifierToVerify2& request);
// Newest airplays come first, and a maxRows of 0 or less means no limit. The junked list below
// does the same with the segment type fixed to 9.
backend::Table GetListTitledToVerifyVerifiers3(Call& call, const _ns1__GetListTitledToVerifyVerifiers3& request);
backend::Table GetListJunkedToVerifyVerifiers3(Call& call, const _ns1__GetListJunkedToVerifyVerifiers3& request);
int INS_VerifyVerifier(Call& call, const _ns1__INS_USCOREVerifyVerifier& request);
int upd_VerifyVerifier_endTime(Call& call, const _ns1__upd_USCOREVerifyVerifier_USCOREendTime& request);
// The verifying user of an item, whose list the verifier checks read.
void RecordVerifier(Call& call, int stid, int userId);

}  // namespace backend::ops
