// The server functions of the 69 operations: each is recorded, may answer with a planned
// fault, checks the credentials and then runs the operation (operations*.cpp).

#include "backend_call.h"
#include "operations.h"
#include "soapH.h"

// gSOAP's dispatcher calls this skeleton after it parses a Verify request element. The int
// returned is the call's status, so Serve's return value goes back to gSOAP unchanged.
int __ns1__Verify(struct soap* soap, _ns1__Verify* request, _ns1__VerifyResponse& response) {
    // The conditional reads keep a missing request element from being dereferenced here; Serve
    // then gets null username and password pointers.
    return backend::Serve(soap, "Verify", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        // Verify returns a plain value, so it is stored directly in the response without any
        // allocation.
        response.VerifyResult = backend::ops::Verify(call, *request);
    });
}

// The identifier spells each underscore of the operation name as _USCORE; the string literal
// passed to Serve uses the readable name.
int __ns1__get_USCOREuser_USCOREinfo(struct soap* soap, _ns1__get_USCOREuser_USCOREinfo* request, _ns1__get_USCOREuser_USCOREinfoResponse& response) {
    return backend::Serve(soap, "get_user_info", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        // Allocated in the soap context's managed memory, so the holder outlives this function. It
        // is freed by the soap_destroy and soap_end calls BackendServer::Serve makes after each
        // connection, and must never be deleted here.
        auto* result = soap_new__ns1__get_USCOREuser_USCOREinfoResponse_get_USCOREuser_USCOREinfoResult(soap);
        // FillDataSet writes the operation's result into two members of the holder: the inline
        // schema and the __any content.
        call.FillDataSet(backend::ops::get_user_info(call, *request), result->xsd__schema, result->__any);
        // The response is pointed at the holder only after FillDataSet has filled it.
        response.get_user_infoResult = result;
    });
}

// The operation returns nothing, so the response object is left as gSOAP built it and only the
// status from Serve matters.
int __ns1__ChangeUserPassword(struct soap* soap, _ns1__ChangeUserPassword* request, _ns1__ChangeUserPasswordResponse& response) {
    return backend::Serve(soap, "ChangeUserPassword", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        backend::ops::ChangeUserPassword(call, *request);
    });
}

// Passes false for the last flag, like every operation with a response parameter; true appears
// only for the two insert_productivity_item operations further down.
int __ns1__GetApplicationVersion(struct soap* soap, _ns1__GetApplicationVersion* request, _ns1__GetApplicationVersionResponse& response) {
    return backend::Serve(soap, "GetApplicationVersion", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        // The long allocator name is gSOAP's generated name for the nested result type and has to
        // match the response member's type exactly.
        auto* result = soap_new__ns1__GetApplicationVersionResponse_GetApplicationVersionResult(soap);
        call.FillDataSet(backend::ops::GetApplicationVersion(call, *request), result->xsd__schema, result->__any);
        response.GetApplicationVersionResult = result;
    });
}

// The lambda captures soap, request and response by reference, so it must run while this frame is
// alive, that is, inside Serve before Serve returns.
int __ns1__load_USCOREadmin_USCOREid_USCOREvalue(struct soap* soap, _ns1__load_USCOREadmin_USCOREid_USCOREvalue* request, _ns1__load_USCOREadmin_USCOREid_USCOREvalueResponse& response) {
    return backend::Serve(soap, "load_admin_id_value", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__load_USCOREadmin_USCOREid_USCOREvalueResponse_load_USCOREadmin_USCOREid_USCOREvalueResult(soap);
        // The operation receives the Call object along with the parsed request, so it works
        // through the same call context that Serve set up.
        call.FillDataSet(backend::ops::load_admin_id_value(call, *request), result->xsd__schema, result->__any);
        response.load_admin_id_valueResult = result;
    });
}

// The trailing 3 is part of the operation name: it appears both in the identifier and in the
// string handed to Serve.
int __ns1__get_USCOREall_USCOREstations_USCOREwith_USCOREmarkets3(struct soap* soap, _ns1__get_USCOREall_USCOREstations_USCOREwith_USCOREmarkets3* request, _ns1__get_USCOREall_USCOREstations_USCOREwith_USCOREmarkets3Response& response) {
    return backend::Serve(soap, "get_all_stations_with_markets3", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__get_USCOREall_USCOREstations_USCOREwith_USCOREmarkets3Response_get_USCOREall_USCOREstations_USCOREwith_USCOREmarkets3Result(soap);
        // If the operation throws, control leaves before this line runs, so the response never
        // points at a half-filled holder.
        call.FillDataSet(backend::ops::get_all_stations_with_markets3(call, *request), result->xsd__schema, result->__any);
        response.get_all_stations_with_markets3Result = result;
    });
}

// Each listener thread serves one connection at a time, so any wait inside this call, such as a
// hold set with HoldNext, delays every later connection on that listener.
int __ns1__get_USCOREall_USCOREformats2(struct soap* soap, _ns1__get_USCOREall_USCOREformats2* request, _ns1__get_USCOREall_USCOREformats2Response& response) {
    return backend::Serve(soap, "get_all_formats2", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__get_USCOREall_USCOREformats2Response_get_USCOREall_USCOREformats2Result(soap);
        // What FillDataSet stores in __any is built in the same soap context as the holder and is
        // released with it.
        call.FillDataSet(backend::ops::get_all_formats2(call, *request), result->xsd__schema, result->__any);
        response.get_all_formats2Result = result;
    });
}

