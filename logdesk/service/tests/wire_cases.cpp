// One case per operation: the request filled with distinct values, and the child elements
// its request element must carry, in order.

#include "wire_cases.h"

#include "logdesk/service/ServiceCalls.h"

namespace wiretest {

namespace {
// Keeps the endpoint in a function-local static, so Endpoint and SetEndpoint share one string.
// That string is initialised from kEndpoint on first use. C++11 guarantees this first
// initialisation runs exactly once, even if the first callers arrive concurrently.
std::string& CurrentEndpoint() {
    static std::string endpoint = kEndpoint;
    return endpoint;
}
}  // namespace

// The returned pointer belongs to the shared string. It stays valid only until the next
// SetEndpoint call replaces the contents, so a caller should not hold it across such a call.
const char* Endpoint() { return CurrentEndpoint().c_str(); }
// Copies the given text into the shared string, so endpoint must be a NUL-terminated C string; a
// null pointer cannot be assigned to std::string. Each lambda reads Endpoint() when it runs, not
// when AllWireCases builds the list. Calling this before running cases therefore redirects all of
// them, including cases fetched earlier.
void SetEndpoint(const char* endpoint) { CurrentEndpoint() = endpoint; }

// Builds a new vector on each call, with one WireCase per operation. Each entry holds the
// operation name, a flag, a lambda that fills the request and transmits it over the given soap
// context, and the expected child elements as name/text pairs in request order. Values follow one
// scheme. For case number n and field position i (username is 0, password is 1), strings are
// "sn.i" and integers are n*1000+i, some of them negated. So in case 15, audioTrackMapID at
// position 3 is -15003.
std::vector<WireCase> AllWireCases() {
    // Every string and integer value differs from every other, both within one case and across
    // cases. An element that lands in the wrong slot, or comes from the wrong request, therefore
    // shows up as a text mismatch. Only the boolean texts "true" and "false" repeat.
    std::vector<WireCase> cases;
    // The flag is false here and in every case that calls soap_call, which sends the request and
    // then reads a reply into the local response object. It is true only in the two
    // insert_productivity_item cases, which call soap_send and build no response. Verify carries
    // only the two credentials, so its expected list has two entries.
    cases.push_back({"Verify", false, [](struct soap* soap) {
        _ns1__Verify request;
        request.username = Text("s1.0");
        request.password = Text("s1.1");
        _ns1__VerifyResponse response;
        // The lambda returns the gSOAP status code unchanged, and the caller decides what it
        // means. The response object goes out of scope when the lambda returns. nullptr passes no
        // SOAPAction of the caller's own.
        return soap_call___ns1__Verify(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s1.0"},
        {"password", "s1.1"},
    }});
    // userName2 sits at position 2 after the credentials, so its text is "s2.2". The expected list
    // keeps the field's exact spelling, including the capital N that sets it apart from username.
    cases.push_back({"get_user_info", false, [](struct soap* soap) {
        _ns1__get_user_info request;
        request.username = Text("s2.0");
        request.password = Text("s2.1");
        request.userName2 = Text("s2.2");
        _ns1__get_user_infoResponse response;
        return soap_call___ns1__get_user_info(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s2.0"},
        {"password", "s2.1"},
        {"userName2", "s2.2"},
    }});
    // newPassword is at position 2 and gets "s3.2". Listing it after password pins the order of
    // the two password-like elements: if they were swapped, "s3.1" and "s3.2" would each appear
    // under the wrong name.
    cases.push_back({"ChangeUserPassword", false, [](struct soap* soap) {
        _ns1__ChangeUserPassword request;
        request.username = Text("s3.0");
        request.password = Text("s3.1");
        request.newPassword = Text("s3.2");
        _ns1__ChangeUserPasswordResponse response;
        return soap_call___ns1__ChangeUserPassword(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s3.0"},
        {"password", "s3.1"},
        {"newPassword", "s3.2"},
    }});
    // applicationName is the only field beyond the credentials, at position 2, so it carries
    // "s4.2".
    cases.push_back({"GetApplicationVersion", false, [](struct soap* soap) {
        _ns1__GetApplicationVersion request;
        request.username = Text("s4.0");
        request.password = Text("s4.1");
        request.applicationName = Text("s4.2");
        _ns1__GetApplicationVersionResponse response;
        return soap_call___ns1__GetApplicationVersion(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s4.0"},
        {"password", "s4.1"},
        {"applicationName", "s4.2"},
    }});
    // parameter_name_parm is a third string at position 2, carrying "s5.2" under the request
    // field's exact underscore spelling.
    cases.push_back({"load_admin_id_value", false, [](struct soap* soap) {
        _ns1__load_admin_id_value request;
        request.username = Text("s5.0");
        request.password = Text("s5.1");
        request.parameter_name_parm = Text("s5.2");
        _ns1__load_admin_id_valueResponse response;
        return soap_call___ns1__load_admin_id_value(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s5.0"},
        {"password", "s5.1"},
        {"parameter_name_parm", "s5.2"},
    }});
    // This case, get_all_markets, GetMediaSets and GetAudioRetentionForStations carry only the
    // credentials. Each has a two-entry expected list whose texts use its own case number, such as
    // "s6.0" and "s6.1" here.
    cases.push_back({"get_all_stations_with_markets3", false, [](struct soap* soap) {
        _ns1__get_all_stations_with_markets3 request;
        request.username = Text("s6.0");
        request.password = Text("s6.1");
        _ns1__get_all_stations_with_markets3Response response;
        return soap_call___ns1__get_all_stations_with_markets3(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s6.0"},
        {"password", "s6.1"},
    }});
    cases.push_back({"get_all_formats2", false, [](struct soap* soap) {
        _ns1__get_all_formats2 request;
        request.username = Text("s7.0");
        request.password = Text("s7.1");
        // This is the first integer field: subset is at position 2 of case 7, so 7*1000+2 gives
        // 7002. It is expected as the decimal text "7002".
        request.subset = 7002;
        _ns1__get_all_formats2Response response;
        return soap_call___ns1__get_all_formats2(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s7.0"},
        {"password", "s7.1"},
        {"subset", "7002"},
    }});
    // Case 8 also has credentials only. Its numbers keep it from matching case 6 or case 9 even
    // though the element names are identical.
    cases.push_back({"get_all_markets", false, [](struct soap* soap) {
        _ns1__get_all_markets request;
        request.username = Text("s8.0");
        request.password = Text("s8.1");
        _ns1__get_all_marketsResponse response;
        return soap_call___ns1__get_all_markets(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s8.0"},
        {"password", "s8.1"},
    }});
    // Case 9 has the same two element names as its neighbours. Only the "s9." prefix on its texts
    // tells its traffic apart from theirs.
    cases.push_back({"GetMediaSets", false, [](struct soap* soap) {
        _ns1__GetMediaSets request;
        request.username = Text("s9.0");
        request.password = Text("s9.1");
        _ns1__GetMediaSetsResponse response;
        return soap_call___ns1__GetMediaSets(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s9.0"},
        {"password", "s9.1"},
    }});
    // Case 10 is the first two-digit case number, so its strings become "s10.0" and "s10.1" with
    // no padding.
    cases.push_back({"GetAudioRetentionForStations", false, [](struct soap* soap) {
        _ns1__GetAudioRetentionForStations request;
        request.username = Text("s10.0");
        request.password = Text("s10.1");
        _ns1__GetAudioRetentionForStationsResponse response;
        return soap_call___ns1__GetAudioRetentionForStations(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s10.0"},
        {"password", "s10.1"},
    }});
    cases.push_back({"GetSourceNameString2", false, [](struct soap* soap) {
        _ns1__GetSourceNameString2 request;
        request.username = Text("s11.0");
        request.password = Text("s11.1");
        // This request spells the field sonitrak_id with an underscore, while
        // NR_Get_Audio_From_Fingerprints below spells it sonitrakID. Each expected list uses the
        // spelling of its own request type.
        request.sonitrak_id = 11002;
        _ns1__GetSourceNameString2Response response;
        return soap_call___ns1__GetSourceNameString2(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s11.0"},
        {"password", "s11.1"},
        {"sonitrak_id", "11002"},
    }});
    // Same shape as the previous case. The value 12002 instead of 11002 keeps the two cases apart.
    cases.push_back({"IsThisImportedFingerprint", false, [](struct soap* soap) {
        _ns1__IsThisImportedFingerprint request;
        request.username = Text("s12.0");
        request.password = Text("s12.1");
        request.sonitrak_id = 12002;
        _ns1__IsThisImportedFingerprintResponse response;
        return soap_call___ns1__IsThisImportedFingerprint(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s12.0"},
        {"password", "s12.1"},
        {"sonitrak_id", "12002"},
    }});
    // sonitrakID at position 2 of case 13 yields 13002.
    cases.push_back({"NR_Get_Audio_From_Fingerprints", false, [](struct soap* soap) {
        _ns1__NR_Get_Audio_From_Fingerprints request;
        request.username = Text("s13.0");
        request.password = Text("s13.1");
        request.sonitrakID = 13002;
        _ns1__NR_Get_Audio_From_FingerprintsResponse response;
        return soap_call___ns1__NR_Get_Audio_From_Fingerprints(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s13.0"},
        {"password", "s13.1"},
        {"sonitrakID", "13002"},
    }});
    // This case and GetTitlerVerifierForSonitrakID both send one sonitrakID after the credentials.
    // Their values, 14002 and 16002, come from their case numbers.
    cases.push_back({"GetAudioTrackMapIDForSonitrakID", false, [](struct soap* soap) {
        _ns1__GetAudioTrackMapIDForSonitrakID request;
        request.username = Text("s14.0");
        request.password = Text("s14.1");
        request.sonitrakID = 14002;
        _ns1__GetAudioTrackMapIDForSonitrakIDResponse response;
        return soap_call___ns1__GetAudioTrackMapIDForSonitrakID(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s14.0"},
        {"password", "s14.1"},
        {"sonitrakID", "14002"},
    }});
    cases.push_back({"SetAudioTrackMapIDForSonitrakID", false, [](struct soap* soap) {
        _ns1__SetAudioTrackMapIDForSonitrakID request;
        request.username = Text("s15.0");
        request.password = Text("s15.1");
        request.sonitrakID = 15002;
        // The first negated value is this one: -15003 must arrive as "-15003", so the minus sign
        // has to survive serialisation.
        request.audioTrackMapID = -15003;
        _ns1__SetAudioTrackMapIDForSonitrakIDResponse response;
        return soap_call___ns1__SetAudioTrackMapIDForSonitrakID(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s15.0"},
        {"password", "s15.1"},
        {"sonitrakID", "15002"},
        {"audioTrackMapID", "-15003"},
    }});
    // The layout matches case 14. Only the case number differs, giving "s16.0", "s16.1" and 16002.
    cases.push_back({"GetTitlerVerifierForSonitrakID", false, [](struct soap* soap) {
        _ns1__GetTitlerVerifierForSonitrakID request;
        request.username = Text("s16.0");
        request.password = Text("s16.1");
        request.sonitrakID = 16002;
        _ns1__GetTitlerVerifierForSonitrakIDResponse response;
        return soap_call___ns1__GetTitlerVerifierForSonitrakID(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s16.0"},
        {"password", "s16.1"},
        {"sonitrakID", "16002"},
    }});
    // sonitrak_id is at position 2 and equals 17002, under the underscore spelling.
    cases.push_back({"get_title_id_and_type_for_sonitrak_id", false, [](struct soap* soap) {
        _ns1__get_title_id_and_type_for_sonitrak_id request;
        request.username = Text("s17.0");
        request.password = Text("s17.1");
        request.sonitrak_id = 17002;
        _ns1__get_title_id_and_type_for_sonitrak_idResponse response;
        return soap_call___ns1__get_title_id_and_type_for_sonitrak_id(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s17.0"},
        {"password", "s17.1"},
        {"sonitrak_id", "17002"},
    }});
    // This case mixes types. station_id is the integer 18002 at position 2, and the two strings
    // that follow still take their suffix from their positions, giving "s18.3" and "s18.4".
    cases.push_back({"get_airplay_with_titles2", false, [](struct soap* soap) {
        _ns1__get_airplay_with_titles2 request;
        request.username = Text("s18.0");
        request.password = Text("s18.1");
        request.station_id = 18002;
        request.start_no_earlier_than_2_string = Text("s18.3");
        request.start_no_later_than_3_string = Text("s18.4");
        _ns1__get_airplay_with_titles2Response response;
        return soap_call___ns1__get_airplay_with_titles2(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s18.0"},
        {"password", "s18.1"},
        {"station_id", "18002"},
        {"start_no_earlier_than_2_string", "s18.3"},
        {"start_no_later_than_3_string", "s18.4"},
    }});
    // GetEarliestStartTimeForStation and GetLastStartTimeForStation send only a station_id beyond
    // the credentials. Their values, 19002 and 20002, differ so the two requests are not confused.
    cases.push_back({"GetEarliestStartTimeForStation", false, [](struct soap* soap) {
        _ns1__GetEarliestStartTimeForStation request;
        request.username = Text("s19.0");
        request.password = Text("s19.1");
        request.station_id = 19002;
        _ns1__GetEarliestStartTimeForStationResponse response;
        return soap_call___ns1__GetEarliestStartTimeForStation(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s19.0"},
        {"password", "s19.1"},
        {"station_id", "19002"},
    }});
    cases.push_back({"GetLastStartTimeForStation", false, [](struct soap* soap) {
        _ns1__GetLastStartTimeForStation request;
        request.username = Text("s20.0");
        request.password = Text("s20.1");
        request.station_id = 20002;
        _ns1__GetLastStartTimeForStationResponse response;
        return soap_call___ns1__GetLastStartTimeForStation(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s20.0"},
        {"password", "s20.1"},
        {"station_id", "20002"},
    }});
    // sonitrakID 21002 is the only extra field. Compare the next case, which uses the underscore
    // spelling and adds a string.
    cases.push_back({"get_longest_airplay_of_sonitrak_id", false, [](struct soap* soap) {
        _ns1__get_longest_airplay_of_sonitrak_id request;
        request.username = Text("s21.0");
        request.password = Text("s21.1");
        request.sonitrakID = 21002;
        _ns1__get_longest_airplay_of_sonitrak_idResponse response;
        return soap_call___ns1__get_longest_airplay_of_sonitrak_id(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s21.0"},
        {"password", "s21.1"},
        {"sonitrakID", "21002"},
    }});
    // sonitrak_id 22002 at position 2 is followed by since_string at position 3, which therefore
    // carries "s22.3".
    cases.push_back({"get_longest_airplay_of_sonitrak_id_since2", false, [](struct soap* soap) {
        _ns1__get_longest_airplay_of_sonitrak_id_since2 request;
        request.username = Text("s22.0");
        request.password = Text("s22.1");
        request.sonitrak_id = 22002;
        request.since_string = Text("s22.3");
        _ns1__get_longest_airplay_of_sonitrak_id_since2Response response;
        return soap_call___ns1__get_longest_airplay_of_sonitrak_id_since2(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s22.0"},
        {"password", "s22.1"},
        {"sonitrak_id", "22002"},
        {"since_string", "s22.3"},
    }});
    // Three integers follow the credentials: 23002, -23003 and 23004. Negating only the middle one
    // means a sign dropped at that position gives a value that belongs to no element.
    cases.push_back({"get_longest_airplay_of_title_id2", false, [](struct soap* soap) {
        _ns1__get_longest_airplay_of_title_id2 request;
        request.username = Text("s23.0");
        request.password = Text("s23.1");
        request.titleID = 23002;
        request.segmentTypeID = -23003;
        request.imports = 23004;
        _ns1__get_longest_airplay_of_title_id2Response response;
        return soap_call___ns1__get_longest_airplay_of_title_id2(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s23.0"},
        {"password", "s23.1"},
        {"titleID", "23002"},
        {"segmentTypeID", "-23003"},
        {"imports", "23004"},
    }});
    // verifierID is negated, -24003, while sonitrakID stays positive at 24002.
    cases.push_back({"GetAirplayForVerifyVerifier", false, [](struct soap* soap) {
        _ns1__GetAirplayForVerifyVerifier request;
        request.username = Text("s24.0");
        request.password = Text("s24.1");
        request.sonitrakID = 24002;
        request.verifierID = -24003;
        _ns1__GetAirplayForVerifyVerifierResponse response;
        return soap_call___ns1__GetAirplayForVerifyVerifier(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s24.0"},
        {"password", "s24.1"},
        {"sonitrakID", "24002"},
        {"verifierID", "-24003"},
    }});
    // A single sonitrakID of 25002 follows the credentials. The long operation name appears
    // unchanged as the case name.
    cases.push_back({"get_all_airplays_for_sonitrak_id_with_audio_indicator", false, [](struct soap* soap) {
        _ns1__get_all_airplays_for_sonitrak_id_with_audio_indicator request;
        request.username = Text("s25.0");
        request.password = Text("s25.1");
        request.sonitrakID = 25002;
        _ns1__get_all_airplays_for_sonitrak_id_with_audio_indicatorResponse response;
        return soap_call___ns1__get_all_airplays_for_sonitrak_id_with_audio_indicator(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s25.0"},
        {"password", "s25.1"},
        {"sonitrakID", "25002"},
    }});
    // Four integers sit at positions 2 to 5: 26002, -26003, 26004 and 26005. Here onlyWithAudio is
    // expected as a number rather than as true or false.
    cases.push_back({"get_all_airplays_for_title_with_audio_indicator3", false, [](struct soap* soap) {
        _ns1__get_all_airplays_for_title_with_audio_indicator3 request;
        request.username = Text("s26.0");
        request.password = Text("s26.1");
        request.titleID = 26002;
        request.segmentType = -26003;
        request.imports = 26004;
        request.onlyWithAudio = 26005;
        _ns1__get_all_airplays_for_title_with_audio_indicator3Response response;
        return soap_call___ns1__get_all_airplays_for_title_with_audio_indicator3(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s26.0"},
        {"password", "s26.1"},
        {"titleID", "26002"},
        {"segmentType", "-26003"},
        {"imports", "26004"},
        {"onlyWithAudio", "26005"},
    }});
    // titleID 27002 and segmentType -27003 follow the credentials. These element names reappear in
    // later cases with other values.
    cases.push_back({"GetCountAirplaysForTitle", false, [](struct soap* soap) {
        _ns1__GetCountAirplaysForTitle request;
        request.username = Text("s27.0");
        request.password = Text("s27.1");
        request.titleID = 27002;
        request.segmentType = -27003;
        _ns1__GetCountAirplaysForTitleResponse response;
        return soap_call___ns1__GetCountAirplaysForTitle(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s27.0"},
        {"password", "s27.1"},
        {"titleID", "27002"},
        {"segmentType", "-27003"},
    }});
    // Eight fields are sent. The two time strings at positions 3 and 4 sit between integers, and
    // source_id at position 6 is negated to -28006.
    cases.push_back({"InsertAirplayEntry2", false, [](struct soap* soap) {
        _ns1__InsertAirplayEntry2 request;
        request.username = Text("s28.0");
        request.password = Text("s28.1");
        request.station_id = 28002;
        request.start_time_string = Text("s28.3");
        request.end_time_string = Text("s28.4");
        request.segment_type_id = 28005;
        request.source_id = -28006;
        request.title_id = 28007;
        _ns1__InsertAirplayEntry2Response response;
        return soap_call___ns1__InsertAirplayEntry2(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s28.0"},
        {"password", "s28.1"},
        {"station_id", "28002"},
        {"start_time_string", "s28.3"},
        {"end_time_string", "s28.4"},
        {"segment_type_id", "28005"},
        {"source_id", "-28006"},
        {"title_id", "28007"},
    }});
    // xmlData is an ordinary string, "s29.2", at position 2. The negated user_id sits between it
    // and application_name ("s29.4").
    cases.push_back({"DeleteAirplays", false, [](struct soap* soap) {
        _ns1__DeleteAirplays request;
        request.username = Text("s29.0");
        request.password = Text("s29.1");
        request.xmlData = Text("s29.2");
        request.user_id = -29003;
        request.application_name = Text("s29.4");
        _ns1__DeleteAirplaysResponse response;
        return soap_call___ns1__DeleteAirplays(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s29.0"},
        {"password", "s29.1"},
        {"xmlData", "s29.2"},
        {"user_id", "-29003"},
        {"application_name", "s29.4"},
    }});
    // old_sonitrak_id 30004 and new_sonitrak_id 30005 are adjacent. Their distinct values show
    // whether the two appear in the wrong order.
    cases.push_back({"ChangeAirplaySTID", false, [](struct soap* soap) {
        _ns1__ChangeAirplaySTID request;
        request.username = Text("s30.0");
        request.password = Text("s30.1");
        request.station_id = 30002;
        request.dtStartTimeStr = Text("s30.3");
        request.old_sonitrak_id = 30004;
        request.new_sonitrak_id = 30005;
        request.user_id = -30006;
        request.application_name = Text("s30.7");
        _ns1__ChangeAirplaySTIDResponse response;
        return soap_call___ns1__ChangeAirplaySTID(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s30.0"},
        {"password", "s30.1"},
        {"station_id", "30002"},
        {"dtStartTimeStr", "s30.3"},
        {"old_sonitrak_id", "30004"},
        {"new_sonitrak_id", "30005"},
        {"user_id", "-30006"},
        {"application_name", "s30.7"},
    }});
    // DiscoverySplit and DiscoverySplitOldMethod send the same eleven fields in the same order.
    // Only their case numbers, 31 and 32, make their values differ.
    cases.push_back({"DiscoverySplit", false, [](struct soap* soap) {
        _ns1__DiscoverySplit request;
        request.username = Text("s31.0");
        request.password = Text("s31.1");
        request.sonitrakID = 31002;
        request.stationID = -31003;
        request.oldStartTimeString = Text("s31.4");
        request.oldEndTimeString = Text("s31.5");
        request.newStartTimeString = Text("s31.6");
        request.newEndTimeString = Text("s31.7");
        request.userID = 31008;
        request.sourceID = -31009;
        // verifyVerifierSequence is at position 10, so 31*1000+10 gives 31010.
        request.verifyVerifierSequence = 31010;
        _ns1__DiscoverySplitResponse response;
        return soap_call___ns1__DiscoverySplit(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s31.0"},
        {"password", "s31.1"},
        {"sonitrakID", "31002"},
        {"stationID", "-31003"},
        {"oldStartTimeString", "s31.4"},
        {"oldEndTimeString", "s31.5"},
        {"newStartTimeString", "s31.6"},
        {"newEndTimeString", "s31.7"},
        {"userID", "31008"},
        {"sourceID", "-31009"},
        {"verifyVerifierSequence", "31010"},
    }});
    // This has the same layout as DiscoverySplit, so each value is the DiscoverySplit value with
    // 32 in place of 31, for example -32009 for sourceID.
    cases.push_back({"DiscoverySplitOldMethod", false, [](struct soap* soap) {
        _ns1__DiscoverySplitOldMethod request;
        request.username = Text("s32.0");
        request.password = Text("s32.1");
        request.sonitrakID = 32002;
        request.stationID = -32003;
        request.oldStartTimeString = Text("s32.4");
        request.oldEndTimeString = Text("s32.5");
        request.newStartTimeString = Text("s32.6");
        request.newEndTimeString = Text("s32.7");
        request.userID = 32008;
        request.sourceID = -32009;
        request.verifyVerifierSequence = 32010;
        _ns1__DiscoverySplitOldMethodResponse response;
        return soap_call___ns1__DiscoverySplitOldMethod(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s32.0"},
        {"password", "s32.1"},
        {"sonitrakID", "32002"},
        {"stationID", "-32003"},
        {"oldStartTimeString", "s32.4"},
        {"oldEndTimeString", "s32.5"},
        {"newStartTimeString", "s32.6"},
        {"newEndTimeString", "s32.7"},
        {"userID", "32008"},
        {"sourceID", "-32009"},
        {"verifyVerifierSequence", "32010"},
    }});
    // Nine fields are sent. titleID and stationID are negated, and the two strings at positions 7
    // and 8 close the request.
    cases.push_back({"SonitrakFingerprint_Add2", false, [](struct soap* soap) {
        _ns1__SonitrakFingerprint_Add2 request;
        request.username = Text("s33.0");
        request.password = Text("s33.1");
        request.sonitrakID = 33002;
        request.titleID = -33003;
        request.segTypeID = 33004;
        request.sourceID = 33005;
        request.stationID = -33006;
        request.startStr = Text("s33.7");
        request.endStr = Text("s33.8");
        _ns1__SonitrakFingerprint_Add2Response response;
        return soap_call___ns1__SonitrakFingerprint_Add2(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s33.0"},
        {"password", "s33.1"},
        {"sonitrakID", "33002"},
        {"titleID", "-33003"},
        {"segTypeID", "33004"},
        {"sourceID", "33005"},
        {"stationID", "-33006"},
        {"startStr", "s33.7"},
        {"endStr", "s33.8"},
    }});
    cases.push_back({"SonitrakFingerprint_RemoveFromAllStations", false, [](struct soap* soap) {
        _ns1__SonitrakFingerprint_RemoveFromAllStations request;
        request.username = Text("s34.0");
        request.password = Text("s34.1");
        request.sonitrakID = 34002;
        _ns1__SonitrakFingerprint_RemoveFromAllStationsResponse response;
        return soap_call___ns1__SonitrakFingerprint_RemoveFromAllStations(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s34.0"},
        {"password", "s34.1"},
        {"sonitrakID", "34002"},
    }});
    // This case has eighteen fields, so positions reach 17. Strings gain two-digit suffixes such
    // as "s35.11", and integers run up to 35017.
    cases.push_back({"ChangeSTIDTypeTitle", false, [](struct soap* soap) {
        _ns1__ChangeSTIDTypeTitle request;
        request.username = Text("s35.0");
        request.password = Text("s35.1");
        request.sonitrak_id = 35002;
        request.new_segment_type_id = -35003;
        request.new_title_id = 35004;
        request.new_format_id = 35005;
        request.changed_sonitrak_id = -35006;
        request.titleInfoChanged = 35007;
        request.dtStartProcessStr = Text("s35.8");
        request.dtEndProcessStr = Text("s35.9");
        // station_id is at position 10, giving 35010. This is the first integer in the list whose
        // position has two digits.
        request.station_id = 35010;
        request.old_audio_start_time_str = Text("s35.11");
        request.old_audio_end_time_str = Text("s35.12");
        request.new_audio_start_time_str = Text("s35.13");
        request.new_audio_end_time_str = Text("s35.14");
        request.user_id = -35015;
        request.application_name = Text("s35.16");
        request.verifyVerifierSequence = 35017;
        _ns1__ChangeSTIDTypeTitleResponse response;
        return soap_call___ns1__ChangeSTIDTypeTitle(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s35.0"},
        {"password", "s35.1"},
        {"sonitrak_id", "35002"},
        {"new_segment_type_id", "-35003"},
        {"new_title_id", "35004"},
        {"new_format_id", "35005"},
        {"changed_sonitrak_id", "-35006"},
        {"titleInfoChanged", "35007"},
        {"dtStartProcessStr", "s35.8"},
        {"dtEndProcessStr", "s35.9"},
        {"station_id", "35010"},
        {"old_audio_start_time_str", "s35.11"},
        {"old_audio_end_time_str", "s35.12"},
        {"new_audio_start_time_str", "s35.13"},
        {"new_audio_end_time_str", "s35.14"},
        {"user_id", "-35015"},
        {"application_name", "s35.16"},
        {"verifyVerifierSequence", "35017"},
    }});
    // The two booleans at positions 8 and 9 carry no number but still use up a position.
    // application_name before them stays "s36.7".
    cases.push_back({"ChangeTitleForSonitrakID2", false, [](struct soap* soap) {
        _ns1__ChangeTitleForSonitrakID2 request;
        request.username = Text("s36.0");
        request.password = Text("s36.1");
        request.oldID = 36002;
        request.segment_type1 = -36003;
        request.segment_type2 = 36004;
        request.newID = 36005;
        request.user_id = -36006;
        request.application_name = Text("s36.7");
        // newspaper is true and delete_title is false. Because both literals appear, writing one
        // fixed boolean text would fail at least one of them.
        request.newspaper = true;
        request.delete_title = false;
        _ns1__ChangeTitleForSonitrakID2Response response;
        return soap_call___ns1__ChangeTitleForSonitrakID2(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s36.0"},
        {"password", "s36.1"},
        {"oldID", "36002"},
        {"segment_type1", "-36003"},
        {"segment_type2", "36004"},
        {"newID", "36005"},
        {"user_id", "-36006"},
        {"application_name", "s36.7"},
        {"newspaper", "true"},
        {"delete_title", "false"},
    }});
    // The signs alternate across the five integers, 37002, -37003, 37004, 37005 and -37006, with
    // newFormatID last.
    cases.push_back({"retitle_sonitrak_id5", false, [](struct soap* soap) {
        _ns1__retitle_sonitrak_id5 request;
        request.username = Text("s37.0");
        request.password = Text("s37.1");
        request.sonitrak_id = 37002;
        request.title_id = -37003;
        request.segment_type = 37004;
        request.user_id = 37005;
        request.newFormatID = -37006;
        _ns1__retitle_sonitrak_id5Response response;
        return soap_call___ns1__retitle_sonitrak_id5(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s37.0"},
        {"password", "s37.1"},
        {"sonitrak_id", "37002"},
        {"title_id", "-37003"},
        {"segment_type", "37004"},
        {"user_id", "37005"},
        {"newFormatID", "-37006"},
    }});
    // dtStartProcess, dtEndProcess, dtAudioStart and dtAudioEnd are sent as strings.
    // audioStationID 38007 sits between the two string pairs.
    cases.push_back({"RetitleSonitrakIDAndDescendants", false, [](struct soap* soap) {
        _ns1__RetitleSonitrakIDAndDescendants request;
        request.username = Text("s38.0");
        request.password = Text("s38.1");
        request.sonitrakID = 38002;
        request.newSegmentType = -38003;
        request.newTitleID = 38004;
        request.dtStartProcess = Text("s38.5");
        request.dtEndProcess = Text("s38.6");
        request.audioStationID = 38007;
        request.dtAudioStart = Text("s38.8");
        request.dtAudioEnd = Text("s38.9");
        request.user_id = 38010;
        request.application_name = Text("s38.11");
        _ns1__RetitleSonitrakIDAndDescendantsResponse response;
        return soap_call___ns1__RetitleSonitrakIDAndDescendants(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s38.0"},
        {"password", "s38.1"},
        {"sonitrakID", "38002"},
        {"newSegmentType", "-38003"},
        {"newTitleID", "38004"},
        {"dtStartProcess", "s38.5"},
        {"dtEndProcess", "s38.6"},
        {"audioStationID", "38007"},
        {"dtAudioStart", "s38.8"},
        {"dtAudioEnd", "s38.9"},
        {"user_id", "38010"},
        {"application_name", "s38.11"},
    }});
    // sonitrakID 39002 and user_id -39003 are followed by application_name at position 4, so it
    // carries "s39.4".
    cases.push_back({"UntitleSonitrakIDAndDescendants2", false, [](struct soap* soap) {
        _ns1__UntitleSonitrakIDAndDescendants2 request;
        request.username = Text("s39.0");
        request.password = Text("s39.1");
        request.sonitrakID = 39002;
        request.user_id = -39003;
        request.application_name = Text("s39.4");
        _ns1__UntitleSonitrakIDAndDescendants2Response response;
        return soap_call___ns1__UntitleSonitrakIDAndDescendants2(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s39.0"},
        {"password", "s39.1"},
        {"sonitrakID", "39002"},
        {"user_id", "-39003"},
        {"application_name", "s39.4"},
    }});
    // segment_type_id comes before title_id here, giving 40002 and then -40003. This is the
    // reverse of the title/segment order in other cases.
    cases.push_back({"CreateNewSTIDForRetitles", false, [](struct soap* soap) {
        _ns1__CreateNewSTIDForRetitles request;
        request.username = Text("s40.0");
        request.password = Text("s40.1");
        request.segment_type_id = 40002;
        request.title_id = -40003;
        request.old_sonitrak_id = 40004;
        request.user_id = 40005;
        request.application_name = Text("s40.6");
        _ns1__CreateNewSTIDForRetitlesResponse response;
        return soap_call___ns1__CreateNewSTIDForRetitles(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s40.0"},
        {"password", "s40.1"},
        {"segment_type_id", "40002"},
        {"title_id", "-40003"},
        {"old_sonitrak_id", "40004"},
        {"user_id", "40005"},
        {"application_name", "s40.6"},
    }});
    // artistMerge is false at position 2 and deleteSong is false at position 6. The integers
    // between them, -41003, 41004 and 41005, keep their own position numbers.
    cases.push_back({"ChangeNFArtistTitleForHLArtistTitle", false, [](struct soap* soap) {
        _ns1__ChangeNFArtistTitleForHLArtistTitle request;
        request.username = Text("s41.0");
        request.password = Text("s41.1");
        request.artistMerge = false;
        request.oldSongID = -41003;
        request.newNFSongID = 41004;
        request.newHLSongID = 41005;
        request.deleteSong = false;
        request.userID = 41007;
        request.appName = Text("s41.8");
        _ns1__ChangeNFArtistTitleForHLArtistTitleResponse response;
        return soap_call___ns1__ChangeNFArtistTitleForHLArtistTitle(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s41.0"},
        {"password", "s41.1"},
        {"artistMerge", "false"},
        {"oldSongID", "-41003"},
        {"newNFSongID", "41004"},
        {"newHLSongID", "41005"},
        {"deleteSong", "false"},
        {"userID", "41007"},
        {"appName", "s41.8"},
    }});
    // segment_type1 -42003 and segment_type2 42004 differ in sign as well as value, so swapping
    // them changes two texts.
    cases.push_back({"get_num_sonitrak_ids_for_title_id", false, [](struct soap* soap) {
        _ns1__get_num_sonitrak_ids_for_title_id request;
        request.username = Text("s42.0");
        request.password = Text("s42.1");
        request.title_id = 42002;
        request.segment_type1 = -42003;
        request.segment_type2 = 42004;
        _ns1__get_num_sonitrak_ids_for_title_idResponse response;
        return soap_call___ns1__get_num_sonitrak_ids_for_title_id(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s42.0"},
        {"password", "s42.1"},
        {"title_id", "42002"},
        {"segment_type1", "-42003"},
        {"segment_type2", "42004"},
    }});
    // titleID 43002 is the only extra field.
    cases.push_back({"GetNumNewspaperSpotsWithTitle", false, [](struct soap* soap) {
        _ns1__GetNumNewspaperSpotsWithTitle request;
        request.username = Text("s43.0");
        request.password = Text("s43.1");
        request.titleID = 43002;
        _ns1__GetNumNewspaperSpotsWithTitleResponse response;
        return soap_call___ns1__GetNumNewspaperSpotsWithTitle(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s43.0"},
        {"password", "s43.1"},
        {"titleID", "43002"},
    }});
    // titleID, segmentType and userID take 44002, -44003 and 44004.
    cases.push_back({"UnlockTitle", false, [](struct soap* soap) {
        _ns1__UnlockTitle request;
        request.username = Text("s44.0");
        request.password = Text("s44.1");
        request.titleID = 44002;
        request.segmentType = -44003;
        request.userID = 44004;
        _ns1__UnlockTitleResponse response;
        return soap_call___ns1__UnlockTitle(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s44.0"},
        {"password", "s44.1"},
        {"titleID", "44002"},
        {"segmentType", "-44003"},
        {"userID", "44004"},
    }});
    // Seventeen fields are sent, including four audio time strings at positions 12 to 15 ("s45.12"
    // to "s45.15").
    cases.push_back({"SetReviewed3", false, [](struct soap* soap) {
        _ns1__SetReviewed3 request;
        request.username = Text("s45.0");
        request.password = Text("s45.1");
        request.sonitrak_id = 45002;
        request.reviewed = -45003;
        request.auto_verify = 45004;
        request.productivity = 45005;
        request.user_id = -45006;
        request.start_time_string = Text("s45.7");
        request.end_time_string = Text("s45.8");
        request.application_name = Text("s45.9");
        request.verifyVerifier = 45010;
        request.audioStationID = 45011;
        request.oldAudioStartTimeString = Text("s45.12");
        request.oldAudioEndTimeString = Text("s45.13");
        request.newAudioStartTimeString = Text("s45.14");
        request.newAudioEndTimeString = Text("s45.15");
        request.verifyVerifierSequence = 45016;
        _ns1__SetReviewed3Response response;
        return soap_call___ns1__SetReviewed3(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s45.0"},
        {"password", "s45.1"},
        {"sonitrak_id", "45002"},
        {"reviewed", "-45003"},
        {"auto_verify", "45004"},
        {"productivity", "45005"},
        {"user_id", "-45006"},
        {"start_time_string", "s45.7"},
        {"end_time_string", "s45.8"},
        {"application_name", "s45.9"},
        {"verifyVerifier", "45010"},
        {"audioStationID", "45011"},
        {"oldAudioStartTimeString", "s45.12"},
        {"oldAudioEndTimeString", "s45.13"},
        {"newAudioStartTimeString", "s45.14"},
        {"newAudioEndTimeString", "s45.15"},
        {"verifyVerifierSequence", "45016"},
    }});
    // This request has no auto_verify field. Every later field therefore sits one position earlier
    // than in SetReviewed3: for example, productivity is 46004 here against 45005 there.
    cases.push_back({"SetReviewed4", false, [](struct soap* soap) {
        _ns1__SetReviewed4 request;
        request.username = Text("s46.0");
        request.password = Text("s46.1");
        request.sonitrak_id = 46002;
        request.reviewed = -46003;
        request.productivity = 46004;
        request.user_id = 46005;
        request.start_time_string = Text("s46.6");
        request.end_time_string = Text("s46.7");
        request.application_name = Text("s46.8");
        request.verifyVerifier = -46009;
        request.audioStationID = 46010;
        request.oldAudioStartTimeString = Text("s46.11");
        request.oldAudioEndTimeString = Text("s46.12");
        request.newAudioStartTimeString = Text("s46.13");
        request.newAudioEndTimeString = Text("s46.14");
        // This is the only case so far where verifyVerifierSequence is negated, to -46015.
        request.verifyVerifierSequence = -46015;
        _ns1__SetReviewed4Response response;
        return soap_call___ns1__SetReviewed4(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s46.0"},
        {"password", "s46.1"},
        {"sonitrak_id", "46002"},
        {"reviewed", "-46003"},
        {"productivity", "46004"},
        {"user_id", "46005"},
        {"start_time_string", "s46.6"},
        {"end_time_string", "s46.7"},
        {"application_name", "s46.8"},
        {"verifyVerifier", "-46009"},
        {"audioStationID", "46010"},
        {"oldAudioStartTimeString", "s46.11"},
        {"oldAudioEndTimeString", "s46.12"},
        {"newAudioStartTimeString", "s46.13"},
        {"newAudioEndTimeString", "s46.14"},
        {"verifyVerifierSequence", "-46015"},
    }});
    // isDR is the integer -47003, followed by user_id 47004 and three strings at positions 5 to 7.
    cases.push_back({"SetIsDRForSonitrakIDWithProductivity", false, [](struct soap* soap) {
        _ns1__SetIsDRForSonitrakIDWithProductivity request;
        request.username = Text("s47.0");
        request.password = Text("s47.1");
        request.sonitrakID = 47002;
        request.isDR = -47003;
        request.user_id = 47004;
        request.dtStartProcessStr = Text("s47.5");
        request.dtEndProcessStr = Text("s47.6");
        request.application_name = Text("s47.7");
        _ns1__SetIsDRForSonitrakIDWithProductivityResponse response;
        return soap_call___ns1__SetIsDRForSonitrakIDWithProductivity(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s47.0"},
        {"password", "s47.1"},
        {"sonitrakID", "47002"},
        {"isDR", "-47003"},
        {"user_id", "47004"},
        {"dtStartProcessStr", "s47.5"},
        {"dtEndProcessStr", "s47.6"},
        {"application_name", "s47.7"},
    }});
    // ReCrossCheckSonitrakID and ReCrossCheckRelated2 share one six-field layout. Their case
    // numbers, 48 and 49, keep the values apart.
    cases.push_back({"ReCrossCheckSonitrakID", false, [](struct soap* soap) {
        _ns1__ReCrossCheckSonitrakID request;
        request.username = Text("s48.0");
        request.password = Text("s48.1");
        request.sonitrak_id = 48002;
        request.user_id = -48003;
        request.application_name = Text("s48.4");
        request.verifyVerifierSequence = 48005;
        _ns1__ReCrossCheckSonitrakIDResponse response;
        return soap_call___ns1__ReCrossCheckSonitrakID(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s48.0"},
        {"password", "s48.1"},
        {"sonitrak_id", "48002"},
        {"user_id", "-48003"},
        {"application_name", "s48.4"},
        {"verifyVerifierSequence", "48005"},
    }});
    // This mirrors case 48: user_id is negated (-49003) and verifyVerifierSequence is 49005.
    cases.push_back({"ReCrossCheckRelated2", false, [](struct soap* soap) {
        _ns1__ReCrossCheckRelated2 request;
        request.username = Text("s49.0");
        request.password = Text("s49.1");
        request.sonitrak_id = 49002;
        request.user_id = -49003;
        request.application_name = Text("s49.4");
        request.verifyVerifierSequence = 49005;
        _ns1__ReCrossCheckRelated2Response response;
        return soap_call___ns1__ReCrossCheckRelated2(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s49.0"},
        {"password", "s49.1"},
        {"sonitrak_id", "49002"},
        {"user_id", "-49003"},
        {"application_name", "s49.4"},
        {"verifyVerifierSequence", "49005"},
    }});
    // segmentType1 -50003 and segmentType2 50004 use camel case here, unlike segment_type1 and
    // segment_type2 in earlier cases.
    cases.push_back({"UnverifyAndAddProductivity", false, [](struct soap* soap) {
        _ns1__UnverifyAndAddProductivity request;
        request.username = Text("s50.0");
        request.password = Text("s50.1");
        request.titleID = 50002;
        request.segmentType1 = -50003;
        request.segmentType2 = 50004;
        request.user_id = 50005;
        request.application_name = Text("s50.6");
        _ns1__UnverifyAndAddProductivityResponse response;
        return soap_call___ns1__UnverifyAndAddProductivity(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s50.0"},
        {"password", "s50.1"},
        {"titleID", "50002"},
        {"segmentType1", "-50003"},
        {"segmentType2", "50004"},
        {"user_id", "50005"},
        {"application_name", "s50.6"},
    }});
    // Sixteen fields are sent, including seven booleans mixing true and false. Each boolean is
    // checked as the text "true" or "false".
    cases.push_back({"InsertReviewSessions2", false, [](struct soap* soap) {
        _ns1__InsertReviewSessions2 request;
        request.username = Text("s51.0");
        request.password = Text("s51.1");
        request.user_id = 51002;
        request.allFormats = true;
        request.format_id = 51004;
        request.allMarkets = true;
        request.market_id = -51006;
        request.allMediaSets = true;
        request.mediaset_id = 51008;
        request.segment_type_id = -51009;
        request.multimode = false;
        request.verifyVerifier = true;
        request.onlyWithAudio = false;
        request.titleReviewed = true;
        request.maxNumberToReview = 51014;
        request.verifyAI = true;
        _ns1__InsertReviewSessions2Response response;
        return soap_call___ns1__InsertReviewSessions2(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s51.0"},
        {"password", "s51.1"},
        {"user_id", "51002"},
        {"allFormats", "true"},
        {"format_id", "51004"},
        {"allMarkets", "true"},
        {"market_id", "-51006"},
        {"allMediaSets", "true"},
        {"mediaset_id", "51008"},
        {"segment_type_id", "-51009"},
        {"multimode", "false"},
        {"verifyVerifier", "true"},
        {"onlyWithAudio", "false"},
        {"titleReviewed", "true"},
        {"maxNumberToReview", "51014"},
        {"verifyAI", "true"},
    }});
    // This case and the next are the only ones flagged true. They call soap_send, which writes the
    // request without reading a reply, so no response object is declared. The lambda returns the
    // send status.
    cases.push_back({"insert_productivity_item4", true, [](struct soap* soap) {
        _ns1__insert_productivity_item4 request;
        request.username = Text("s52.0");
        request.password = Text("s52.1");
        request.user_id = 52002;
        request.start_time_string = Text("s52.3");
        request.end_time_string = Text("s52.4");
        request.sonitrak_id = 52005;
        request.new_segment_type_id = -52006;
        request.new_title_id = 52007;
        request.application_name = Text("s52.8");
        request.set_reviewed = -52009;
        request.processed_station_id = 52010;
        request.old_segment_type_id = 52011;
        request.old_title_id = -52012;
        request.change_info = 52013;
        request.audio_station_id = 52014;
        request.old_audio_start_time_string = Text("s52.15");
        request.old_audio_end_time_string = Text("s52.16");
        request.new_audio_start_time_string = Text("s52.17");
        request.new_audio_end_time_string = Text("s52.18");
        request.changed_sonitrak_id = 52019;
        // VerifyVerifierSequence starts with a capital V here, and the expected list repeats that
        // spelling.
        request.VerifyVerifierSequence = 52020;
        return soap_send___ns1__insert_productivity_item4(soap, Endpoint(), nullptr, &request);
    }, {
        {"username", "s52.0"},
        {"password", "s52.1"},
        {"user_id", "52002"},
        {"start_time_string", "s52.3"},
        {"end_time_string", "s52.4"},
        {"sonitrak_id", "52005"},
        {"new_segment_type_id", "-52006"},
        {"new_title_id", "52007"},
        {"application_name", "s52.8"},
        {"set_reviewed", "-52009"},
        {"processed_station_id", "52010"},
        {"old_segment_type_id", "52011"},
        {"old_title_id", "-52012"},
        {"change_info", "52013"},
        {"audio_station_id", "52014"},
        {"old_audio_start_time_string", "s52.15"},
        {"old_audio_end_time_string", "s52.16"},
        {"new_audio_start_time_string", "s52.17"},
        {"new_audio_end_time_string", "s52.18"},
        {"changed_sonitrak_id", "52019"},
        {"VerifyVerifierSequence", "52020"},
    }});
    // This has the same twenty-one fields as item4, plus old_review_status -53021 and
    // new_review_status 53022 at positions 21 and 22.
    cases.push_back({"insert_productivity_item5", true, [](struct soap* soap) {
        _ns1__insert_productivity_item5 request;
        request.username = Text("s53.0");
        request.password = Text("s53.1");
        request.user_id = 53002;
        request.start_time_string = Text("s53.3");
        request.end_time_string = Text("s53.4");
        request.sonitrak_id = 53005;
        request.new_segment_type_id = -53006;
        request.new_title_id = 53007;
        request.application_name = Text("s53.8");
        request.set_reviewed = -53009;
        request.processed_station_id = 53010;
        request.old_segment_type_id = 53011;
        request.old_title_id = -53012;
        request.change_info = 53013;
        request.audio_station_id = 53014;
        request.old_audio_start_time_string = Text("s53.15");
        request.old_audio_end_time_string = Text("s53.16");
        request.new_audio_start_time_string = Text("s53.17");
        request.new_audio_end_time_string = Text("s53.18");
        request.changed_sonitrak_id = 53019;
        request.VerifyVerifierSequence = 53020;
        request.old_review_status = -53021;
        request.new_review_status = 53022;
        return soap_send___ns1__insert_productivity_item5(soap, Endpoint(), nullptr, &request);
    }, {
        {"username", "s53.0"},
        {"password", "s53.1"},
        {"user_id", "53002"},
        {"start_time_string", "s53.3"},
        {"end_time_string", "s53.4"},
        {"sonitrak_id", "53005"},
        {"new_segment_type_id", "-53006"},
        {"new_title_id", "53007"},
        {"application_name", "s53.8"},
        {"set_reviewed", "-53009"},
        {"processed_station_id", "53010"},
        {"old_segment_type_id", "53011"},
        {"old_title_id", "-53012"},
        {"change_info", "53013"},
        {"audio_station_id", "53014"},
        {"old_audio_start_time_string", "s53.15"},
        {"old_audio_end_time_string", "s53.16"},
        {"new_audio_start_time_string", "s53.17"},
        {"new_audio_end_time_string", "s53.18"},
        {"changed_sonitrak_id", "53019"},
        {"VerifyVerifierSequence", "53020"},
        {"old_review_status", "-53021"},
        {"new_review_status", "53022"},
    }});
    // allMediaSets and allFormats take integers here (-54006 and 54008) and are expected as
    // numbers. InsertReviewSessions2 expects "true" under the same names.
    cases.push_back({"GetTitlesToReview6", false, [](struct soap* soap) {
        _ns1__GetTitlesToReview6 request;
        request.username = Text("s54.0");
        request.password = Text("s54.1");
        request.segmentType = 54002;
        request.userID = -54003;
        request.titleReviewed = 54004;
        request.mediaSetID = 54005;
        request.allMediaSets = -54006;
        request.formatID = 54007;
        request.allFormats = 54008;
        request.onlyAudio = -54009;
        request.imports = 54010;
        // newestTitlesFirst false and verifyAI true close the list at positions 11 and 12.
        request.newestTitlesFirst = false;
        request.verifyAI = true;
        _ns1__GetTitlesToReview6Response response;
        return soap_call___ns1__GetTitlesToReview6(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s54.0"},
        {"password", "s54.1"},
        {"segmentType", "54002"},
        {"userID", "-54003"},
        {"titleReviewed", "54004"},
        {"mediaSetID", "54005"},
        {"allMediaSets", "-54006"},
        {"formatID", "54007"},
        {"allFormats", "54008"},
        {"onlyAudio", "-54009"},
        {"imports", "54010"},
        {"newestTitlesFirst", "false"},
        {"verifyAI", "true"},
    }});
    // max_row_count is negated to -55003. verifyAI true is the last of the ten expected elements.
    cases.push_back({"get_sonitrakids_for_review7", false, [](struct soap* soap) {
        _ns1__get_sonitrakids_for_review7 request;
        request.username = Text("s55.0");
        request.password = Text("s55.1");
        request.segment_type_id = 55002;
        request.max_row_count = -55003;
        request.user_id = 55004;
        request.title_reviewed = 55005;
        request.onlyAudio = -55006;
        request.mediaSetID = 55007;
        request.imports = 55008;
        request.verifyAI = true;
        _ns1__get_sonitrakids_for_review7Response response;
        return soap_call___ns1__get_sonitrakids_for_review7(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s55.0"},
        {"password", "s55.1"},
        {"segment_type_id", "55002"},
        {"max_row_count", "-55003"},
        {"user_id", "55004"},
        {"title_reviewed", "55005"},
        {"onlyAudio", "-55006"},
        {"mediaSetID", "55007"},
        {"imports", "55008"},
        {"verifyAI", "true"},
    }});
    // Ten fields are sent, with mediaSetID 56008 at position 8 and imports -56009 at position 9.
    cases.push_back({"get_songs_in_format_for_review6", false, [](struct soap* soap) {
        _ns1__get_songs_in_format_for_review6 request;
        request.username = Text("s56.0");
        request.password = Text("s56.1");
        request.segment_type_id = 56002;
        request.max_row_count = -56003;
        request.user_id = 56004;
        request.title_reviewed = 56005;
        request.format_id = -56006;
        request.onlyAudio = 56007;
        request.mediaSetID = 56008;
        request.imports = -56009;
        _ns1__get_songs_in_format_for_review6Response response;
        return soap_call___ns1__get_songs_in_format_for_review6(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s56.0"},
        {"password", "s56.1"},
        {"segment_type_id", "56002"},
        {"max_row_count", "-56003"},
        {"user_id", "56004"},
        {"title_reviewed", "56005"},
        {"format_id", "-56006"},
        {"onlyAudio", "56007"},
        {"mediaSetID", "56008"},
        {"imports", "-56009"},
    }});
    // This request has no mediaSetID, so imports moves to position 8 and is 57008, against -56009
    // in the previous case.
    cases.push_back({"get_songs_in_format_for_review5", false, [](struct soap* soap) {
        _ns1__get_songs_in_format_for_review5 request;
        request.username = Text("s57.0");
        request.password = Text("s57.1");
        request.segment_type_id = 57002;
        request.max_row_count = -57003;
        request.user_id = 57004;
        request.title_reviewed = 57005;
        request.format_id = -57006;
        request.onlyAudio = 57007;
        request.imports = 57008;
        _ns1__get_songs_in_format_for_review5Response response;
        return soap_call___ns1__get_songs_in_format_for_review5(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s57.0"},
        {"password", "s57.1"},
        {"segment_type_id", "57002"},
        {"max_row_count", "-57003"},
        {"user_id", "57004"},
        {"title_reviewed", "57005"},
        {"format_id", "-57006"},
        {"onlyAudio", "57007"},
        {"imports", "57008"},
    }});
    // market_id -58006 replaces format_id at position 6, and verifyAI is false here.
    cases.push_back({"get_spots_in_market_for_review5", false, [](struct soap* soap) {
        _ns1__get_spots_in_market_for_review5 request;
        request.username = Text("s58.0");
        request.password = Text("s58.1");
        request.segment_type_id = 58002;
        request.max_row_count = -58003;
        request.user_id = 58004;
        request.title_reviewed = 58005;
        request.market_id = -58006;
        request.onlyAudio = 58007;
        request.mediaSetID = 58008;
        request.verifyAI = false;
        _ns1__get_spots_in_market_for_review5Response response;
        return soap_call___ns1__get_spots_in_market_for_review5(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s58.0"},
        {"password", "s58.1"},
        {"segment_type_id", "58002"},
        {"max_row_count", "-58003"},
        {"user_id", "58004"},
        {"title_reviewed", "58005"},
        {"market_id", "-58006"},
        {"onlyAudio", "58007"},
        {"mediaSetID", "58008"},
        {"verifyAI", "false"},
    }});
    // Only sonitrakID 59002 follows the credentials.
    cases.push_back({"get_one_sonitrakID_for_review2", false, [](struct soap* soap) {
        _ns1__get_one_sonitrakID_for_review2 request;
        request.username = Text("s59.0");
        request.password = Text("s59.1");
        request.sonitrakID = 59002;
        _ns1__get_one_sonitrakID_for_review2Response response;
        return soap_call___ns1__get_one_sonitrakID_for_review2(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s59.0"},
        {"password", "s59.1"},
        {"sonitrakID", "59002"},
    }});
    // Eleven fields are sent. lockTitle is negated (-60006) and format_id (-60009) sits just
    // before verifyAI true.
    cases.push_back({"GetSonitrakIDsForTitleLock6", false, [](struct soap* soap) {
        _ns1__GetSonitrakIDsForTitleLock6 request;
        request.username = Text("s60.0");
        request.password = Text("s60.1");
        request.titleID = 60002;
        request.segmentType = -60003;
        request.userID = 60004;
        request.titleReviewed = 60005;
        request.lockTitle = -60006;
        request.onlyAudio = 60007;
        request.imports = 60008;
        request.format_id = -60009;
        request.verifyAI = true;
        _ns1__GetSonitrakIDsForTitleLock6Response response;
        return soap_call___ns1__GetSonitrakIDsForTitleLock6(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s60.0"},
        {"password", "s60.1"},
        {"titleID", "60002"},
        {"segmentType", "-60003"},
        {"userID", "60004"},
        {"titleReviewed", "60005"},
        {"lockTitle", "-60006"},
        {"onlyAudio", "60007"},
        {"imports", "60008"},
        {"format_id", "-60009"},
        {"verifyAI", "true"},
    }});
    // This has the same leading fields as the previous case, but mediaSetID 61008 replaces
    // format_id, imports is negated, and verifyAI is false.
    cases.push_back({"GetSonitrakIDsForTitleLockMediaSet3", false, [](struct soap* soap) {
        _ns1__GetSonitrakIDsForTitleLockMediaSet3 request;
        request.username = Text("s61.0");
        request.password = Text("s61.1");
        request.titleID = 61002;
        request.segmentType = -61003;
        request.userID = 61004;
        request.titleReviewed = 61005;
        request.lockTitle = -61006;
        request.onlyAudio = 61007;
        request.mediaSetID = 61008;
        request.imports = -61009;
        request.verifyAI = false;
        _ns1__GetSonitrakIDsForTitleLockMediaSet3Response response;
        return soap_call___ns1__GetSonitrakIDsForTitleLockMediaSet3(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s61.0"},
        {"password", "s61.1"},
        {"titleID", "61002"},
        {"segmentType", "-61003"},
        {"userID", "61004"},
        {"titleReviewed", "61005"},
        {"lockTitle", "-61006"},
        {"onlyAudio", "61007"},
        {"mediaSetID", "61008"},
        {"imports", "-61009"},
        {"verifyAI", "false"},
    }});
    // metaTitleID 62002 and verifier -62003 are the only extra fields.
    cases.push_back({"GetSonitrakIDsForMetaTitle", false, [](struct soap* soap) {
        _ns1__GetSonitrakIDsForMetaTitle request;
        request.username = Text("s62.0");
        request.password = Text("s62.1");
        request.metaTitleID = 62002;
        request.verifier = -62003;
        _ns1__GetSonitrakIDsForMetaTitleResponse response;
        return soap_call___ns1__GetSonitrakIDsForMetaTitle(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s62.0"},
        {"password", "s62.1"},
        {"metaTitleID", "62002"},
        {"verifier", "-62003"},
    }});
    // mediaset_id is negated (-63003). maxRows 63004 and oldPacketID 63005 follow it.
    cases.push_back({"NextJunkMultiModeSTIDs2", false, [](struct soap* soap) {
        _ns1__NextJunkMultiModeSTIDs2 request;
        request.username = Text("s63.0");
        request.password = Text("s63.1");
        request.user_id = 63002;
        request.mediaset_id = -63003;
        request.maxRows = 63004;
        request.oldPacketID = 63005;
        _ns1__NextJunkMultiModeSTIDs2Response response;
        return soap_call___ns1__NextJunkMultiModeSTIDs2(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s63.0"},
        {"password", "s63.1"},
        {"user_id", "63002"},
        {"mediaset_id", "-63003"},
        {"maxRows", "63004"},
        {"oldPacketID", "63005"},
    }});
    // clearOthers false at position 3 sits between user_id 64002 and oldPacketID 64004. The string
    // allPacketIDsStr ends the list as "s64.5".
    cases.push_back({"ClearJunkMultiModeSTIDs2", false, [](struct soap* soap) {
        _ns1__ClearJunkMultiModeSTIDs2 request;
        request.username = Text("s64.0");
        request.password = Text("s64.1");
        request.user_id = 64002;
        request.clearOthers = false;
        request.oldPacketID = 64004;
        request.allPacketIDsStr = Text("s64.5");
        _ns1__ClearJunkMultiModeSTIDs2Response response;
        return soap_call___ns1__ClearJunkMultiModeSTIDs2(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s64.0"},
        {"password", "s64.1"},
        {"user_id", "64002"},
        {"clearOthers", "false"},
        {"oldPacketID", "64004"},
        {"allPacketIDsStr", "s64.5"},
    }});
    // segmentTypeID 65002, userID -65003 and mediasetID 65004 follow the credentials, and
    // mediasetID is written with a lower-case s.
    cases.push_back({"GetVerifierToVerify2", false, [](struct soap* soap) {
        _ns1__GetVerifierToVerify2 request;
        request.username = Text("s65.0");
        request.password = Text("s65.1");
        request.segmentTypeID = 65002;
        request.userID = -65003;
        request.mediasetID = 65004;
        _ns1__GetVerifierToVerify2Response response;
        return soap_call___ns1__GetVerifierToVerify2(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s65.0"},
        {"password", "s65.1"},
        {"segmentTypeID", "65002"},
        {"userID", "-65003"},
        {"mediasetID", "65004"},
    }});
    // This request includes segmentTypeID, so verifierID is at position 3 (-66003) and maxRows is
    // 66005.
    cases.push_back({"GetListTitledToVerifyVerifiers3", false, [](struct soap* soap) {
        _ns1__GetListTitledToVerifyVerifiers3 request;
        request.username = Text("s66.0");
        request.password = Text("s66.1");
        request.segmentTypeID = 66002;
        request.verifierID = -66003;
        request.mediasetID = 66004;
        request.maxRows = 66005;
        _ns1__GetListTitledToVerifyVerifiers3Response response;
        return soap_call___ns1__GetListTitledToVerifyVerifiers3(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s66.0"},
        {"password", "s66.1"},
        {"segmentTypeID", "66002"},
        {"verifierID", "-66003"},
        {"mediasetID", "66004"},
        {"maxRows", "66005"},
    }});
    // This request has no segmentTypeID, so verifierID moves up to position 2 as 67002 and
    // mediasetID is negated to -67003.
    cases.push_back({"GetListJunkedToVerifyVerifiers3", false, [](struct soap* soap) {
        _ns1__GetListJunkedToVerifyVerifiers3 request;
        request.username = Text("s67.0");
        request.password = Text("s67.1");
        request.verifierID = 67002;
        request.mediasetID = -67003;
        request.maxRows = 67004;
        _ns1__GetListJunkedToVerifyVerifiers3Response response;
        return soap_call___ns1__GetListJunkedToVerifyVerifiers3(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s67.0"},
        {"password", "s67.1"},
        {"verifierID", "67002"},
        {"mediasetID", "-67003"},
        {"maxRows", "67004"},
    }});
    // verifierReviewer 68002 and verifierReviewed -68003 have similar names but differ in both
    // sign and value.
    cases.push_back({"INS_VerifyVerifier", false, [](struct soap* soap) {
        _ns1__INS_VerifyVerifier request;
        request.username = Text("s68.0");
        request.password = Text("s68.1");
        request.verifierReviewer = 68002;
        request.verifierReviewed = -68003;
        request.mediasetID = 68004;
        request.segmentType = 68005;
        _ns1__INS_VerifyVerifierResponse response;
        return soap_call___ns1__INS_VerifyVerifier(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s68.0"},
        {"password", "s68.1"},
        {"verifierReviewer", "68002"},
        {"verifierReviewed", "-68003"},
        {"mediasetID", "68004"},
        {"segmentType", "68005"},
    }});
    // This is the last case. sequence 69002 is followed by completed, expected as "true".
    cases.push_back({"upd_VerifyVerifier_endTime", false, [](struct soap* soap) {
        _ns1__upd_VerifyVerifier_endTime request;
        request.username = Text("s69.0");
        request.password = Text("s69.1");
        request.sequence = 69002;
        request.completed = true;
        _ns1__upd_VerifyVerifier_endTimeResponse response;
        return soap_call___ns1__upd_VerifyVerifier_endTime(soap, Endpoint(), nullptr, &request, response);
    }, {
        {"username", "s69.0"},
        {"password", "s69.1"},
        {"sequence", "69002"},
        {"completed", "true"},
    }});
    // The vector is returned by value, so each caller can reorder or filter its own list without
    // affecting anyone else.
    return cases;
}

}  // namespace wiretest
