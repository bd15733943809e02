#pragma once
// The operations the back-end gives its own behaviour; the others answer by default.

#include <vector>

#include "backend_call.h"
#include "soapH.h"

namespace backend::ops {

int Verify(Call& call, const _ns1__Verify& request);
backend::Table get_user_info(Call& call, const _ns1__get_USCOREuser_USCOREinfo& request);
void ChangeUserPassword(Call& call, const _ns1__ChangeUserPassword& request);
backend::Table GetApplicationVersion(Call& call, const _ns1__GetApplicationVersion& request);
backend::Table load_admin_id_value(Call& call, const _ns1__load_USCOREadmin_USCOREid_USCOREvalue& request);
backend::Table get_all_stations_with_markets3(Call& call, const _ns1__get_USCOREall_USCOREstations_USCOREwith_USCOREmarkets3& request);
backend::Table get_all_formats2(Call& call, const _ns1__get_USCOREall_USCOREformats2& request);
backend::Table get_all_markets(Call& call, const _ns1__get_USCOREall_USCOREmarkets& request);
backend::Table GetMediaSets(Call& call, const _ns1__GetMediaSets& request);
backend::Table GetAudioRetentionForStations(Call& call, const _ns1__GetAudioRetentionForStations& request);
std::vector<unsigned char> NR_Get_Audio_From_Fingerprints(Call& call, const _ns1__NR_USCOREGet_USCOREAudio_USCOREFrom_USCOREFingerprints& request);
int GetAudioTrackMapIDForSonitrakID(Call& call, const _ns1__GetAudioTrackMapIDForSonitrakID& request);
void SetAudioTrackMapIDForSonitrakID(Call& call, const _ns1__SetAudioTrackMapIDForSonitrakID& request);
backend::Table get_title_id_and_type_for_sonitrak_id(Call& call, const _ns1__get_USCOREtitle_USCOREid_USCOREand_USCOREtype_USCOREfor_USCOREsonitrak_USCOREid& request);
backend::Table get_airplay_with_titles2(Call& call, const _ns1__get_USCOREairplay_USCOREwith_USCOREtitles2& request);
time_t GetEarliestStartTimeForStation(Call& call, const _ns1__GetEarliestStartTimeForStation& request);
time_t GetLastStartTimeForStation(Call& call, const _ns1__GetLastStartTimeForStation& request);
backend::Table get_longest_airplay_of_sonitrak_id(Call& call, const _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid& request);
int InsertAirplayEntry2(Call& call, const _ns1__InsertAirplayEntry2& request);
void DeleteAirplays(Call& call, const _ns1__DeleteAirplays& request);
backend::Table DiscoverySplit(Call& call, const _ns1__DiscoverySplit& request);
backend::Table DiscoverySplitOldMethod(Call& call, const _ns1__DiscoverySplitOldMethod& request);
backend::Table retitle_sonitrak_id5(Call& call, const _ns1__retitle_USCOREsonitrak_USCOREid5& request);
int SetReviewed4(Call& call, const _ns1__SetReviewed4& request);
backend::Table get_sonitrakids_for_review7(Call& call, const _ns1__get_USCOREsonitrakids_USCOREfor_USCOREreview7& request);

}  // namespace backend::ops