// Follows the same DataSet path: allocate the holder in the context, fill schema and content, then
// link it into the response.
int __ns1__get_USCOREall_USCOREmarkets(struct soap* soap, _ns1__get_USCOREall_USCOREmarkets* request, _ns1__get_USCOREall_USCOREmarketsResponse& response) {
    return backend::Serve(soap, "get_all_markets", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__get_USCOREall_USCOREmarketsResponse_get_USCOREall_USCOREmarketsResult(soap);
        call.FillDataSet(backend::ops::get_all_markets(call, *request), result->xsd__schema, result->__any);
        response.get_all_marketsResult = result;
    });
}

// Credentials come from the request's username and password members and are passed to Serve as raw
// pointers, which may be null when the request is missing.
int __ns1__GetMediaSets(struct soap* soap, _ns1__GetMediaSets* request, _ns1__GetMediaSetsResponse& response) {
    return backend::Serve(soap, "GetMediaSets", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__GetMediaSetsResponse_GetMediaSetsResult(soap);
        // The operation result is consumed at once by FillDataSet; nothing from it is kept after
        // the lambda returns.
        call.FillDataSet(backend::ops::GetMediaSets(call, *request), result->xsd__schema, result->__any);
        response.GetMediaSetsResult = result;
    });
}

// The holder is created inside the lambda, so when Serve does not run the lambda, no result object
// is allocated at all.
int __ns1__GetAudioRetentionForStations(struct soap* soap, _ns1__GetAudioRetentionForStations* request, _ns1__GetAudioRetentionForStationsResponse& response) {
    return backend::Serve(soap, "GetAudioRetentionForStations", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__GetAudioRetentionForStationsResponse_GetAudioRetentionForStationsResult(soap);
        call.FillDataSet(backend::ops::GetAudioRetentionForStations(call, *request), result->xsd__schema, result->__any);
        response.GetAudioRetentionForStationsResult = result;
    });
}

// The suffix 2 belongs to the operation name in both the identifier and the literal.
int __ns1__GetSourceNameString2(struct soap* soap, _ns1__GetSourceNameString2* request, _ns1__GetSourceNameString2Response& response) {
    return backend::Serve(soap, "GetSourceNameString2", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__GetSourceNameString2Response_GetSourceNameString2Result(soap);
        call.FillDataSet(backend::ops::GetSourceNameString2(call, *request), result->xsd__schema, result->__any);
        response.GetSourceNameString2Result = result;
    });
}

// The result is a DataSet-style holder, not a bare value, even though the operation name reads
// like a yes-or-no question.
int __ns1__IsThisImportedFingerprint(struct soap* soap, _ns1__IsThisImportedFingerprint* request, _ns1__IsThisImportedFingerprintResponse& response) {
    return backend::Serve(soap, "IsThisImportedFingerprint", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__IsThisImportedFingerprintResponse_IsThisImportedFingerprintResult(soap);
        call.FillDataSet(backend::ops::IsThisImportedFingerprint(call, *request), result->xsd__schema, result->__any);
        response.IsThisImportedFingerprintResult = result;
    });
}

// This one returns binary data. call.Bytes converts the operation's result into the response's
// binary member instead of using a DataSet holder.
int __ns1__NR_USCOREGet_USCOREAudio_USCOREFrom_USCOREFingerprints(struct soap* soap, _ns1__NR_USCOREGet_USCOREAudio_USCOREFrom_USCOREFingerprints* request, _ns1__NR_USCOREGet_USCOREAudio_USCOREFrom_USCOREFingerprintsResponse& response) {
    return backend::Serve(soap, "NR_Get_Audio_From_Fingerprints", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        // Whatever call.Bytes produces is assigned straight into the response, and gSOAP
        // serializes it after Serve returns.
        response.NR_Get_Audio_From_FingerprintsResult = call.Bytes(backend::ops::NR_Get_Audio_From_Fingerprints(call, *request));
    });
}

// A scalar result goes straight into the response, so nothing is allocated in the context for it.
int __ns1__GetAudioTrackMapIDForSonitrakID(struct soap* soap, _ns1__GetAudioTrackMapIDForSonitrakID* request, _ns1__GetAudioTrackMapIDForSonitrakIDResponse& response) {
    return backend::Serve(soap, "GetAudioTrackMapIDForSonitrakID", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        response.GetAudioTrackMapIDForSonitrakIDResult = backend::ops::GetAudioTrackMapIDForSonitrakID(call, *request);
    });
}

// The setter pairs with GetAudioTrackMapIDForSonitrakID above; it returns nothing, and its
// response stays untouched.
int __ns1__SetAudioTrackMapIDForSonitrakID(struct soap* soap, _ns1__SetAudioTrackMapIDForSonitrakID* request, _ns1__SetAudioTrackMapIDForSonitrakIDResponse& response) {
    return backend::Serve(soap, "SetAudioTrackMapIDForSonitrakID", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        backend::ops::SetAudioTrackMapIDForSonitrakID(call, *request);
    });
}

