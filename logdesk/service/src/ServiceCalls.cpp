// The service's call names over the generated stubs: each call goes through the call layer
// (previous reply freed, fault codes mapped).

#include "logdesk/service/ServiceCalls.h"
#include "logdesk/service/CallLayer.h"

// The generated stubs under the names that generated_call_names.h gives them.
int logdesk_generated_call_Verify(struct soap*, const char*, const char*, _ns1__Verify*, _ns1__VerifyResponse&);
// Each stub takes the context, the endpoint and action strings, and the request by pointer, and
// fills the response through a reference. The int it returns is what its wrapper below hands to
// EndCall.
int logdesk_generated_call_get_user_info(struct soap*, const char*, const char*, _ns1__get_USCOREuser_USCOREinfo*, _ns1__get_USCOREuser_USCOREinfoResponse&);
int logdesk_generated_call_ChangeUserPassword(struct soap*, const char*, const char*, _ns1__ChangeUserPassword*, _ns1__ChangeUserPasswordResponse&);
int logdesk_generated_call_GetApplicationVersion(struct soap*, const char*, const char*, _ns1__GetApplicationVersion*, _ns1__GetApplicationVersionResponse&);
int logdesk_generated_call_load_admin_id_value(struct soap*, const char*, const char*, _ns1__load_USCOREadmin_USCOREid_USCOREvalue*, _ns1__load_USCOREadmin_USCOREid_USCOREvalueResponse&);
int logdesk_generated_call_get_all_stations_with_markets3(struct soap*, const char*, const char*, _ns1__get_USCOREall_USCOREstations_USCOREwith_USCOREmarkets3*, _ns1__get_USCOREall_USCOREstations_USCOREwith_USCOREmarkets3Response&);
int logdesk_generated_call_get_all_formats2(struct soap*, const char*, const char*, _ns1__get_USCOREall_USCOREformats2*, _ns1__get_USCOREall_USCOREformats2Response&);
int logdesk_generated_call_get_all_markets(struct soap*, const char*, const char*, _ns1__get_USCOREall_USCOREmarkets*, _ns1__get_USCOREall_USCOREmarketsResponse&);
int logdesk_generated_call_GetMediaSets(struct soap*, const char*, const char*, _ns1__GetMediaSets*, _ns1__GetMediaSetsResponse&);
int logdesk_generated_call_GetAudioRetentionForStations(struct soap*, const char*, const char*, _ns1__GetAudioRetentionForStations*, _ns1__GetAudioRetentionForStationsResponse&);
int logdesk_generated_call_GetSourceNameString2(struct soap*, const char*, const char*, _ns1__GetSourceNameString2*, _ns1__GetSourceNameString2Response&);
int logdesk_generated_call_IsThisImportedFingerprint(struct soap*, const char*, const char*, _ns1__IsThisImportedFingerprint*, _ns1__IsThisImportedFingerprintResponse&);
int logdesk_generated_call_NR_Get_Audio_From_Fingerprints(struct soap*, const char*, const char*, _ns1__NR_USCOREGet_USCOREAudio_USCOREFrom_USCOREFingerprints*, _ns1__NR_USCOREGet_USCOREAudio_USCOREFrom_USCOREFingerprintsResponse&);
int logdesk_generated_call_GetAudioTrackMapIDForSonitrakID(struct soap*, const char*, const char*, _ns1__GetAudioTrackMapIDForSonitrakID*, _ns1__GetAudioTrackMapIDForSonitrakIDResponse&);
int logdesk_generated_call_SetAudioTrackMapIDForSonitrakID(struct soap*, const char*, const char*, _ns1__SetAudioTrackMapIDForSonitrakID*, _ns1__SetAudioTrackMapIDForSonitrakIDResponse&);
int logdesk_generated_call_GetTitlerVerifierForSonitrakID(struct soap*, const char*, const char*, _ns1__GetTitlerVerifierForSonitrakID*, _ns1__GetTitlerVerifierForSonitrakIDResponse&);
int logdesk_generated_call_get_title_id_and_type_for_sonitrak_id(struct soap*, const char*, const char*, _ns1__get_USCOREtitle_USCOREid_USCOREand_USCOREtype_USCOREfor_USCOREsonitrak_USCOREid*, _ns1__get_USCOREtitle_USCOREid_USCOREand_USCOREtype_USCOREfor_USCOREsonitrak_USCOREidResponse&);
int logdesk_generated_call_get_airplay_with_titles2(struct soap*, const char*, const char*, _ns1__get_USCOREairplay_USCOREwith_USCOREtitles2*, _ns1__get_USCOREairplay_USCOREwith_USCOREtitles2Response&);
int logdesk_generated_call_GetEarliestStartTimeForStation(struct soap*, const char*, const char*, _ns1__GetEarliestStartTimeForStation*, _ns1__GetEarliestStartTimeForStationResponse&);
int logdesk_generated_call_GetLastStartTimeForStation(struct soap*, const char*, const char*, _ns1__GetLastStartTimeForStation*, _ns1__GetLastStartTimeForStationResponse&);
int logdesk_generated_call_get_longest_airplay_of_sonitrak_id(struct soap*, const char*, const char*, _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid*, _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREidResponse&);
int logdesk_generated_call_get_longest_airplay_of_sonitrak_id_since2(struct soap*, const char*, const char*, _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid_USCOREsince2*, _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid_USCOREsince2Response&);
int logdesk_generated_call_get_longest_airplay_of_title_id2(struct soap*, const char*, const char*, _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREtitle_USCOREid2*, _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREtitle_USCOREid2Response&);
int logdesk_generated_call_GetAirplayForVerifyVerifier(struct soap*, const char*, const char*, _ns1__GetAirplayForVerifyVerifier*, _ns1__GetAirplayForVerifyVerifierResponse&);
int logdesk_generated_call_get_all_airplays_for_sonitrak_id_with_audio_indicator(struct soap*, const char*, const char*, _ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREsonitrak_USCOREid_USCOREwith_USCOREaudio_USCOREindicator*, _ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREsonitrak_USCOREid_USCOREwith_USCOREaudio_USCOREindicatorResponse&);
int logdesk_generated_call_get_all_airplays_for_title_with_audio_indicator3(struct soap*, const char*, const char*, _ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREtitle_USCOREwith_USCOREaudio_USCOREindicator3*, _ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREtitle_USCOREwith_USCOREaudio_USCOREindicator3Response&);
int logdesk_generated_call_GetCountAirplaysForTitle(struct soap*, const char*, const char*, _ns1__GetCountAirplaysForTitle*, _ns1__GetCountAirplaysForTitleResponse&);
int logdesk_generated_call_InsertAirplayEntry2(struct soap*, const char*, const char*, _ns1__InsertAirplayEntry2*, _ns1__InsertAirplayEntry2Response&);
int logdesk_generated_call_DeleteAirplays(struct soap*, const char*, const char*, _ns1__DeleteAirplays*, _ns1__DeleteAirplaysResponse&);
int logdesk_generated_call_ChangeAirplaySTID(struct soap*, const char*, const char*, _ns1__ChangeAirplaySTID*, _ns1__ChangeAirplaySTIDResponse&);
int logdesk_generated_call_DiscoverySplit(struct soap*, const char*, const char*, _ns1__DiscoverySplit*, _ns1__DiscoverySplitResponse&);
int logdesk_generated_call_DiscoverySplitOldMethod(struct soap*, const char*, const char*, _ns1__DiscoverySplitOldMethod*, _ns1__DiscoverySplitOldMethodResponse&);
int logdesk_generated_call_SonitrakFingerprint_Add2(struct soap*, const char*, const char*, _ns1__SonitrakFingerprint_USCOREAdd2*, _ns1__SonitrakFingerprint_USCOREAdd2Response&);
int logdesk_generated_call_SonitrakFingerprint_RemoveFromAllStations(struct soap*, const char*, const char*, _ns1__SonitrakFingerprint_USCORERemoveFromAllStations*, _ns1__SonitrakFingerprint_USCORERemoveFromAllStationsResponse&);
int logdesk_generated_call_ChangeSTIDTypeTitle(struct soap*, const char*, const char*, _ns1__ChangeSTIDTypeTitle*, _ns1__ChangeSTIDTypeTitleResponse&);
int logdesk_generated_call_ChangeTitleForSonitrakID2(struct soap*, const char*, const char*, _ns1__ChangeTitleForSonitrakID2*, _ns1__ChangeTitleForSonitrakID2Response&);
int logdesk_generated_call_retitle_sonitrak_id5(struct soap*, const char*, const char*, _ns1__retitle_USCOREsonitrak_USCOREid5*, _ns1__retitle_USCOREsonitrak_USCOREid5Response&);
int logdesk_generated_call_RetitleSonitrakIDAndDescendants(struct soap*, const char*, const char*, _ns1__RetitleSonitrakIDAndDescendants*, _ns1__RetitleSonitrakIDAndDescendantsResponse&);
int logdesk_generated_call_UntitleSonitrakIDAndDescendants2(struct soap*, const char*, const char*, _ns1__UntitleSonitrakIDAndDescendants2*, _ns1__UntitleSonitrakIDAndDescendants2Response&);
int logdesk_generated_call_CreateNewSTIDForRetitles(struct soap*, const char*, const char*, _ns1__CreateNewSTIDForRetitles*, _ns1__CreateNewSTIDForRetitlesResponse&);
int logdesk_generated_call_ChangeNFArtistTitleForHLArtistTitle(struct soap*, const char*, const char*, _ns1__ChangeNFArtistTitleForHLArtistTitle*, _ns1__ChangeNFArtistTitleForHLArtistTitleResponse&);
int logdesk_generated_call_get_num_sonitrak_ids_for_title_id(struct soap*, const char*, const char*, _ns1__get_USCOREnum_USCOREsonitrak_USCOREids_USCOREfor_USCOREtitle_USCOREid*, _ns1__get_USCOREnum_USCOREsonitrak_USCOREids_USCOREfor_USCOREtitle_USCOREidResponse&);
int logdesk_generated_call_GetNumNewspaperSpotsWithTitle(struct soap*, const char*, const char*, _ns1__GetNumNewspaperSpotsWithTitle*, _ns1__GetNumNewspaperSpotsWithTitleResponse&);
int logdesk_generated_call_UnlockTitle(struct soap*, const char*, const char*, _ns1__UnlockTitle*, _ns1__UnlockTitleResponse&);
int logdesk_generated_call_SetReviewed3(struct soap*, const char*, const char*, _ns1__SetReviewed3*, _ns1__SetReviewed3Response&);
int logdesk_generated_call_SetReviewed4(struct soap*, const char*, const char*, _ns1__SetReviewed4*, _ns1__SetReviewed4Response&);
int logdesk_generated_call_SetIsDRForSonitrakIDWithProductivity(struct soap*, const char*, const char*, _ns1__SetIsDRForSonitrakIDWithProductivity*, _ns1__SetIsDRForSonitrakIDWithProductivityResponse&);
int logdesk_generated_call_ReCrossCheckSonitrakID(struct soap*, const char*, const char*, _ns1__ReCrossCheckSonitrakID*, _ns1__ReCrossCheckSonitrakIDResponse&);
int logdesk_generated_call_ReCrossCheckRelated2(struct soap*, const char*, const char*, _ns1__ReCrossCheckRelated2*, _ns1__ReCrossCheckRelated2Response&);
int logdesk_generated_call_UnverifyAndAddProductivity(struct soap*, const char*, const char*, _ns1__UnverifyAndAddProductivity*, _ns1__UnverifyAndAddProductivityResponse&);
int logdesk_generated_call_InsertReviewSessions2(struct soap*, const char*, const char*, _ns1__InsertReviewSessions2*, _ns1__InsertReviewSessions2Response&);
// These two send stubs take no response argument, so their wrappers have only a status code to
// pass on.
int logdesk_generated_send_insert_productivity_item4(struct soap*, const char*, const char*, _ns1__insert_USCOREproductivity_USCOREitem4*);
int logdesk_generated_send_insert_productivity_item5(struct soap*, const char*, const char*, _ns1__insert_USCOREproductivity_USCOREitem5*);
int logdesk_generated_call_GetTitlesToReview6(struct soap*, const char*, const char*, _ns1__GetTitlesToReview6*, _ns1__GetTitlesToReview6Response&);
int logdesk_generated_call_get_sonitrakids_for_review7(struct soap*, const char*, const char*, _ns1__get_USCOREsonitrakids_USCOREfor_USCOREreview7*, _ns1__get_USCOREsonitrakids_USCOREfor_USCOREreview7Response&);
int logdesk_generated_call_get_songs_in_format_for_review6(struct soap*, const char*, const char*, _ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview6*, _ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview6Response&);
int logdesk_generated_call_get_songs_in_format_for_review5(struct soap*, const char*, const char*, _ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview5*, _ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview5Response&);
int logdesk_generated_call_get_spots_in_market_for_review5(struct soap*, const char*, const char*, _ns1__get_USCOREspots_USCOREin_USCOREmarket_USCOREfor_USCOREreview5*, _ns1__get_USCOREspots_USCOREin_USCOREmarket_USCOREfor_USCOREreview5Response&);
int logdesk_generated_call_get_one_sonitrakID_for_review2(struct soap*, const char*, const char*, _ns1__get_USCOREone_USCOREsonitrakID_USCOREfor_USCOREreview2*, _ns1__get_USCOREone_USCOREsonitrakID_USCOREfor_USCOREreview2Response&);
int logdesk_generated_call_GetSonitrakIDsForTitleLock6(struct soap*, const char*, const char*, _ns1__GetSonitrakIDsForTitleLock6*, _ns1__GetSonitrakIDsForTitleLock6Response&);
int logdesk_generated_call_GetSonitrakIDsForTitleLockMediaSet3(struct soap*, const char*, const char*, _ns1__GetSonitrakIDsForTitleLockMediaSet3*, _ns1__GetSonitrakIDsForTitleLockMediaSet3Response&);
int logdesk_generated_call_GetSonitrakIDsForMetaTitle(struct soap*, const char*, const char*, _ns1__GetSonitrakIDsForMetaTitle*, _ns1__GetSonitrakIDsForMetaTitleResponse&);
int logdesk_generated_call_NextJunkMultiModeSTIDs2(struct soap*, const char*, const char*, _ns1__NextJunkMultiModeSTIDs2*, _ns1__NextJunkMultiModeSTIDs2Response&);
int logdesk_generated_call_ClearJunkMultiModeSTIDs2(struct soap*, const char*, const char*, _ns1__ClearJunkMultiModeSTIDs2*, _ns1__ClearJunkMultiModeSTIDs2Response&);
int logdesk_generated_call_GetVerifierToVerify2(struct soap*, const char*, const char*, _ns1__GetVerifierToVerify2*, _ns1__GetVerifierToVerify2Response&);
int logdesk_generated_call_GetListTitledToVerifyVerifiers3(struct soap*, const char*, const char*, _ns1__GetListTitledToVerifyVerifiers3*, _ns1__GetListTitledToVerifyVerifiers3Response&);
int logdesk_generated_call_GetListJunkedToVerifyVerifiers3(struct soap*, const char*, const char*, _ns1__GetListJunkedToVerifyVerifiers3*, _ns1__GetListJunkedToVerifyVerifiers3Response&);
int logdesk_generated_call_INS_VerifyVerifier(struct soap*, const char*, const char*, _ns1__INS_USCOREVerifyVerifier*, _ns1__INS_USCOREVerifyVerifierResponse&);
int logdesk_generated_call_upd_VerifyVerifier_endTime(struct soap*, const char*, const char*, _ns1__upd_USCOREVerifyVerifier_USCOREendTime*, _ns1__upd_USCOREVerifyVerifier_USCOREendTimeResponse&);