// The request element is parsed into soap-managed memory before this call and is freed together
// with the response holder.
int __ns1__GetTitlerVerifierForSonitrakID(struct soap* soap, _ns1__GetTitlerVerifierForSonitrakID* request, _ns1__GetTitlerVerifierForSonitrakIDResponse& response) {
    return backend::Serve(soap, "GetTitlerVerifierForSonitrakID", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__GetTitlerVerifierForSonitrakIDResponse_GetTitlerVerifierForSonitrakIDResult(soap);
        call.FillDataSet(backend::ops::GetTitlerVerifierForSonitrakID(call, *request), result->xsd__schema, result->__any);
        response.GetTitlerVerifierForSonitrakIDResult = result;
    });
}

// The longest identifier and allocator in the file come from four escaped underscores in the name;
// the literal keeps them as plain underscores.
int __ns1__get_USCOREtitle_USCOREid_USCOREand_USCOREtype_USCOREfor_USCOREsonitrak_USCOREid(struct soap* soap, _ns1__get_USCOREtitle_USCOREid_USCOREand_USCOREtype_USCOREfor_USCOREsonitrak_USCOREid* request, _ns1__get_USCOREtitle_USCOREid_USCOREand_USCOREtype_USCOREfor_USCOREsonitrak_USCOREidResponse& response) {
    return backend::Serve(soap, "get_title_id_and_type_for_sonitrak_id", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__get_USCOREtitle_USCOREid_USCOREand_USCOREtype_USCOREfor_USCOREsonitrak_USCOREidResponse_get_USCOREtitle_USCOREid_USCOREand_USCOREtype_USCOREfor_USCOREsonitrak_USCOREidResult(soap);
        call.FillDataSet(backend::ops::get_title_id_and_type_for_sonitrak_id(call, *request), result->xsd__schema, result->__any);
        response.get_title_id_and_type_for_sonitrak_idResult = result;
    });
}

// The result holder and the response belong to the same context, so they share one lifetime, which
// ends after the reply is written.
int __ns1__get_USCOREairplay_USCOREwith_USCOREtitles2(struct soap* soap, _ns1__get_USCOREairplay_USCOREwith_USCOREtitles2* request, _ns1__get_USCOREairplay_USCOREwith_USCOREtitles2Response& response) {
    return backend::Serve(soap, "get_airplay_with_titles2", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__get_USCOREairplay_USCOREwith_USCOREtitles2Response_get_USCOREairplay_USCOREwith_USCOREtitles2Result(soap);
        call.FillDataSet(backend::ops::get_airplay_with_titles2(call, *request), result->xsd__schema, result->__any);
        response.get_airplay_with_titles2Result = result;
    });
}

// Returns a plain value that is copied into the response field; no DataSet wrapper is built.
int __ns1__GetEarliestStartTimeForStation(struct soap* soap, _ns1__GetEarliestStartTimeForStation* request, _ns1__GetEarliestStartTimeForStationResponse& response) {
    return backend::Serve(soap, "GetEarliestStartTimeForStation", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        response.GetEarliestStartTimeForStationResult = backend::ops::GetEarliestStartTimeForStation(call, *request);
    });
}

// Shaped like GetEarliestStartTimeForStation: the operation's value goes straight into the
// response.
int __ns1__GetLastStartTimeForStation(struct soap* soap, _ns1__GetLastStartTimeForStation* request, _ns1__GetLastStartTimeForStationResponse& response) {
    return backend::Serve(soap, "GetLastStartTimeForStation", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        response.GetLastStartTimeForStationResult = backend::ops::GetLastStartTimeForStation(call, *request);
    });
}

// Each query-style operation here follows the same three steps: allocate the holder, fill it from
// the operation, then link it into the response.
int __ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid(struct soap* soap, _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid* request, _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREidResponse& response) {
    return backend::Serve(soap, "get_longest_airplay_of_sonitrak_id", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREidResponse_get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREidResult(soap);
        call.FillDataSet(backend::ops::get_longest_airplay_of_sonitrak_id(call, *request), result->xsd__schema, result->__any);
        response.get_longest_airplay_of_sonitrak_idResult = result;
    });
}

// The suffix since2 is kept verbatim; a hold or a planned fault aimed at this call has to use
// exactly this string.
int __ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid_USCOREsince2(struct soap* soap, _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid_USCOREsince2* request, _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid_USCOREsince2Response& response) {
    return backend::Serve(soap, "get_longest_airplay_of_sonitrak_id_since2", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid_USCOREsince2Response_get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid_USCOREsince2Result(soap);
        call.FillDataSet(backend::ops::get_longest_airplay_of_sonitrak_id_since2(call, *request), result->xsd__schema, result->__any);
        response.get_longest_airplay_of_sonitrak_id_since2Result = result;
    });
}

// Because of the trailing 2, the name Serve receives differs from any operation without it.
int __ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREtitle_USCOREid2(struct soap* soap, _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREtitle_USCOREid2* request, _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREtitle_USCOREid2Response& response) {
    return backend::Serve(soap, "get_longest_airplay_of_title_id2", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREtitle_USCOREid2Response_get_USCORElongest_USCOREairplay_USCOREof_USCOREtitle_USCOREid2Result(soap);
        call.FillDataSet(backend::ops::get_longest_airplay_of_title_id2(call, *request), result->xsd__schema, result->__any);
        response.get_longest_airplay_of_title_id2Result = result;
    });
}

// The request is passed to the operation by reference, so the operation reads the parsed fields in
// place.
int __ns1__GetAirplayForVerifyVerifier(struct soap* soap, _ns1__GetAirplayForVerifyVerifier* request, _ns1__GetAirplayForVerifyVerifierResponse& response) {
    return backend::Serve(soap, "GetAirplayForVerifyVerifier", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__GetAirplayForVerifyVerifierResponse_GetAirplayForVerifyVerifierResult(soap);
        call.FillDataSet(backend::ops::GetAirplayForVerifyVerifier(call, *request), result->xsd__schema, result->__any);
        response.GetAirplayForVerifyVerifierResult = result;
    });
}

// The generated names here are far too long to write by hand, so renaming the operation means
// regenerating the stubs and editing the literal to match.
int __ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREsonitrak_USCOREid_USCOREwith_USCOREaudio_USCOREindicator(struct soap* soap, _ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREsonitrak_USCOREid_USCOREwith_USCOREaudio_USCOREindicator* request, _ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREsonitrak_USCOREid_USCOREwith_USCOREaudio_USCOREindicatorResponse& response) {
    return backend::Serve(soap, "get_all_airplays_for_sonitrak_id_with_audio_indicator", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREsonitrak_USCOREid_USCOREwith_USCOREaudio_USCOREindicatorResponse_get_USCOREall_USCOREairplays_USCOREfor_USCOREsonitrak_USCOREid_USCOREwith_USCOREaudio_USCOREindicatorResult(soap);
        call.FillDataSet(backend::ops::get_all_airplays_for_sonitrak_id_with_audio_indicator(call, *request), result->xsd__schema, result->__any);
        response.get_all_airplays_for_sonitrak_id_with_audio_indicatorResult = result;
    });
}

// The suffix 3 appears in both the identifier and the literal; the two must stay in step, since
// only the literal reaches Serve.
int __ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREtitle_USCOREwith_USCOREaudio_USCOREindicator3(struct soap* soap, _ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREtitle_USCOREwith_USCOREaudio_USCOREindicator3* request, _ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREtitle_USCOREwith_USCOREaudio_USCOREindicator3Response& response) {
    return backend::Serve(soap, "get_all_airplays_for_title_with_audio_indicator3", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREtitle_USCOREwith_USCOREaudio_USCOREindicator3Response_get_USCOREall_USCOREairplays_USCOREfor_USCOREtitle_USCOREwith_USCOREaudio_USCOREindicator3Result(soap);
        call.FillDataSet(backend::ops::get_all_airplays_for_title_with_audio_indicator3(call, *request), result->xsd__schema, result->__any);
        response.get_all_airplays_for_title_with_audio_indicator3Result = result;
    });
}

// Even a count comes back as a DataSet holder here, not a scalar, so a caller must read it from
// the filled content.
int __ns1__GetCountAirplaysForTitle(struct soap* soap, _ns1__GetCountAirplaysForTitle* request, _ns1__GetCountAirplaysForTitleResponse& response) {
    return backend::Serve(soap, "GetCountAirplaysForTitle", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__GetCountAirplaysForTitleResponse_GetCountAirplaysForTitleResult(soap);
        call.FillDataSet(backend::ops::GetCountAirplaysForTitle(call, *request), result->xsd__schema, result->__any);
        response.GetCountAirplaysForTitleResult = result;
    });
}

// The operation's return value, a scalar, becomes the response's single result field.
int __ns1__InsertAirplayEntry2(struct soap* soap, _ns1__InsertAirplayEntry2* request, _ns1__InsertAirplayEntry2Response& response) {
    return backend::Serve(soap, "InsertAirplayEntry2", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        response.InsertAirplayEntry2Result = backend::ops::InsertAirplayEntry2(call, *request);
    });
}

// Returns nothing. The outcome reaches the client only through the status Serve returns.
int __ns1__DeleteAirplays(struct soap* soap, _ns1__DeleteAirplays* request, _ns1__DeleteAirplaysResponse& response) {
    return backend::Serve(soap, "DeleteAirplays", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        backend::ops::DeleteAirplays(call, *request);
    });
}

// A void operation: the lambda has no result to store, so the response is left as gSOAP built it.
int __ns1__ChangeAirplaySTID(struct soap* soap, _ns1__ChangeAirplaySTID* request, _ns1__ChangeAirplaySTIDResponse& response) {
    return backend::Serve(soap, "ChangeAirplaySTID", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        backend::ops::ChangeAirplaySTID(call, *request);
    });
}

// Its result travels through FillDataSet into the holder's schema and __any members.
int __ns1__DiscoverySplit(struct soap* soap, _ns1__DiscoverySplit* request, _ns1__DiscoverySplitResponse& response) {
    return backend::Serve(soap, "DiscoverySplit", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__DiscoverySplitResponse_DiscoverySplitResult(soap);
        call.FillDataSet(backend::ops::DiscoverySplit(call, *request), result->xsd__schema, result->__any);
        response.DiscoverySplitResult = result;
    });
}

// A separate operation with its own name string, so a hold or recorded call for DiscoverySplit
// does not match it.
int __ns1__DiscoverySplitOldMethod(struct soap* soap, _ns1__DiscoverySplitOldMethod* request, _ns1__DiscoverySplitOldMethodResponse& response) {
    return backend::Serve(soap, "DiscoverySplitOldMethod", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__DiscoverySplitOldMethodResponse_DiscoverySplitOldMethodResult(soap);
        call.FillDataSet(backend::ops::DiscoverySplitOldMethod(call, *request), result->xsd__schema, result->__any);
        response.DiscoverySplitOldMethodResult = result;
    });
}