// Every wrapper keeps one order: BeginCall on the context, then the generated stub, whose return
// code becomes EndCall's argument. The caller receives EndCall's result, not the stub's raw code.
int soap_call___ns1__Verify(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__Verify* request, _ns1__VerifyResponse& response) {
    // BeginCall runs before the stub uses the context, so whatever it does to the context is done
    // before the request is written.
    logdesk::service::BeginCall(soap);
    // The stub call is EndCall's argument, so it finishes before EndCall starts, and EndCall runs
    // whatever code the stub returned.
    return logdesk::service::EndCall(soap, logdesk_generated_call_Verify(soap, soap_endpoint, soap_action, request, response));
}

// Same two steps as above. A call added to this file needs both, in this order, or the stub runs
// without BeginCall's preparation or the caller gets the stub's raw code.
int soap_call___ns1__get_user_info(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__get_user_info* request, _ns1__get_user_infoResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_get_user_info(soap, soap_endpoint, soap_action, request, response));
}

// Endpoint and action pass through untouched; the stub receives whatever the caller gave.
int soap_call___ns1__ChangeUserPassword(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__ChangeUserPassword* request, _ns1__ChangeUserPasswordResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_ChangeUserPassword(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__GetApplicationVersion(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__GetApplicationVersion* request, _ns1__GetApplicationVersionResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_GetApplicationVersion(soap, soap_endpoint, soap_action, request, response));
}

// The wrapper neither reads the request nor fills the response; both reach the stub as they came.
int soap_call___ns1__load_admin_id_value(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__load_admin_id_value* request, _ns1__load_admin_id_valueResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_load_admin_id_value(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__get_all_stations_with_markets3(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__get_all_stations_with_markets3* request, _ns1__get_all_stations_with_markets3Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_get_all_stations_with_markets3(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__get_all_formats2(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__get_all_formats2* request, _ns1__get_all_formats2Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_get_all_formats2(soap, soap_endpoint, soap_action, request, response));
}

// The soap context is the only state a wrapper touches, so wrappers on different contexts share
// nothing here.
int soap_call___ns1__get_all_markets(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__get_all_markets* request, _ns1__get_all_marketsResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_get_all_markets(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__GetMediaSets(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__GetMediaSets* request, _ns1__GetMediaSetsResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_GetMediaSets(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__GetAudioRetentionForStations(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__GetAudioRetentionForStations* request, _ns1__GetAudioRetentionForStationsResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_GetAudioRetentionForStations(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__GetSourceNameString2(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__GetSourceNameString2* request, _ns1__GetSourceNameString2Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_GetSourceNameString2(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__IsThisImportedFingerprint(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__IsThisImportedFingerprint* request, _ns1__IsThisImportedFingerprintResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_IsThisImportedFingerprint(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__NR_Get_Audio_From_Fingerprints(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__NR_Get_Audio_From_Fingerprints* request, _ns1__NR_Get_Audio_From_FingerprintsResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_NR_Get_Audio_From_Fingerprints(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__GetAudioTrackMapIDForSonitrakID(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__GetAudioTrackMapIDForSonitrakID* request, _ns1__GetAudioTrackMapIDForSonitrakIDResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_GetAudioTrackMapIDForSonitrakID(soap, soap_endpoint, soap_action, request, response));
}

// A call that changes data on the service goes through the same pair as a read; the wrapper does
// not tell them apart.
int soap_call___ns1__SetAudioTrackMapIDForSonitrakID(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__SetAudioTrackMapIDForSonitrakID* request, _ns1__SetAudioTrackMapIDForSonitrakIDResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_SetAudioTrackMapIDForSonitrakID(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__GetTitlerVerifierForSonitrakID(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__GetTitlerVerifierForSonitrakID* request, _ns1__GetTitlerVerifierForSonitrakIDResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_GetTitlerVerifierForSonitrakID(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__get_title_id_and_type_for_sonitrak_id(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__get_title_id_and_type_for_sonitrak_id* request, _ns1__get_title_id_and_type_for_sonitrak_idResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_get_title_id_and_type_for_sonitrak_id(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__get_airplay_with_titles2(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__get_airplay_with_titles2* request, _ns1__get_airplay_with_titles2Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_get_airplay_with_titles2(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__GetEarliestStartTimeForStation(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__GetEarliestStartTimeForStation* request, _ns1__GetEarliestStartTimeForStationResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_GetEarliestStartTimeForStation(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__GetLastStartTimeForStation(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__GetLastStartTimeForStation* request, _ns1__GetLastStartTimeForStationResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_GetLastStartTimeForStation(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__get_longest_airplay_of_sonitrak_id(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__get_longest_airplay_of_sonitrak_id* request, _ns1__get_longest_airplay_of_sonitrak_idResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_get_longest_airplay_of_sonitrak_id(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__get_longest_airplay_of_sonitrak_id_since2(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__get_longest_airplay_of_sonitrak_id_since2* request, _ns1__get_longest_airplay_of_sonitrak_id_since2Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_get_longest_airplay_of_sonitrak_id_since2(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__get_longest_airplay_of_title_id2(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__get_longest_airplay_of_title_id2* request, _ns1__get_longest_airplay_of_title_id2Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_get_longest_airplay_of_title_id2(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__GetAirplayForVerifyVerifier(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__GetAirplayForVerifyVerifier* request, _ns1__GetAirplayForVerifyVerifierResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_GetAirplayForVerifyVerifier(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__get_all_airplays_for_sonitrak_id_with_audio_indicator(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__get_all_airplays_for_sonitrak_id_with_audio_indicator* request, _ns1__get_all_airplays_for_sonitrak_id_with_audio_indicatorResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_get_all_airplays_for_sonitrak_id_with_audio_indicator(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__get_all_airplays_for_title_with_audio_indicator3(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__get_all_airplays_for_title_with_audio_indicator3* request, _ns1__get_all_airplays_for_title_with_audio_indicator3Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_get_all_airplays_for_title_with_audio_indicator3(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__GetCountAirplaysForTitle(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__GetCountAirplaysForTitle* request, _ns1__GetCountAirplaysForTitleResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_GetCountAirplaysForTitle(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__InsertAirplayEntry2(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__InsertAirplayEntry2* request, _ns1__InsertAirplayEntry2Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_InsertAirplayEntry2(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__DeleteAirplays(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__DeleteAirplays* request, _ns1__DeleteAirplaysResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_DeleteAirplays(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__ChangeAirplaySTID(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__ChangeAirplaySTID* request, _ns1__ChangeAirplaySTIDResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_ChangeAirplaySTID(soap, soap_endpoint, soap_action, request, response));
}

// EndCall sees only the stub's return code; any reply content stays in the response the stub
// filled.
int soap_call___ns1__DiscoverySplit(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__DiscoverySplit* request, _ns1__DiscoverySplitResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_DiscoverySplit(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__DiscoverySplitOldMethod(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__DiscoverySplitOldMethod* request, _ns1__DiscoverySplitOldMethodResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_DiscoverySplitOldMethod(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__SonitrakFingerprint_Add2(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__SonitrakFingerprint_Add2* request, _ns1__SonitrakFingerprint_Add2Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_SonitrakFingerprint_Add2(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__SonitrakFingerprint_RemoveFromAllStations(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__SonitrakFingerprint_RemoveFromAllStations* request, _ns1__SonitrakFingerprint_RemoveFromAllStationsResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_SonitrakFingerprint_RemoveFromAllStations(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__ChangeSTIDTypeTitle(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__ChangeSTIDTypeTitle* request, _ns1__ChangeSTIDTypeTitleResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_ChangeSTIDTypeTitle(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__ChangeTitleForSonitrakID2(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__ChangeTitleForSonitrakID2* request, _ns1__ChangeTitleForSonitrakID2Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_ChangeTitleForSonitrakID2(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__retitle_sonitrak_id5(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__retitle_sonitrak_id5* request, _ns1__retitle_sonitrak_id5Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_retitle_sonitrak_id5(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__RetitleSonitrakIDAndDescendants(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__RetitleSonitrakIDAndDescendants* request, _ns1__RetitleSonitrakIDAndDescendantsResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_RetitleSonitrakIDAndDescendants(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__UntitleSonitrakIDAndDescendants2(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__UntitleSonitrakIDAndDescendants2* request, _ns1__UntitleSonitrakIDAndDescendants2Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_UntitleSonitrakIDAndDescendants2(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__CreateNewSTIDForRetitles(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__CreateNewSTIDForRetitles* request, _ns1__CreateNewSTIDForRetitlesResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_CreateNewSTIDForRetitles(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__ChangeNFArtistTitleForHLArtistTitle(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__ChangeNFArtistTitleForHLArtistTitle* request, _ns1__ChangeNFArtistTitleForHLArtistTitleResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_ChangeNFArtistTitleForHLArtistTitle(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__get_num_sonitrak_ids_for_title_id(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__get_num_sonitrak_ids_for_title_id* request, _ns1__get_num_sonitrak_ids_for_title_idResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_get_num_sonitrak_ids_for_title_id(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__GetNumNewspaperSpotsWithTitle(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__GetNumNewspaperSpotsWithTitle* request, _ns1__GetNumNewspaperSpotsWithTitleResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_GetNumNewspaperSpotsWithTitle(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__UnlockTitle(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__UnlockTitle* request, _ns1__UnlockTitleResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_UnlockTitle(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__SetReviewed3(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__SetReviewed3* request, _ns1__SetReviewed3Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_SetReviewed3(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__SetReviewed4(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__SetReviewed4* request, _ns1__SetReviewed4Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_SetReviewed4(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__SetIsDRForSonitrakIDWithProductivity(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__SetIsDRForSonitrakIDWithProductivity* request, _ns1__SetIsDRForSonitrakIDWithProductivityResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_SetIsDRForSonitrakIDWithProductivity(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__ReCrossCheckSonitrakID(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__ReCrossCheckSonitrakID* request, _ns1__ReCrossCheckSonitrakIDResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_ReCrossCheckSonitrakID(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__ReCrossCheckRelated2(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__ReCrossCheckRelated2* request, _ns1__ReCrossCheckRelated2Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_ReCrossCheckRelated2(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__UnverifyAndAddProductivity(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__UnverifyAndAddProductivity* request, _ns1__UnverifyAndAddProductivityResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_UnverifyAndAddProductivity(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__InsertReviewSessions2(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__InsertReviewSessions2* request, _ns1__InsertReviewSessions2Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_InsertReviewSessions2(soap, soap_endpoint, soap_action, request, response));
}

// A send wrapper has no response object, so the caller gets back only the code that EndCall
// returns for the send.
int soap_send___ns1__insert_productivity_item4(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__insert_productivity_item4* request) {
    // BeginCall still comes first, as for the calls that have a reply.
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_send_insert_productivity_item4(soap, soap_endpoint, soap_action, request));
}

int soap_send___ns1__insert_productivity_item5(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__insert_productivity_item5* request) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_send_insert_productivity_item5(soap, soap_endpoint, soap_action, request));
}

int soap_call___ns1__GetTitlesToReview6(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__GetTitlesToReview6* request, _ns1__GetTitlesToReview6Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_GetTitlesToReview6(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__get_sonitrakids_for_review7(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__get_sonitrakids_for_review7* request, _ns1__get_sonitrakids_for_review7Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_get_sonitrakids_for_review7(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__get_songs_in_format_for_review6(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__get_songs_in_format_for_review6* request, _ns1__get_songs_in_format_for_review6Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_get_songs_in_format_for_review6(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__get_songs_in_format_for_review5(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__get_songs_in_format_for_review5* request, _ns1__get_songs_in_format_for_review5Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_get_songs_in_format_for_review5(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__get_spots_in_market_for_review5(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__get_spots_in_market_for_review5* request, _ns1__get_spots_in_market_for_review5Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_get_spots_in_market_for_review5(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__get_one_sonitrakID_for_review2(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__get_one_sonitrakID_for_review2* request, _ns1__get_one_sonitrakID_for_review2Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_get_one_sonitrakID_for_review2(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__GetSonitrakIDsForTitleLock6(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__GetSonitrakIDsForTitleLock6* request, _ns1__GetSonitrakIDsForTitleLock6Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_GetSonitrakIDsForTitleLock6(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__GetSonitrakIDsForTitleLockMediaSet3(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__GetSonitrakIDsForTitleLockMediaSet3* request, _ns1__GetSonitrakIDsForTitleLockMediaSet3Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_GetSonitrakIDsForTitleLockMediaSet3(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__GetSonitrakIDsForMetaTitle(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__GetSonitrakIDsForMetaTitle* request, _ns1__GetSonitrakIDsForMetaTitleResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_GetSonitrakIDsForMetaTitle(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__NextJunkMultiModeSTIDs2(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__NextJunkMultiModeSTIDs2* request, _ns1__NextJunkMultiModeSTIDs2Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_NextJunkMultiModeSTIDs2(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__ClearJunkMultiModeSTIDs2(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__ClearJunkMultiModeSTIDs2* request, _ns1__ClearJunkMultiModeSTIDs2Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_ClearJunkMultiModeSTIDs2(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__GetVerifierToVerify2(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__GetVerifierToVerify2* request, _ns1__GetVerifierToVerify2Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_GetVerifierToVerify2(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__GetListTitledToVerifyVerifiers3(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__GetListTitledToVerifyVerifiers3* request, _ns1__GetListTitledToVerifyVerifiers3Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_GetListTitledToVerifyVerifiers3(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__GetListJunkedToVerifyVerifiers3(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__GetListJunkedToVerifyVerifiers3* request, _ns1__GetListJunkedToVerifyVerifiers3Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_GetListJunkedToVerifyVerifiers3(soap, soap_endpoint, soap_action, request, response));
}

int soap_call___ns1__INS_VerifyVerifier(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__INS_VerifyVerifier* request, _ns1__INS_VerifyVerifierResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_INS_VerifyVerifier(soap, soap_endpoint, soap_action, request, response));
}

// The last wrapper in this file follows the same order as all the others above.
int soap_call___ns1__upd_VerifyVerifier_endTime(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__upd_VerifyVerifier_endTime* request, _ns1__upd_VerifyVerifier_endTimeResponse& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_upd_VerifyVerifier_endTime(soap, soap_endpoint, soap_action, request, response));
}