// The escaped _USCORE in the identifier becomes the underscore in SonitrakFingerprint_Add2.
int __ns1__SonitrakFingerprint_USCOREAdd2(struct soap* soap, _ns1__SonitrakFingerprint_USCOREAdd2* request, _ns1__SonitrakFingerprint_USCOREAdd2Response& response) {
    return backend::Serve(soap, "SonitrakFingerprint_Add2", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        // Returns a scalar that is copied into the response field.
        response.SonitrakFingerprint_Add2Result = backend::ops::SonitrakFingerprint_Add2(call, *request);
    });
}

// Like the Add2 operation, this returns one scalar, stored straight into the response.
int __ns1__SonitrakFingerprint_USCORERemoveFromAllStations(struct soap* soap, _ns1__SonitrakFingerprint_USCORERemoveFromAllStations* request, _ns1__SonitrakFingerprint_USCORERemoveFromAllStationsResponse& response) {
    return backend::Serve(soap, "SonitrakFingerprint_RemoveFromAllStations", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        response.SonitrakFingerprint_RemoveFromAllStationsResult = backend::ops::SonitrakFingerprint_RemoveFromAllStations(call, *request);
    });
}

// Returns nothing. With a null request, Serve still receives null credentials rather than this
// function reading missing fields.
int __ns1__ChangeSTIDTypeTitle(struct soap* soap, _ns1__ChangeSTIDTypeTitle* request, _ns1__ChangeSTIDTypeTitleResponse& response) {
    return backend::Serve(soap, "ChangeSTIDTypeTitle", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        backend::ops::ChangeSTIDTypeTitle(call, *request);
    });
}

// A void operation; the response object is left untouched.
int __ns1__ChangeTitleForSonitrakID2(struct soap* soap, _ns1__ChangeTitleForSonitrakID2* request, _ns1__ChangeTitleForSonitrakID2Response& response) {
    return backend::Serve(soap, "ChangeTitleForSonitrakID2", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        backend::ops::ChangeTitleForSonitrakID2(call, *request);
    });
}

// The suffix 5 is part of the operation name.
int __ns1__retitle_USCOREsonitrak_USCOREid5(struct soap* soap, _ns1__retitle_USCOREsonitrak_USCOREid5* request, _ns1__retitle_USCOREsonitrak_USCOREid5Response& response) {
    return backend::Serve(soap, "retitle_sonitrak_id5", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__retitle_USCOREsonitrak_USCOREid5Response_retitle_USCOREsonitrak_USCOREid5Result(soap);
        // The holder is filled before the response is pointed at it.
        call.FillDataSet(backend::ops::retitle_sonitrak_id5(call, *request), result->xsd__schema, result->__any);
        response.retitle_sonitrak_id5Result = result;
    });
}

// Uses the DataSet path: allocate the holder in the context, fill it, then link it.
int __ns1__RetitleSonitrakIDAndDescendants(struct soap* soap, _ns1__RetitleSonitrakIDAndDescendants* request, _ns1__RetitleSonitrakIDAndDescendantsResponse& response) {
    return backend::Serve(soap, "RetitleSonitrakIDAndDescendants", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__RetitleSonitrakIDAndDescendantsResponse_RetitleSonitrakIDAndDescendantsResult(soap);
        call.FillDataSet(backend::ops::RetitleSonitrakIDAndDescendants(call, *request), result->xsd__schema, result->__any);
        response.RetitleSonitrakIDAndDescendantsResult = result;
    });
}

// The holder is freed along with the rest of the connection's context when BackendServer::Serve
// finishes the connection.
int __ns1__UntitleSonitrakIDAndDescendants2(struct soap* soap, _ns1__UntitleSonitrakIDAndDescendants2* request, _ns1__UntitleSonitrakIDAndDescendants2Response& response) {
    return backend::Serve(soap, "UntitleSonitrakIDAndDescendants2", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__UntitleSonitrakIDAndDescendants2Response_UntitleSonitrakIDAndDescendants2Result(soap);
        call.FillDataSet(backend::ops::UntitleSonitrakIDAndDescendants2(call, *request), result->xsd__schema, result->__any);
        response.UntitleSonitrakIDAndDescendants2Result = result;
    });
}

// A scalar result is copied into the response field with no holder.
int __ns1__CreateNewSTIDForRetitles(struct soap* soap, _ns1__CreateNewSTIDForRetitles* request, _ns1__CreateNewSTIDForRetitlesResponse& response) {
    return backend::Serve(soap, "CreateNewSTIDForRetitles", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        response.CreateNewSTIDForRetitlesResult = backend::ops::CreateNewSTIDForRetitles(call, *request);
    });
}

// Returns nothing, so the response is not touched.
int __ns1__ChangeNFArtistTitleForHLArtistTitle(struct soap* soap, _ns1__ChangeNFArtistTitleForHLArtistTitle* request, _ns1__ChangeNFArtistTitleForHLArtistTitleResponse& response) {
    return backend::Serve(soap, "ChangeNFArtistTitleForHLArtistTitle", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        backend::ops::ChangeNFArtistTitleForHLArtistTitle(call, *request);
    });
}

// Despite the num in the name, the result is a DataSet holder, not a plain number.
int __ns1__get_USCOREnum_USCOREsonitrak_USCOREids_USCOREfor_USCOREtitle_USCOREid(struct soap* soap, _ns1__get_USCOREnum_USCOREsonitrak_USCOREids_USCOREfor_USCOREtitle_USCOREid* request, _ns1__get_USCOREnum_USCOREsonitrak_USCOREids_USCOREfor_USCOREtitle_USCOREidResponse& response) {
    return backend::Serve(soap, "get_num_sonitrak_ids_for_title_id", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__get_USCOREnum_USCOREsonitrak_USCOREids_USCOREfor_USCOREtitle_USCOREidResponse_get_USCOREnum_USCOREsonitrak_USCOREids_USCOREfor_USCOREtitle_USCOREidResult(soap);
        call.FillDataSet(backend::ops::get_num_sonitrak_ids_for_title_id(call, *request), result->xsd__schema, result->__any);
        response.get_num_sonitrak_ids_for_title_idResult = result;
    });
}

// Here a count does come back as a scalar, stored directly in the response.
int __ns1__GetNumNewspaperSpotsWithTitle(struct soap* soap, _ns1__GetNumNewspaperSpotsWithTitle* request, _ns1__GetNumNewspaperSpotsWithTitleResponse& response) {
    return backend::Serve(soap, "GetNumNewspaperSpotsWithTitle", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        response.GetNumNewspaperSpotsWithTitleResult = backend::ops::GetNumNewspaperSpotsWithTitle(call, *request);
    });
}

// A void operation; only the status from Serve reaches the client.
int __ns1__UnlockTitle(struct soap* soap, _ns1__UnlockTitle* request, _ns1__UnlockTitleResponse& response) {
    return backend::Serve(soap, "UnlockTitle", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        backend::ops::UnlockTitle(call, *request);
    });
}

// SetReviewed3 returns a DataSet holder, unlike SetReviewed4 below.
int __ns1__SetReviewed3(struct soap* soap, _ns1__SetReviewed3* request, _ns1__SetReviewed3Response& response) {
    return backend::Serve(soap, "SetReviewed3", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__SetReviewed3Response_SetReviewed3Result(soap);
        call.FillDataSet(backend::ops::SetReviewed3(call, *request), result->xsd__schema, result->__any);
        response.SetReviewed3Result = result;
    });
}

// SetReviewed4 returns a scalar into the response rather than a holder, so the two versions reply
// in different shapes.
int __ns1__SetReviewed4(struct soap* soap, _ns1__SetReviewed4* request, _ns1__SetReviewed4Response& response) {
    return backend::Serve(soap, "SetReviewed4", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        response.SetReviewed4Result = backend::ops::SetReviewed4(call, *request);
    });
}

// Returns nothing, and the response object stays as gSOAP built it.
int __ns1__SetIsDRForSonitrakIDWithProductivity(struct soap* soap, _ns1__SetIsDRForSonitrakIDWithProductivity* request, _ns1__SetIsDRForSonitrakIDWithProductivityResponse& response) {
    return backend::Serve(soap, "SetIsDRForSonitrakIDWithProductivity", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        backend::ops::SetIsDRForSonitrakIDWithProductivity(call, *request);
    });
}

// A void operation, handled like the other setters without a result.
int __ns1__ReCrossCheckSonitrakID(struct soap* soap, _ns1__ReCrossCheckSonitrakID* request, _ns1__ReCrossCheckSonitrakIDResponse& response) {
    return backend::Serve(soap, "ReCrossCheckSonitrakID", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        backend::ops::ReCrossCheckSonitrakID(call, *request);
    });
}

// The suffix 2 sets this apart from ReCrossCheckSonitrakID; its result is a filled DataSet holder.
int __ns1__ReCrossCheckRelated2(struct soap* soap, _ns1__ReCrossCheckRelated2* request, _ns1__ReCrossCheckRelated2Response& response) {
    return backend::Serve(soap, "ReCrossCheckRelated2", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__ReCrossCheckRelated2Response_ReCrossCheckRelated2Result(soap);
        call.FillDataSet(backend::ops::ReCrossCheckRelated2(call, *request), result->xsd__schema, result->__any);
        response.ReCrossCheckRelated2Result = result;
    });
}

// Returns nothing, so the lambda only runs the operation.
int __ns1__UnverifyAndAddProductivity(struct soap* soap, _ns1__UnverifyAndAddProductivity* request, _ns1__UnverifyAndAddProductivityResponse& response) {
    return backend::Serve(soap, "UnverifyAndAddProductivity", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        backend::ops::UnverifyAndAddProductivity(call, *request);
    });
}

// A void operation; only Serve's status tells the caller how it went.
int __ns1__InsertReviewSessions2(struct soap* soap, _ns1__InsertReviewSessions2* request, _ns1__InsertReviewSessions2Response& response) {
    return backend::Serve(soap, "InsertReviewSessions2", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        backend::ops::InsertReviewSessions2(call, *request);
    });
}

// Has no response parameter, so the lambda stores nothing. It is one of only two calls that pass
// true as the flag.
int __ns1__insert_USCOREproductivity_USCOREitem4(struct soap* soap, _ns1__insert_USCOREproductivity_USCOREitem4* request) {
    return backend::Serve(soap, "insert_productivity_item4", request ? request->username : nullptr, request ? request->password : nullptr, true, [&](backend::Call& call) {
        backend::ops::insert_productivity_item4(call, *request);
    });
}

// Same shape as item4: no response parameter and true as the flag.
int __ns1__insert_USCOREproductivity_USCOREitem5(struct soap* soap, _ns1__insert_USCOREproductivity_USCOREitem5* request) {
    return backend::Serve(soap, "insert_productivity_item5", request ? request->username : nullptr, request ? request->password : nullptr, true, [&](backend::Call& call) {
        backend::ops::insert_productivity_item5(call, *request);
    });
}

// The suffix 6 is part of the name both gSOAP and Serve see.
int __ns1__GetTitlesToReview6(struct soap* soap, _ns1__GetTitlesToReview6* request, _ns1__GetTitlesToReview6Response& response) {
    return backend::Serve(soap, "GetTitlesToReview6", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__GetTitlesToReview6Response_GetTitlesToReview6Result(soap);
        call.FillDataSet(backend::ops::GetTitlesToReview6(call, *request), result->xsd__schema, result->__any);
        response.GetTitlesToReview6Result = result;
    });
}

// The holder's schema and content are filled from the operation's result, then linked into the
// response.
int __ns1__get_USCOREsonitrakids_USCOREfor_USCOREreview7(struct soap* soap, _ns1__get_USCOREsonitrakids_USCOREfor_USCOREreview7* request, _ns1__get_USCOREsonitrakids_USCOREfor_USCOREreview7Response& response) {
    return backend::Serve(soap, "get_sonitrakids_for_review7", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__get_USCOREsonitrakids_USCOREfor_USCOREreview7Response_get_USCOREsonitrakids_USCOREfor_USCOREreview7Result(soap);
        call.FillDataSet(backend::ops::get_sonitrakids_for_review7(call, *request), result->xsd__schema, result->__any);
        response.get_sonitrakids_for_review7Result = result;
    });
}

// Version 6 of this query; it is a separate operation from version 5 below, with its own name
// string.
int __ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview6(struct soap* soap, _ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview6* request, _ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview6Response& response) {
    return backend::Serve(soap, "get_songs_in_format_for_review6", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview6Response_get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview6Result(soap);
        call.FillDataSet(backend::ops::get_songs_in_format_for_review6(call, *request), result->xsd__schema, result->__any);
        response.get_songs_in_format_for_review6Result = result;
    });
}

// Built exactly like version 6, but Serve gets a different name, so holds and recorded calls tell
// the two apart.
int __ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview5(struct soap* soap, _ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview5* request, _ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview5Response& response) {
    return backend::Serve(soap, "get_songs_in_format_for_review5", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview5Response_get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview5Result(soap);
        call.FillDataSet(backend::ops::get_songs_in_format_for_review5(call, *request), result->xsd__schema, result->__any);
        response.get_songs_in_format_for_review5Result = result;
    });
}

// The holder for this result lives in the connection's soap context until BackendServer::Serve
// frees it.
int __ns1__get_USCOREspots_USCOREin_USCOREmarket_USCOREfor_USCOREreview5(struct soap* soap, _ns1__get_USCOREspots_USCOREin_USCOREmarket_USCOREfor_USCOREreview5* request, _ns1__get_USCOREspots_USCOREin_USCOREmarket_USCOREfor_USCOREreview5Response& response) {
    return backend::Serve(soap, "get_spots_in_market_for_review5", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__get_USCOREspots_USCOREin_USCOREmarket_USCOREfor_USCOREreview5Response_get_USCOREspots_USCOREin_USCOREmarket_USCOREfor_USCOREreview5Result(soap);
        call.FillDataSet(backend::ops::get_spots_in_market_for_review5(call, *request), result->xsd__schema, result->__any);
        response.get_spots_in_market_for_review5Result = result;
    });
}

// The suffix 2 is kept verbatim in the string passed to Serve.
int __ns1__get_USCOREone_USCOREsonitrakID_USCOREfor_USCOREreview2(struct soap* soap, _ns1__get_USCOREone_USCOREsonitrakID_USCOREfor_USCOREreview2* request, _ns1__get_USCOREone_USCOREsonitrakID_USCOREfor_USCOREreview2Response& response) {
    return backend::Serve(soap, "get_one_sonitrakID_for_review2", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__get_USCOREone_USCOREsonitrakID_USCOREfor_USCOREreview2Response_get_USCOREone_USCOREsonitrakID_USCOREfor_USCOREreview2Result(soap);
        call.FillDataSet(backend::ops::get_one_sonitrakID_for_review2(call, *request), result->xsd__schema, result->__any);
        response.get_one_sonitrakID_for_review2Result = result;
    });
}

// The response points at the holder only once FillDataSet has filled it.
int __ns1__GetSonitrakIDsForTitleLock6(struct soap* soap, _ns1__GetSonitrakIDsForTitleLock6* request, _ns1__GetSonitrakIDsForTitleLock6Response& response) {
    return backend::Serve(soap, "GetSonitrakIDsForTitleLock6", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__GetSonitrakIDsForTitleLock6Response_GetSonitrakIDsForTitleLock6Result(soap);
        call.FillDataSet(backend::ops::GetSonitrakIDsForTitleLock6(call, *request), result->xsd__schema, result->__any);
        response.GetSonitrakIDsForTitleLock6Result = result;
    });
}

// Its name differs from GetSonitrakIDsForTitleLock6 by both text and suffix, so the two are
// handled apart.
int __ns1__GetSonitrakIDsForTitleLockMediaSet3(struct soap* soap, _ns1__GetSonitrakIDsForTitleLockMediaSet3* request, _ns1__GetSonitrakIDsForTitleLockMediaSet3Response& response) {
    return backend::Serve(soap, "GetSonitrakIDsForTitleLockMediaSet3", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__GetSonitrakIDsForTitleLockMediaSet3Response_GetSonitrakIDsForTitleLockMediaSet3Result(soap);
        call.FillDataSet(backend::ops::GetSonitrakIDsForTitleLockMediaSet3(call, *request), result->xsd__schema, result->__any);
        response.GetSonitrakIDsForTitleLockMediaSet3Result = result;
    });
}

// Follows the usual DataSet path: allocate the holder, fill it, link it.
int __ns1__GetSonitrakIDsForMetaTitle(struct soap* soap, _ns1__GetSonitrakIDsForMetaTitle* request, _ns1__GetSonitrakIDsForMetaTitleResponse& response) {
    return backend::Serve(soap, "GetSonitrakIDsForMetaTitle", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__GetSonitrakIDsForMetaTitleResponse_GetSonitrakIDsForMetaTitleResult(soap);
        call.FillDataSet(backend::ops::GetSonitrakIDsForMetaTitle(call, *request), result->xsd__schema, result->__any);
        response.GetSonitrakIDsForMetaTitleResult = result;
    });
}

// Its result is read through a DataSet holder; the paired Clear call below returns nothing.
int __ns1__NextJunkMultiModeSTIDs2(struct soap* soap, _ns1__NextJunkMultiModeSTIDs2* request, _ns1__NextJunkMultiModeSTIDs2Response& response) {
    return backend::Serve(soap, "NextJunkMultiModeSTIDs2", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__NextJunkMultiModeSTIDs2Response_NextJunkMultiModeSTIDs2Result(soap);
        call.FillDataSet(backend::ops::NextJunkMultiModeSTIDs2(call, *request), result->xsd__schema, result->__any);
        response.NextJunkMultiModeSTIDs2Result = result;
    });
}

// A void operation; the response object is left untouched.
int __ns1__ClearJunkMultiModeSTIDs2(struct soap* soap, _ns1__ClearJunkMultiModeSTIDs2* request, _ns1__ClearJunkMultiModeSTIDs2Response& response) {
    return backend::Serve(soap, "ClearJunkMultiModeSTIDs2", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        backend::ops::ClearJunkMultiModeSTIDs2(call, *request);
    });
}

// The lambda runs inside Serve, so the request and response references it holds stay valid.
int __ns1__GetVerifierToVerify2(struct soap* soap, _ns1__GetVerifierToVerify2* request, _ns1__GetVerifierToVerify2Response& response) {
    return backend::Serve(soap, "GetVerifierToVerify2", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__GetVerifierToVerify2Response_GetVerifierToVerify2Result(soap);
        call.FillDataSet(backend::ops::GetVerifierToVerify2(call, *request), result->xsd__schema, result->__any);
        response.GetVerifierToVerify2Result = result;
    });
}

// The suffix 3 is part of the operation name in both places.
int __ns1__GetListTitledToVerifyVerifiers3(struct soap* soap, _ns1__GetListTitledToVerifyVerifiers3* request, _ns1__GetListTitledToVerifyVerifiers3Response& response) {
    return backend::Serve(soap, "GetListTitledToVerifyVerifiers3", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__GetListTitledToVerifyVerifiers3Response_GetListTitledToVerifyVerifiers3Result(soap);
        call.FillDataSet(backend::ops::GetListTitledToVerifyVerifiers3(call, *request), result->xsd__schema, result->__any);
        response.GetListTitledToVerifyVerifiers3Result = result;
    });
}

// Has the same shape as GetListTitledToVerifyVerifiers3, but a separate name string reaches Serve.
int __ns1__GetListJunkedToVerifyVerifiers3(struct soap* soap, _ns1__GetListJunkedToVerifyVerifiers3* request, _ns1__GetListJunkedToVerifyVerifiers3Response& response) {
    return backend::Serve(soap, "GetListJunkedToVerifyVerifiers3", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        auto* result = soap_new__ns1__GetListJunkedToVerifyVerifiers3Response_GetListJunkedToVerifyVerifiers3Result(soap);
        call.FillDataSet(backend::ops::GetListJunkedToVerifyVerifiers3(call, *request), result->xsd__schema, result->__any);
        response.GetListJunkedToVerifyVerifiers3Result = result;
    });
}

// Returns a scalar that is copied into the response field, with no holder allocated.
int __ns1__INS_USCOREVerifyVerifier(struct soap* soap, _ns1__INS_USCOREVerifyVerifier* request, _ns1__INS_USCOREVerifyVerifierResponse& response) {
    return backend::Serve(soap, "INS_VerifyVerifier", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        response.INS_VerifyVerifierResult = backend::ops::INS_VerifyVerifier(call, *request);
    });
}

// Also returns a scalar straight into the response. It passes false for the flag like every
// operation that has a response parameter.
int __ns1__upd_USCOREVerifyVerifier_USCOREendTime(struct soap* soap, _ns1__upd_USCOREVerifyVerifier_USCOREendTime* request, _ns1__upd_USCOREVerifyVerifier_USCOREendTimeResponse& response) {
    return backend::Serve(soap, "upd_VerifyVerifier_endTime", request ? request->username : nullptr, request ? request->password : nullptr, false, [&](backend::Call& call) {
        response.upd_VerifyVerifier_endTimeResult = backend::ops::upd_VerifyVerifier_endTime(call, *request);
    });
}
