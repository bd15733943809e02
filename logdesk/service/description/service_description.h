// Interface description of the back-end review service, read by soapcpp2 at build time.
// SOAP 1.2, document/literal, every element qualified in the service namespace.
// A lone "_" in a type or operation name would go on the wire as "-", so type and operation
// names spell it "_USCORE"; member names keep the service's own spelling and give their
// element name in backticks. ServiceCalls.h puts the service's own names on top.

//gsoap ns1 service name: Service1
//gsoap ns1 service protocol: SOAP1.2
//gsoap ns1 service style: document
//gsoap ns1 service encoding: literal
//gsoap ns1 service port: http://localhost/Sonitrak_DB_WS/Service1.asmx
//gsoap ns1 service namespace: http://services.sonitrak.example/Sonitrak_DB_WS/
//gsoap ns1 schema namespace: http://services.sonitrak.example/Sonitrak_DB_WS/
//gsoap ns1 schema elementForm: qualified
//gsoap ns1 schema attributeForm: unqualified

class xsd__base64Binary {
 public:
  // Holds the raw bytes, not base64 text: gSOAP encodes them on send and decodes them on receipt,
  // so three bytes here go out as four base64 characters.
  unsigned char *__ptr;
  // Number of bytes at __ptr. The decoder sets it from the received text, so a reader must take
  // exactly this many bytes; the data carries no terminator.
  int __size;
  // gSOAP reads id, type and options only when the data is sent as an attachment; left null, the
  // bytes travel inline as the element's text.
  char *id;
  // Content type of the data when it goes as an attachment. Inline base64 content does not use it.
  char *type;
  char *options;
};

// Verify
class _ns1__Verify {
 public:
  // Every request opens with the credentials. With minOccurs 0, a null pointer leaves the element
  // out of the message instead of sending it empty.
  char *username `ns1:username` 0;
  // gSOAP writes members in declaration order, so password always follows username, and every
  // later member keeps its place in the sequence the service reads.
  char *password `ns1:password` 0;
  // Not serialized. gSOAP sets it to the context that allocated or decoded the object, and decoded
  // members live in that context's managed memory.
  struct soap *soap;
};
// A response element is decoded into the object the caller passes by reference to the operation
// below it, not returned as a new allocation.
class _ns1__VerifyResponse {
 public:
  // Held by value and marked required, so there is no null to test: the caller reads the decoded
  // number straight from this field.
  int VerifyResult `ns1:VerifyResult` 1;
  struct soap *soap;
};
//gsoap ns1 service method-action: Verify http://services.sonitrak.example/Sonitrak_DB_WS/Verify
int __ns1__Verify(_ns1__Verify *ns1__Verify, _ns1__VerifyResponse &ns1__VerifyResponse);

// get_user_info
class _ns1__get_USCOREuser_USCOREinfo {
 public:
  // Same credential pair as Verify; the two names keep their lower-case spelling on the wire
  // through the backtick element names.
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Optional like the credentials, so a null pointer sends no userName2 element at all, rather
  // than an empty string.
  char *userName2 `ns1:userName2` 0;
  struct soap *soap;
};
// The response holds only a pointer to its result, so a reply that lacks the result element still
// decodes, with that pointer left null.
class _ns1__get_USCOREuser_USCOREinfoResponse {
 public:
  // Result type nested in its response: an inline schema element followed by arbitrary content,
  // both kept as raw XML text for the caller to parse.
  class _ns1__get_USCOREuser_USCOREinfoResponse_get_USCOREuser_USCOREinfoResult {
   public:
    // _XML keeps the element verbatim as a string. The xsd__ prefix maps the member to the schema
    // element, which comes first in the result and is declared required.
    _XML xsd__schema 1;
    // A member named __any takes whatever element follows the schema, unparsed, so the data the
    // caller needs arrives as one XML string here.
    _XML __any;
  } *get_user_infoResult `ns1:get_user_infoResult` 0;
  // Each object in these replies records the context it was decoded in; freeing that context's
  // memory invalidates the result text as well.
  struct soap *soap;
};
//gsoap ns1 service method-action: get_USCOREuser_USCOREinfo http://services.sonitrak.example/Sonitrak_DB_WS/get_user_info
int __ns1__get_USCOREuser_USCOREinfo(_ns1__get_USCOREuser_USCOREinfo *ns1__get_USCOREuser_USCOREinfo, _ns1__get_USCOREuser_USCOREinfoResponse &ns1__get_USCOREuser_USCOREinfoResponse);

// ChangeUserPassword
class _ns1__ChangeUserPassword {
 public:
  // The operation still sends the current credentials first; the new value is a separate element
  // after them.
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Optional string: a null newPassword omits the element, so the service receives the request
  // with no new value in it.
  char *newPassword `ns1:newPassword` 0;
  struct soap *soap;
};
// Carries no data, but unlike the void operations further down it still waits for a reply element,
// so a fault or transport error reaches the caller.
class _ns1__ChangeUserPasswordResponse {
 public:
  struct soap *soap;
};
//gsoap ns1 service method-action: ChangeUserPassword http://services.sonitrak.example/Sonitrak_DB_WS/ChangeUserPassword
int __ns1__ChangeUserPassword(_ns1__ChangeUserPassword *ns1__ChangeUserPassword, _ns1__ChangeUserPasswordResponse &ns1__ChangeUserPasswordResponse);

// GetApplicationVersion
class _ns1__GetApplicationVersion {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Travels as element text after the credentials; a null pointer omits it, and the service then
  // sees no application name.
  char *applicationName `ns1:applicationName` 0;
  struct soap *soap;
};
class _ns1__GetApplicationVersionResponse {
 public:
  // Same result shape as get_user_info: schema then content, as raw XML text held behind a pointer
  // that is null when the element is absent.
  class _ns1__GetApplicationVersionResponse_GetApplicationVersionResult {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *GetApplicationVersionResult `ns1:GetApplicationVersionResult` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: GetApplicationVersion http://services.sonitrak.example/Sonitrak_DB_WS/GetApplicationVersion
int __ns1__GetApplicationVersion(_ns1__GetApplicationVersion *ns1__GetApplicationVersion, _ns1__GetApplicationVersionResponse &ns1__GetApplicationVersionResponse);

// load_admin_id_value
class _ns1__load_USCOREadmin_USCOREid_USCOREvalue {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Name of the value to load, sent as plain text; gSOAP escapes any markup characters in it, so
  // the service receives the string exactly.
  char *parameter_name_parm `ns1:parameter_name_parm` 0;
  struct soap *soap;
};
class _ns1__load_USCOREadmin_USCOREid_USCOREvalueResponse {
 public:
  class _ns1__load_USCOREadmin_USCOREid_USCOREvalueResponse_load_USCOREadmin_USCOREid_USCOREvalueResult {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *load_admin_id_valueResult `ns1:load_admin_id_valueResult` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: load_USCOREadmin_USCOREid_USCOREvalue http://services.sonitrak.example/Sonitrak_DB_WS/load_admin_id_value
int __ns1__load_USCOREadmin_USCOREid_USCOREvalue(_ns1__load_USCOREadmin_USCOREid_USCOREvalue *ns1__load_USCOREadmin_USCOREid_USCOREvalue, _ns1__load_USCOREadmin_USCOREid_USCOREvalueResponse &ns1__load_USCOREadmin_USCOREid_USCOREvalueResponse);

// get_all_stations_with_markets3
class _ns1__get_USCOREall_USCOREstations_USCOREwith_USCOREmarkets3 {
 public:
  // This request carries only the credentials; the operation needs no other input, so its element
  // holds just the two strings.
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  struct soap *soap;
};
class _ns1__get_USCOREall_USCOREstations_USCOREwith_USCOREmarkets3Response {
 public:
  class _ns1__get_USCOREall_USCOREstations_USCOREwith_USCOREmarkets3Response_get_USCOREall_USCOREstations_USCOREwith_USCOREmarkets3Result {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *get_all_stations_with_markets3Result `ns1:get_all_stations_with_markets3Result` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: get_USCOREall_USCOREstations_USCOREwith_USCOREmarkets3 http://services.sonitrak.example/Sonitrak_DB_WS/get_all_stations_with_markets3
int __ns1__get_USCOREall_USCOREstations_USCOREwith_USCOREmarkets3(_ns1__get_USCOREall_USCOREstations_USCOREwith_USCOREmarkets3 *ns1__get_USCOREall_USCOREstations_USCOREwith_USCOREmarkets3, _ns1__get_USCOREall_USCOREstations_USCOREwith_USCOREmarkets3Response &ns1__get_USCOREall_USCOREstations_USCOREwith_USCOREmarkets3Response);

// get_all_formats2
class _ns1__get_USCOREall_USCOREformats2 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Required int, always written even when it is 0, because only pointer members with minOccurs 0
  // are left out when empty.
  int subset `ns1:subset` 1;
  struct soap *soap;
};
class _ns1__get_USCOREall_USCOREformats2Response {
 public:
  class _ns1__get_USCOREall_USCOREformats2Response_get_USCOREall_USCOREformats2Result {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *get_all_formats2Result `ns1:get_all_formats2Result` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: get_USCOREall_USCOREformats2 http://services.sonitrak.example/Sonitrak_DB_WS/get_all_formats2
int __ns1__get_USCOREall_USCOREformats2(_ns1__get_USCOREall_USCOREformats2 *ns1__get_USCOREall_USCOREformats2, _ns1__get_USCOREall_USCOREformats2Response &ns1__get_USCOREall_USCOREformats2Response);

// get_all_markets
class _ns1__get_USCOREall_USCOREmarkets {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Only credentials again; the operation's whole answer lies in the result pointer of its
  // response.
  struct soap *soap;
};
class _ns1__get_USCOREall_USCOREmarketsResponse {
 public:
  class _ns1__get_USCOREall_USCOREmarketsResponse_get_USCOREall_USCOREmarketsResult {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *get_all_marketsResult `ns1:get_all_marketsResult` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: get_USCOREall_USCOREmarkets http://services.sonitrak.example/Sonitrak_DB_WS/get_all_markets
int __ns1__get_USCOREall_USCOREmarkets(_ns1__get_USCOREall_USCOREmarkets *ns1__get_USCOREall_USCOREmarkets, _ns1__get_USCOREall_USCOREmarketsResponse &ns1__get_USCOREall_USCOREmarketsResponse);

// GetMediaSets
class _ns1__GetMediaSets {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Credentials only. Request shapes with no other members differ solely in element name and SOAP
  // action.
  struct soap *soap;
};
class _ns1__GetMediaSetsResponse {
 public:
  class _ns1__GetMediaSetsResponse_GetMediaSetsResult {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *GetMediaSetsResult `ns1:GetMediaSetsResult` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: GetMediaSets http://services.sonitrak.example/Sonitrak_DB_WS/GetMediaSets
int __ns1__GetMediaSets(_ns1__GetMediaSets *ns1__GetMediaSets, _ns1__GetMediaSetsResponse &ns1__GetMediaSetsResponse);

// GetAudioRetentionForStations
class _ns1__GetAudioRetentionForStations {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Credentials only, like GetMediaSets; the service decides from its own data which stations the
  // reply lists.
  struct soap *soap;
};
class _ns1__GetAudioRetentionForStationsResponse {
 public:
  class _ns1__GetAudioRetentionForStationsResponse_GetAudioRetentionForStationsResult {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *GetAudioRetentionForStationsResult `ns1:GetAudioRetentionForStationsResult` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: GetAudioRetentionForStations http://services.sonitrak.example/Sonitrak_DB_WS/GetAudioRetentionForStations
int __ns1__GetAudioRetentionForStations(_ns1__GetAudioRetentionForStations *ns1__GetAudioRetentionForStations, _ns1__GetAudioRetentionForStationsResponse &ns1__GetAudioRetentionForStationsResponse);

// GetSourceNameString2
class _ns1__GetSourceNameString2 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Spelled sonitrak_id here but sonitrakID in other operations; the backtick name fixes the exact
  // element, so copying a member between requests must keep its own spelling.
  int sonitrak_id `ns1:sonitrak_id` 1;
  struct soap *soap;
};
class _ns1__GetSourceNameString2Response {
 public:
  class _ns1__GetSourceNameString2Response_GetSourceNameString2Result {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *GetSourceNameString2Result `ns1:GetSourceNameString2Result` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: GetSourceNameString2 http://services.sonitrak.example/Sonitrak_DB_WS/GetSourceNameString2
int __ns1__GetSourceNameString2(_ns1__GetSourceNameString2 *ns1__GetSourceNameString2, _ns1__GetSourceNameString2Response &ns1__GetSourceNameString2Response);

// IsThisImportedFingerprint
class _ns1__IsThisImportedFingerprint {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Required int: always sent, so passing 0 puts a real 0 on the wire rather than omitting the
  // element.
  int sonitrak_id `ns1:sonitrak_id` 1;
  struct soap *soap;
};
class _ns1__IsThisImportedFingerprintResponse {
 public:
  class _ns1__IsThisImportedFingerprintResponse_IsThisImportedFingerprintResult {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *IsThisImportedFingerprintResult `ns1:IsThisImportedFingerprintResult` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: IsThisImportedFingerprint http://services.sonitrak.example/Sonitrak_DB_WS/IsThisImportedFingerprint
int __ns1__IsThisImportedFingerprint(_ns1__IsThisImportedFingerprint *ns1__IsThisImportedFingerprint, _ns1__IsThisImportedFingerprintResponse &ns1__IsThisImportedFingerprintResponse);

// NR_Get_Audio_From_Fingerprints
class _ns1__NR_USCOREGet_USCOREAudio_USCOREFrom_USCOREFingerprints {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // sonitrakID in this spelling, unlike sonitrak_id two operations above; the service matches
  // element names exactly, case included.
  int sonitrakID `ns1:sonitrakID` 1;
  struct soap *soap;
};
class _ns1__NR_USCOREGet_USCOREAudio_USCOREFrom_USCOREFingerprintsResponse {
 public:
  // The only binary result: a pointer to xsd__base64Binary, null when the element is missing,
  // otherwise __ptr and __size hold the decoded bytes.
  xsd__base64Binary *NR_Get_Audio_From_FingerprintsResult `ns1:NR_Get_Audio_From_FingerprintsResult` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: NR_USCOREGet_USCOREAudio_USCOREFrom_USCOREFingerprints http://services.sonitrak.example/Sonitrak_DB_WS/NR_Get_Audio_From_Fingerprints
int __ns1__NR_USCOREGet_USCOREAudio_USCOREFrom_USCOREFingerprints(_ns1__NR_USCOREGet_USCOREAudio_USCOREFrom_USCOREFingerprints *ns1__NR_USCOREGet_USCOREAudio_USCOREFrom_USCOREFingerprints, _ns1__NR_USCOREGet_USCOREAudio_USCOREFrom_USCOREFingerprintsResponse &ns1__NR_USCOREGet_USCOREAudio_USCOREFrom_USCOREFingerprintsResponse);

// GetAudioTrackMapIDForSonitrakID
class _ns1__GetAudioTrackMapIDForSonitrakID {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Required, so the item id always appears in the request.
  int sonitrakID `ns1:sonitrakID` 1;
  struct soap *soap;
};
class _ns1__GetAudioTrackMapIDForSonitrakIDResponse {
 public:
  // Returned by value as an int; in the titling tests a map of 5 written through
  // SetAudioTrackMapIDForSonitrakID for item 9004 reads back here as 5.
  int GetAudioTrackMapIDForSonitrakIDResult `ns1:GetAudioTrackMapIDForSonitrakIDResult` 1;
  struct soap *soap;
};
//gsoap ns1 service method-action: GetAudioTrackMapIDForSonitrakID http://services.sonitrak.example/Sonitrak_DB_WS/GetAudioTrackMapIDForSonitrakID
int __ns1__GetAudioTrackMapIDForSonitrakID(_ns1__GetAudioTrackMapIDForSonitrakID *ns1__GetAudioTrackMapIDForSonitrakID, _ns1__GetAudioTrackMapIDForSonitrakIDResponse &ns1__GetAudioTrackMapIDForSonitrakIDResponse);

// SetAudioTrackMapIDForSonitrakID
class _ns1__SetAudioTrackMapIDForSonitrakID {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Element name sonitrakID; the titling tests check this exact member, expecting 9004, on the
  // request SetAudioTrackMapIDForSonitrakID records.
  int sonitrakID `ns1:sonitrakID` 1;
  // The map id to store; written after sonitrakID because members go on the wire in declaration
  // order.
  int audioTrackMapID `ns1:audioTrackMapID` 1;
  struct soap *soap;
};
// Empty response: success shows only as the operation's return code, with no value to read back.
class _ns1__SetAudioTrackMapIDForSonitrakIDResponse {
 public:
  struct soap *soap;
};
//gsoap ns1 service method-action: SetAudioTrackMapIDForSonitrakID http://services.sonitrak.example/Sonitrak_DB_WS/SetAudioTrackMapIDForSonitrakID
int __ns1__SetAudioTrackMapIDForSonitrakID(_ns1__SetAudioTrackMapIDForSonitrakID *ns1__SetAudioTrackMapIDForSonitrakID, _ns1__SetAudioTrackMapIDForSonitrakIDResponse &ns1__SetAudioTrackMapIDForSonitrakIDResponse);

// GetTitlerVerifierForSonitrakID
class _ns1__GetTitlerVerifierForSonitrakID {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Required int, sent as the element's decimal text.
  int sonitrakID `ns1:sonitrakID` 1;
  struct soap *soap;
};
class _ns1__GetTitlerVerifierForSonitrakIDResponse {
 public:
  class _ns1__GetTitlerVerifierForSonitrakIDResponse_GetTitlerVerifierForSonitrakIDResult {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *GetTitlerVerifierForSonitrakIDResult `ns1:GetTitlerVerifierForSonitrakIDResult` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: GetTitlerVerifierForSonitrakID http://services.sonitrak.example/Sonitrak_DB_WS/GetTitlerVerifierForSonitrakID
int __ns1__GetTitlerVerifierForSonitrakID(_ns1__GetTitlerVerifierForSonitrakID *ns1__GetTitlerVerifierForSonitrakID, _ns1__GetTitlerVerifierForSonitrakIDResponse &ns1__GetTitlerVerifierForSonitrakIDResponse);

// get_title_id_and_type_for_sonitrak_id
class _ns1__get_USCOREtitle_USCOREid_USCOREand_USCOREtype_USCOREfor_USCOREsonitrak_USCOREid {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Element sonitrak_id with an underscore, matching the service's own spelling for this
  // operation.
  int sonitrak_id `ns1:sonitrak_id` 1;
  struct soap *soap;
};
class _ns1__get_USCOREtitle_USCOREid_USCOREand_USCOREtype_USCOREfor_USCOREsonitrak_USCOREidResponse {
 public:
  class _ns1__get_USCOREtitle_USCOREid_USCOREand_USCOREtype_USCOREfor_USCOREsonitrak_USCOREidResponse_get_USCOREtitle_USCOREid_USCOREand_USCOREtype_USCOREfor_USCOREsonitrak_USCOREidResult {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *get_title_id_and_type_for_sonitrak_idResult `ns1:get_title_id_and_type_for_sonitrak_idResult` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: get_USCOREtitle_USCOREid_USCOREand_USCOREtype_USCOREfor_USCOREsonitrak_USCOREid http://services.sonitrak.example/Sonitrak_DB_WS/get_title_id_and_type_for_sonitrak_id
int __ns1__get_USCOREtitle_USCOREid_USCOREand_USCOREtype_USCOREfor_USCOREsonitrak_USCOREid(_ns1__get_USCOREtitle_USCOREid_USCOREand_USCOREtype_USCOREfor_USCOREsonitrak_USCOREid *ns1__get_USCOREtitle_USCOREid_USCOREand_USCOREtype_USCOREfor_USCOREsonitrak_USCOREid, _ns1__get_USCOREtitle_USCOREid_USCOREand_USCOREtype_USCOREfor_USCOREsonitrak_USCOREidResponse &ns1__get_USCOREtitle_USCOREid_USCOREand_USCOREtype_USCOREfor_USCOREsonitrak_USCOREidResponse);

// get_airplay_with_titles2
class _ns1__get_USCOREairplay_USCOREwith_USCOREtitles2 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Required int, always present in the request.
  int station_id `ns1:station_id` 1;
  // Times travel as caller-formatted text, not as dateTime values, so the format is whatever the
  // service parses; the two bounds are separate strings.
  char *start_no_earlier_than_2_string `ns1:start_no_earlier_than_2_string` 0;
  // Optional like every char* member here: a null pointer drops this bound from the request
  // entirely.
  char *start_no_later_than_3_string `ns1:start_no_later_than_3_string` 0;
  struct soap *soap;
};
class _ns1__get_USCOREairplay_USCOREwith_USCOREtitles2Response {
 public:
  class _ns1__get_USCOREairplay_USCOREwith_USCOREtitles2Response_get_USCOREairplay_USCOREwith_USCOREtitles2Result {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *get_airplay_with_titles2Result `ns1:get_airplay_with_titles2Result` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: get_USCOREairplay_USCOREwith_USCOREtitles2 http://services.sonitrak.example/Sonitrak_DB_WS/get_airplay_with_titles2
int __ns1__get_USCOREairplay_USCOREwith_USCOREtitles2(_ns1__get_USCOREairplay_USCOREwith_USCOREtitles2 *ns1__get_USCOREairplay_USCOREwith_USCOREtitles2, _ns1__get_USCOREairplay_USCOREwith_USCOREtitles2Response &ns1__get_USCOREairplay_USCOREwith_USCOREtitles2Response);

// GetEarliestStartTimeForStation
class _ns1__GetEarliestStartTimeForStation {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // The only input besides credentials; required, so it is always sent.
  int station_id `ns1:station_id` 1;
  struct soap *soap;
};
class _ns1__GetEarliestStartTimeForStationResponse {
 public:
  // time_t maps to xsd:dateTime: gSOAP converts the reply's dateTime text into a time_t, so any
  // fraction of a second is dropped.
  time_t GetEarliestStartTimeForStationResult `ns1:GetEarliestStartTimeForStationResult` 1;
  struct soap *soap;
};
//gsoap ns1 service method-action: GetEarliestStartTimeForStation http://services.sonitrak.example/Sonitrak_DB_WS/GetEarliestStartTimeForStation
int __ns1__GetEarliestStartTimeForStation(_ns1__GetEarliestStartTimeForStation *ns1__GetEarliestStartTimeForStation, _ns1__GetEarliestStartTimeForStationResponse &ns1__GetEarliestStartTimeForStationResponse);

// GetLastStartTimeForStation
class _ns1__GetLastStartTimeForStation {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Same input as GetEarliestStartTimeForStation; only the operation name and action differ.
  int station_id `ns1:station_id` 1;
  struct soap *soap;
};
class _ns1__GetLastStartTimeForStationResponse {
 public:
  // Decoded from xsd:dateTime into a time_t, the same way as the earliest start time above.
  time_t GetLastStartTimeForStationResult `ns1:GetLastStartTimeForStationResult` 1;
  struct soap *soap;
};
//gsoap ns1 service method-action: GetLastStartTimeForStation http://services.sonitrak.example/Sonitrak_DB_WS/GetLastStartTimeForStation
int __ns1__GetLastStartTimeForStation(_ns1__GetLastStartTimeForStation *ns1__GetLastStartTimeForStation, _ns1__GetLastStartTimeForStationResponse &ns1__GetLastStartTimeForStationResponse);

// get_longest_airplay_of_sonitrak_id
class _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Spelled sonitrakID here while the since2 variant below spells it sonitrak_id; each request
  // must keep its own spelling.
  int sonitrakID `ns1:sonitrakID` 1;
  struct soap *soap;
};
class _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREidResponse {
 public:
  class _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREidResponse_get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREidResult {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *get_longest_airplay_of_sonitrak_idResult `ns1:get_longest_airplay_of_sonitrak_idResult` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid http://services.sonitrak.example/Sonitrak_DB_WS/get_longest_airplay_of_sonitrak_id
int __ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid(_ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid *ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid, _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREidResponse &ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREidResponse);

// get_longest_airplay_of_sonitrak_id_since2
class _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid_USCOREsince2 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // sonitrak_id with an underscore in this variant, unlike get_longest_airplay_of_sonitrak_id
  // above.
  int sonitrak_id `ns1:sonitrak_id` 1;
  // Text form of the lower time bound; a null pointer omits it from the request.
  char *since_string `ns1:since_string` 0;
  struct soap *soap;
};
class _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid_USCOREsince2Response {
 public:
  class _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid_USCOREsince2Response_get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid_USCOREsince2Result {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *get_longest_airplay_of_sonitrak_id_since2Result `ns1:get_longest_airplay_of_sonitrak_id_since2Result` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid_USCOREsince2 http://services.sonitrak.example/Sonitrak_DB_WS/get_longest_airplay_of_sonitrak_id_since2
int __ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid_USCOREsince2(_ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid_USCOREsince2 *ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid_USCOREsince2, _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid_USCOREsince2Response &ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid_USCOREsince2Response);

// get_longest_airplay_of_title_id2
class _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREtitle_USCOREid2 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Three required ints follow the credentials in this exact order: titleID, segmentTypeID,
  // imports.
  int titleID `ns1:titleID` 1;
  int segmentTypeID `ns1:segmentTypeID` 1;
  // Required, so it is always sent, even when its value is 0.
  int imports `ns1:imports` 1;
  struct soap *soap;
};
class _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREtitle_USCOREid2Response {
 public:
  class _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREtitle_USCOREid2Response_get_USCORElongest_USCOREairplay_USCOREof_USCOREtitle_USCOREid2Result {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *get_longest_airplay_of_title_id2Result `ns1:get_longest_airplay_of_title_id2Result` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: get_USCORElongest_USCOREairplay_USCOREof_USCOREtitle_USCOREid2 http://services.sonitrak.example/Sonitrak_DB_WS/get_longest_airplay_of_title_id2
int __ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREtitle_USCOREid2(_ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREtitle_USCOREid2 *ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREtitle_USCOREid2, _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREtitle_USCOREid2Response &ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREtitle_USCOREid2Response);

// GetAirplayForVerifyVerifier
class _ns1__GetAirplayForVerifyVerifier {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Both ids are required ints and always go on the wire.
  int sonitrakID `ns1:sonitrakID` 1;
  // Sent after sonitrakID; swapping the two members would swap their elements in the message.
  int verifierID `ns1:verifierID` 1;
  struct soap *soap;
};
class _ns1__GetAirplayForVerifyVerifierResponse {
 public:
  class _ns1__GetAirplayForVerifyVerifierResponse_GetAirplayForVerifyVerifierResult {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *GetAirplayForVerifyVerifierResult `ns1:GetAirplayForVerifyVerifierResult` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: GetAirplayForVerifyVerifier http://services.sonitrak.example/Sonitrak_DB_WS/GetAirplayForVerifyVerifier
int __ns1__GetAirplayForVerifyVerifier(_ns1__GetAirplayForVerifyVerifier *ns1__GetAirplayForVerifyVerifier, _ns1__GetAirplayForVerifyVerifierResponse &ns1__GetAirplayForVerifyVerifierResponse);

// get_all_airplays_for_sonitrak_id_with_audio_indicator
class _ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREsonitrak_USCOREid_USCOREwith_USCOREaudio_USCOREindicator {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Required item id; the only input after the credentials.
  int sonitrakID `ns1:sonitrakID` 1;
  struct soap *soap;
};
class _ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREsonitrak_USCOREid_USCOREwith_USCOREaudio_USCOREindicatorResponse {
 public:
  class _ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREsonitrak_USCOREid_USCOREwith_USCOREaudio_USCOREindicatorResponse_get_USCOREall_USCOREairplays_USCOREfor_USCOREsonitrak_USCOREid_USCOREwith_USCOREaudio_USCOREindicatorResult {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *get_all_airplays_for_sonitrak_id_with_audio_indicatorResult `ns1:get_all_airplays_for_sonitrak_id_with_audio_indicatorResult` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: get_USCOREall_USCOREairplays_USCOREfor_USCOREsonitrak_USCOREid_USCOREwith_USCOREaudio_USCOREindicator http://services.sonitrak.example/Sonitrak_DB_WS/get_all_airplays_for_sonitrak_id_with_audio_indicator
int __ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREsonitrak_USCOREid_USCOREwith_USCOREaudio_USCOREindicator(_ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREsonitrak_USCOREid_USCOREwith_USCOREaudio_USCOREindicator *ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREsonitrak_USCOREid_USCOREwith_USCOREaudio_USCOREindicator, _ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREsonitrak_USCOREid_USCOREwith_USCOREaudio_USCOREindicatorResponse &ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREsonitrak_USCOREid_USCOREwith_USCOREaudio_USCOREindicatorResponse);

// get_all_airplays_for_title_with_audio_indicator3
class _ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREtitle_USCOREwith_USCOREaudio_USCOREindicator3 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  int titleID `ns1:titleID` 1;
  // Named segmentType here, while get_longest_airplay_of_title_id2 names the same kind of input
  // segmentTypeID; the service expects each name exactly.
  int segmentType `ns1:segmentType` 1;
  int imports `ns1:imports` 1;
  // An int flag, so its text on the wire is a number such as 0 or 1, not true or false.
  int onlyWithAudio `ns1:onlyWithAudio` 1;
  struct soap *soap;
};
class _ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREtitle_USCOREwith_USCOREaudio_USCOREindicator3Response {
 public:
  class _ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREtitle_USCOREwith_USCOREaudio_USCOREindicator3Response_get_USCOREall_USCOREairplays_USCOREfor_USCOREtitle_USCOREwith_USCOREaudio_USCOREindicator3Result {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *get_all_airplays_for_title_with_audio_indicator3Result `ns1:get_all_airplays_for_title_with_audio_indicator3Result` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: get_USCOREall_USCOREairplays_USCOREfor_USCOREtitle_USCOREwith_USCOREaudio_USCOREindicator3 http://services.sonitrak.example/Sonitrak_DB_WS/get_all_airplays_for_title_with_audio_indicator3
int __ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREtitle_USCOREwith_USCOREaudio_USCOREindicator3(_ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREtitle_USCOREwith_USCOREaudio_USCOREindicator3 *ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREtitle_USCOREwith_USCOREaudio_USCOREindicator3, _ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREtitle_USCOREwith_USCOREaudio_USCOREindicator3Response &ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREtitle_USCOREwith_USCOREaudio_USCOREindicator3Response);

// GetCountAirplaysForTitle
class _ns1__GetCountAirplaysForTitle {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  int titleID `ns1:titleID` 1;
  // Required, sent after titleID in declaration order.
  int segmentType `ns1:segmentType` 1;
  struct soap *soap;
};
class _ns1__GetCountAirplaysForTitleResponse {
 public:
  class _ns1__GetCountAirplaysForTitleResponse_GetCountAirplaysForTitleResult {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *GetCountAirplaysForTitleResult `ns1:GetCountAirplaysForTitleResult` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: GetCountAirplaysForTitle http://services.sonitrak.example/Sonitrak_DB_WS/GetCountAirplaysForTitle
int __ns1__GetCountAirplaysForTitle(_ns1__GetCountAirplaysForTitle *ns1__GetCountAirplaysForTitle, _ns1__GetCountAirplaysForTitleResponse &ns1__GetCountAirplaysForTitleResponse);

// InsertAirplayEntry2
class _ns1__InsertAirplayEntry2 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Required int; a 0 station id still goes on the wire.
  int station_id `ns1:station_id` 1;
  // Start and end times travel as text in a caller-chosen format; each is optional, and a null
  // pointer omits it.
  char *start_time_string `ns1:start_time_string` 0;
  char *end_time_string `ns1:end_time_string` 0;
  // Three required ints follow the times in this order: segment_type_id, source_id and title_id.
  int segment_type_id `ns1:segment_type_id` 1;
  int source_id `ns1:source_id` 1;
  int title_id `ns1:title_id` 1;
  struct soap *soap;
};
class _ns1__InsertAirplayEntry2Response {
 public:
  // Returned by value; the reply's decoded number lands here directly.
  int InsertAirplayEntry2Result `ns1:InsertAirplayEntry2Result` 1;
  struct soap *soap;
};
//gsoap ns1 service method-action: InsertAirplayEntry2 http://services.sonitrak.example/Sonitrak_DB_WS/InsertAirplayEntry2
int __ns1__InsertAirplayEntry2(_ns1__InsertAirplayEntry2 *ns1__InsertAirplayEntry2, _ns1__InsertAirplayEntry2Response &ns1__InsertAirplayEntry2Response);

// DeleteAirplays
class _ns1__DeleteAirplays {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // The airplays travel as one XML document inside a string element, so gSOAP escapes its markup
  // and the service receives it as text, not as nested elements.
  char *xmlData `ns1:xmlData` 0;
  // In the titling tests a DeleteAirplays request is checked only for this member, which carries
  // the fixture's reviewer 42.
  int user_id `ns1:user_id` 1;
  // Optional string; a null pointer leaves the element out of the request.
  char *application_name `ns1:application_name` 0;
  struct soap *soap;
};
// Empty response; the titling tests see the outcome through RemoveAirplays returning true.
class _ns1__DeleteAirplaysResponse {
 public:
  struct soap *soap;
};
//gsoap ns1 service method-action: DeleteAirplays http://services.sonitrak.example/Sonitrak_DB_WS/DeleteAirplays
int __ns1__DeleteAirplays(_ns1__DeleteAirplays *ns1__DeleteAirplays, _ns1__DeleteAirplaysResponse &ns1__DeleteAirplaysResponse);

// ChangeAirplaySTID
class _ns1__ChangeAirplaySTID {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  int station_id `ns1:station_id` 1;
  // Start time as text; together with station_id it identifies the airplay whose item changes.
  char *dtStartTimeStr `ns1:dtStartTimeStr` 0;
  int old_sonitrak_id `ns1:old_sonitrak_id` 1;
  // The old and the new item ids are both required and sent in this order; swapping the members
  // would swap their meaning on the wire.
  int new_sonitrak_id `ns1:new_sonitrak_id` 1;
  // Required, so the acting user's id is always sent.
  int user_id `ns1:user_id` 1;
  char *application_name `ns1:application_name` 0;
  struct soap *soap;
};
class _ns1__ChangeAirplaySTIDResponse {
 public:
  struct soap *soap;
};
//gsoap ns1 service method-action: ChangeAirplaySTID http://services.sonitrak.example/Sonitrak_DB_WS/ChangeAirplaySTID
int __ns1__ChangeAirplaySTID(_ns1__ChangeAirplaySTID *ns1__ChangeAirplaySTID, _ns1__ChangeAirplaySTIDResponse &ns1__ChangeAirplaySTIDResponse);

// DiscoverySplit
class _ns1__DiscoverySplit {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Element names here are camelCase, sonitrakID and stationID, unlike the underscore names of
  // InsertAirplayEntry2.
  int sonitrakID `ns1:sonitrakID` 1;
  int stationID `ns1:stationID` 1;
  // Four time strings follow in a fixed order: old start, old end, new start, new end; each is
  // optional text.
  char *oldStartTimeString `ns1:oldStartTimeString` 0;
  char *oldEndTimeString `ns1:oldEndTimeString` 0;
  char *newStartTimeString `ns1:newStartTimeString` 0;
  char *newEndTimeString `ns1:newEndTimeString` 0;
  // userID in this spelling; other operations call the same kind of input user_id, and the service
  // matches each exactly.
  int userID `ns1:userID` 1;
  int sourceID `ns1:sourceID` 1;
  // Required int, so it is always sent; a value of 0 still goes out rather than being dropped.
  int verifyVerifierSequence `ns1:verifyVerifierSequence` 1;
  struct soap *soap;
};
class _ns1__DiscoverySplitResponse {
 public:
  class _ns1__DiscoverySplitResponse_DiscoverySplitResult {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *DiscoverySplitResult `ns1:DiscoverySplitResult` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: DiscoverySplit http://services.sonitrak.example/Sonitrak_DB_WS/DiscoverySplit
int __ns1__DiscoverySplit(_ns1__DiscoverySplit *ns1__DiscoverySplit, _ns1__DiscoverySplitResponse &ns1__DiscoverySplitResponse);

// DiscoverySplitOldMethod
class _ns1__DiscoverySplitOldMethod {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Same members in the same order as DiscoverySplit; only the operation name and the SOAP action
  // differ.
  int sonitrakID `ns1:sonitrakID` 1;
  int stationID `ns1:stationID` 1;
  char *oldStartTimeString `ns1:oldStartTimeString` 0;
  char *oldEndTimeString `ns1:oldEndTimeString` 0;
  char *newStartTimeString `ns1:newStartTimeString` 0;
  char *newEndTimeString `ns1:newEndTimeString` 0;
  int userID `ns1:userID` 1;
  int sourceID `ns1:sourceID` 1;
  // Required here as in DiscoverySplit, so both variants always send the sequence.
  int verifyVerifierSequence `ns1:verifyVerifierSequence` 1;
  struct soap *soap;
};
class _ns1__DiscoverySplitOldMethodResponse {
 public:
  class _ns1__DiscoverySplitOldMethodResponse_DiscoverySplitOldMethodResult {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *DiscoverySplitOldMethodResult `ns1:DiscoverySplitOldMethodResult` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: DiscoverySplitOldMethod http://services.sonitrak.example/Sonitrak_DB_WS/DiscoverySplitOldMethod
int __ns1__DiscoverySplitOldMethod(_ns1__DiscoverySplitOldMethod *ns1__DiscoverySplitOldMethod, _ns1__DiscoverySplitOldMethodResponse &ns1__DiscoverySplitOldMethodResponse);

// SonitrakFingerprint_Add2
class _ns1__SonitrakFingerprint_USCOREAdd2 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Five required ints follow the credentials in a fixed order, ending with stationID.
  int sonitrakID `ns1:sonitrakID` 1;
  int titleID `ns1:titleID` 1;
  int segTypeID `ns1:segTypeID` 1;
  int sourceID `ns1:sourceID` 1;
  int stationID `ns1:stationID` 1;
  // Start and end as text strings; a null pointer omits the element.
  char *startStr `ns1:startStr` 0;
  char *endStr `ns1:endStr` 0;
  struct soap *soap;
};
class _ns1__SonitrakFingerprint_USCOREAdd2Response {
 public:
  // Returned by value; read it only after the operation reports success.
  int SonitrakFingerprint_Add2Result `ns1:SonitrakFingerprint_Add2Result` 1;
  struct soap *soap;
};
//gsoap ns1 service method-action: SonitrakFingerprint_USCOREAdd2 http://services.sonitrak.example/Sonitrak_DB_WS/SonitrakFingerprint_Add2
int __ns1__SonitrakFingerprint_USCOREAdd2(_ns1__SonitrakFingerprint_USCOREAdd2 *ns1__SonitrakFingerprint_USCOREAdd2, _ns1__SonitrakFingerprint_USCOREAdd2Response &ns1__SonitrakFingerprint_USCOREAdd2Response);

// SonitrakFingerprint_RemoveFromAllStations
class _ns1__SonitrakFingerprint_USCORERemoveFromAllStations {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // The only input besides credentials.
  int sonitrakID `ns1:sonitrakID` 1;
  struct soap *soap;
};
class _ns1__SonitrakFingerprint_USCORERemoveFromAllStationsResponse {
 public:
  // Int result by value; the caller reads it directly.
  int SonitrakFingerprint_RemoveFromAllStationsResult `ns1:SonitrakFingerprint_RemoveFromAllStationsResult` 1;
  struct soap *soap;
};
//gsoap ns1 service method-action: SonitrakFingerprint_USCORERemoveFromAllStations http://services.sonitrak.example/Sonitrak_DB_WS/SonitrakFingerprint_RemoveFromAllStations
int __ns1__SonitrakFingerprint_USCORERemoveFromAllStations(_ns1__SonitrakFingerprint_USCORERemoveFromAllStations *ns1__SonitrakFingerprint_USCORERemoveFromAllStations, _ns1__SonitrakFingerprint_USCORERemoveFromAllStationsResponse &ns1__SonitrakFingerprint_USCORERemoveFromAllStationsResponse);

// ChangeSTIDTypeTitle
class _ns1__ChangeSTIDTypeTitle {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // In the titling tests, SendChangeSTIDTypeTitle with title 6 sends 9004 here, the id of the
  // host's current item, not a number passed to the call.
  int sonitrak_id `ns1:sonitrak_id` 1;
  int new_segment_type_id `ns1:new_segment_type_id` 1;
  // The tests pass 6 for the new title and expect the text 6 in this element.
  int new_title_id `ns1:new_title_id` 1;
  int new_format_id `ns1:new_format_id` 1;
  int changed_sonitrak_id `ns1:changed_sonitrak_id` 1;
  // Carried as an int, so its text is a number; bool members elsewhere go out as true or false
  // instead.
  int titleInfoChanged `ns1:titleInfoChanged` 1;
  // Process start and end go as text strings; each is optional and omitted when null.
  char *dtStartProcessStr `ns1:dtStartProcessStr` 0;
  char *dtEndProcessStr `ns1:dtEndProcessStr` 0;
  int station_id `ns1:station_id` 1;
  // Four audio time strings follow in a fixed order, old start and end and then new start and end.
  char *old_audio_start_time_str `ns1:old_audio_start_time_str` 0;
  char *old_audio_end_time_str `ns1:old_audio_end_time_str` 0;
  char *new_audio_start_time_str `ns1:new_audio_start_time_str` 0;
  char *new_audio_end_time_str `ns1:new_audio_end_time_str` 0;
  // The tests expect 42 here, the reviewer id the fixture gives its host.
  int user_id `ns1:user_id` 1;
  char *application_name `ns1:application_name` 0;
  // The tests expect 7 here, the fixture's verify-the-verifier sequence; spelled with a lower-case
  // v, unlike insert_productivity_item4 and 5.
  int verifyVerifierSequence `ns1:verifyVerifierSequence` 1;
  struct soap *soap;
};
// Empty response; the titling tests see SendChangeSTIDTypeTitle return 0 for this call.
class _ns1__ChangeSTIDTypeTitleResponse {
 public:
  struct soap *soap;
};
//gsoap ns1 service method-action: ChangeSTIDTypeTitle http://services.sonitrak.example/Sonitrak_DB_WS/ChangeSTIDTypeTitle
int __ns1__ChangeSTIDTypeTitle(_ns1__ChangeSTIDTypeTitle *ns1__ChangeSTIDTypeTitle, _ns1__ChangeSTIDTypeTitleResponse &ns1__ChangeSTIDTypeTitleResponse);

// ChangeTitleForSonitrakID2
class _ns1__ChangeTitleForSonitrakID2 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // oldID and newID are separated by two segment types in the message; the order here fixes the
  // order on the wire.
  int oldID `ns1:oldID` 1;
  int segment_type1 `ns1:segment_type1` 1;
  int segment_type2 `ns1:segment_type2` 1;
  int newID `ns1:newID` 1;
  int user_id `ns1:user_id` 1;
  char *application_name `ns1:application_name` 0;
  // bool members map to xsd:boolean, so the element text is true or false, unlike the 0 or 1 of
  // the int flags.
  bool newspaper `ns1:newspaper` 1;
  // Another xsd:boolean; it always appears because it is declared required.
  bool delete_title `ns1:delete_title` 1;
  struct soap *soap;
};
class _ns1__ChangeTitleForSonitrakID2Response {
 public:
  struct soap *soap;
};
//gsoap ns1 service method-action: ChangeTitleForSonitrakID2 http://services.sonitrak.example/Sonitrak_DB_WS/ChangeTitleForSonitrakID2
int __ns1__ChangeTitleForSonitrakID2(_ns1__ChangeTitleForSonitrakID2 *ns1__ChangeTitleForSonitrakID2, _ns1__ChangeTitleForSonitrakID2Response &ns1__ChangeTitleForSonitrakID2Response);

// retitle_sonitrak_id5
class _ns1__retitle_USCOREsonitrak_USCOREid5 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Five required ints follow the credentials; none can be omitted, so a 0 is sent as 0.
  int sonitrak_id `ns1:sonitrak_id` 1;
  int title_id `ns1:title_id` 1;
  int segment_type `ns1:segment_type` 1;
  int user_id `ns1:user_id` 1;
  // camelCase newFormatID, in contrast to the underscore names before it in the same request.
  int newFormatID `ns1:newFormatID` 1;
  struct soap *soap;
};
class _ns1__retitle_USCOREsonitrak_USCOREid5Response {
 public:
  class _ns1__retitle_USCOREsonitrak_USCOREid5Response_retitle_USCOREsonitrak_USCOREid5Result {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *retitle_sonitrak_id5Result `ns1:retitle_sonitrak_id5Result` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: retitle_USCOREsonitrak_USCOREid5 http://services.sonitrak.example/Sonitrak_DB_WS/retitle_sonitrak_id5
int __ns1__retitle_USCOREsonitrak_USCOREid5(_ns1__retitle_USCOREsonitrak_USCOREid5 *ns1__retitle_USCOREsonitrak_USCOREid5, _ns1__retitle_USCOREsonitrak_USCOREid5Response &ns1__retitle_USCOREsonitrak_USCOREid5Response);

// RetitleSonitrakIDAndDescendants
class _ns1__RetitleSonitrakIDAndDescendants {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  int sonitrakID `ns1:sonitrakID` 1;
  int newSegmentType `ns1:newSegmentType` 1;
  int newTitleID `ns1:newTitleID` 1;
  // Process times as text strings; a null pointer omits each.
  char *dtStartProcess `ns1:dtStartProcess` 0;
  char *dtEndProcess `ns1:dtEndProcess` 0;
  // Required int between the process times and the audio times.
  int audioStationID `ns1:audioStationID` 1;
  char *dtAudioStart `ns1:dtAudioStart` 0;
  char *dtAudioEnd `ns1:dtAudioEnd` 0;
  // Required user id; application_name after it is optional text.
  int user_id `ns1:user_id` 1;
  char *application_name `ns1:application_name` 0;
  struct soap *soap;
};
class _ns1__RetitleSonitrakIDAndDescendantsResponse {
 public:
  class _ns1__RetitleSonitrakIDAndDescendantsResponse_RetitleSonitrakIDAndDescendantsResult {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *RetitleSonitrakIDAndDescendantsResult `ns1:RetitleSonitrakIDAndDescendantsResult` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: RetitleSonitrakIDAndDescendants http://services.sonitrak.example/Sonitrak_DB_WS/RetitleSonitrakIDAndDescendants
int __ns1__RetitleSonitrakIDAndDescendants(_ns1__RetitleSonitrakIDAndDescendants *ns1__RetitleSonitrakIDAndDescendants, _ns1__RetitleSonitrakIDAndDescendantsResponse &ns1__RetitleSonitrakIDAndDescendantsResponse);

// UntitleSonitrakIDAndDescendants2
class _ns1__UntitleSonitrakIDAndDescendants2 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Required item id; the request has only the user id and application name besides it.
  int sonitrakID `ns1:sonitrakID` 1;
  int user_id `ns1:user_id` 1;
  char *application_name `ns1:application_name` 0;
  struct soap *soap;
};
class _ns1__UntitleSonitrakIDAndDescendants2Response {
 public:
  class _ns1__UntitleSonitrakIDAndDescendants2Response_UntitleSonitrakIDAndDescendants2Result {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *UntitleSonitrakIDAndDescendants2Result `ns1:UntitleSonitrakIDAndDescendants2Result` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: UntitleSonitrakIDAndDescendants2 http://services.sonitrak.example/Sonitrak_DB_WS/UntitleSonitrakIDAndDescendants2
int __ns1__UntitleSonitrakIDAndDescendants2(_ns1__UntitleSonitrakIDAndDescendants2 *ns1__UntitleSonitrakIDAndDescendants2, _ns1__UntitleSonitrakIDAndDescendants2Response &ns1__UntitleSonitrakIDAndDescendants2Response);

// CreateNewSTIDForRetitles
class _ns1__CreateNewSTIDForRetitles {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Required ints in this order: segment type, title and the old item id.
  int segment_type_id `ns1:segment_type_id` 1;
  int title_id `ns1:title_id` 1;
  int old_sonitrak_id `ns1:old_sonitrak_id` 1;
  int user_id `ns1:user_id` 1;
  char *application_name `ns1:application_name` 0;
  struct soap *soap;
};
class _ns1__CreateNewSTIDForRetitlesResponse {
 public:
  // Returned by value; the reply's decoded number lands here directly.
  int CreateNewSTIDForRetitlesResult `ns1:CreateNewSTIDForRetitlesResult` 1;
  struct soap *soap;
};
//gsoap ns1 service method-action: CreateNewSTIDForRetitles http://services.sonitrak.example/Sonitrak_DB_WS/CreateNewSTIDForRetitles
int __ns1__CreateNewSTIDForRetitles(_ns1__CreateNewSTIDForRetitles *ns1__CreateNewSTIDForRetitles, _ns1__CreateNewSTIDForRetitlesResponse &ns1__CreateNewSTIDForRetitlesResponse);

// ChangeNFArtistTitleForHLArtistTitle
class _ns1__ChangeNFArtistTitleForHLArtistTitle {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // xsd:boolean, so the element text is true or false.
  bool artistMerge `ns1:artistMerge` 1;
  int oldSongID `ns1:oldSongID` 1;
  // Two new song ids are sent side by side; their order here is their order on the wire.
  int newNFSongID `ns1:newNFSongID` 1;
  int newHLSongID `ns1:newHLSongID` 1;
  // xsd:boolean, always present because it is declared required.
  bool deleteSong `ns1:deleteSong` 1;
  int userID `ns1:userID` 1;
  // Named appName here, not application_name as in most other requests; the service matches the
  // element name exactly.
  char *appName `ns1:appName` 0;
  struct soap *soap;
};
class _ns1__ChangeNFArtistTitleForHLArtistTitleResponse {
 public:
  struct soap *soap;
};
//gsoap ns1 service method-action: ChangeNFArtistTitleForHLArtistTitle http://services.sonitrak.example/Sonitrak_DB_WS/ChangeNFArtistTitleForHLArtistTitle
int __ns1__ChangeNFArtistTitleForHLArtistTitle(_ns1__ChangeNFArtistTitleForHLArtistTitle *ns1__ChangeNFArtistTitleForHLArtistTitle, _ns1__ChangeNFArtistTitleForHLArtistTitleResponse &ns1__ChangeNFArtistTitleForHLArtistTitleResponse);

// get_num_sonitrak_ids_for_title_id
class _ns1__get_USCOREnum_USCOREsonitrak_USCOREids_USCOREfor_USCOREtitle_USCOREid {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // The title id and two segment types, all required ints, are sent in this order.
  int title_id `ns1:title_id` 1;
  int segment_type1 `ns1:segment_type1` 1;
  int segment_type2 `ns1:segment_type2` 1;
  struct soap *soap;
};
class _ns1__get_USCOREnum_USCOREsonitrak_USCOREids_USCOREfor_USCOREtitle_USCOREidResponse {
 public:
  class _ns1__get_USCOREnum_USCOREsonitrak_USCOREids_USCOREfor_USCOREtitle_USCOREidResponse_get_USCOREnum_USCOREsonitrak_USCOREids_USCOREfor_USCOREtitle_USCOREidResult {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *get_num_sonitrak_ids_for_title_idResult `ns1:get_num_sonitrak_ids_for_title_idResult` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: get_USCOREnum_USCOREsonitrak_USCOREids_USCOREfor_USCOREtitle_USCOREid http://services.sonitrak.example/Sonitrak_DB_WS/get_num_sonitrak_ids_for_title_id
int __ns1__get_USCOREnum_USCOREsonitrak_USCOREids_USCOREfor_USCOREtitle_USCOREid(_ns1__get_USCOREnum_USCOREsonitrak_USCOREids_USCOREfor_USCOREtitle_USCOREid *ns1__get_USCOREnum_USCOREsonitrak_USCOREids_USCOREfor_USCOREtitle_USCOREid, _ns1__get_USCOREnum_USCOREsonitrak_USCOREids_USCOREfor_USCOREtitle_USCOREidResponse &ns1__get_USCOREnum_USCOREsonitrak_USCOREids_USCOREfor_USCOREtitle_USCOREidResponse);

// GetNumNewspaperSpotsWithTitle
class _ns1__GetNumNewspaperSpotsWithTitle {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Only the title id follows the credentials.
  int titleID `ns1:titleID` 1;
  struct soap *soap;
};
class _ns1__GetNumNewspaperSpotsWithTitleResponse {
 public:
  // By-value int result, unlike get_num_sonitrak_ids_for_title_id, which returns its count as raw
  // XML.
  int GetNumNewspaperSpotsWithTitleResult `ns1:GetNumNewspaperSpotsWithTitleResult` 1;
  struct soap *soap;
};
//gsoap ns1 service method-action: GetNumNewspaperSpotsWithTitle http://services.sonitrak.example/Sonitrak_DB_WS/GetNumNewspaperSpotsWithTitle
int __ns1__GetNumNewspaperSpotsWithTitle(_ns1__GetNumNewspaperSpotsWithTitle *ns1__GetNumNewspaperSpotsWithTitle, _ns1__GetNumNewspaperSpotsWithTitleResponse &ns1__GetNumNewspaperSpotsWithTitleResponse);

// UnlockTitle
class _ns1__UnlockTitle {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Three required ints follow the credentials: titleID, segmentType, userID.
  int titleID `ns1:titleID` 1;
  int segmentType `ns1:segmentType` 1;
  int userID `ns1:userID` 1;
  struct soap *soap;
};
// Empty response; completion shows only as the call's return code.
class _ns1__UnlockTitleResponse {
 public:
  struct soap *soap;
};
//gsoap ns1 service method-action: UnlockTitle http://services.sonitrak.example/Sonitrak_DB_WS/UnlockTitle
int __ns1__UnlockTitle(_ns1__UnlockTitle *ns1__UnlockTitle, _ns1__UnlockTitleResponse &ns1__UnlockTitleResponse);

// SetReviewed3
class _ns1__SetReviewed3 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // In the titling tests this carries 9004, the host's current item.
  int sonitrak_id `ns1:sonitrak_id` 1;
  // The tests send kReviewedByVerifier here and expect its decimal text in the element.
  int reviewed `ns1:reviewed` 1;
  // Required int between reviewed and productivity; SetReviewed4 has no such member.
  int auto_verify `ns1:auto_verify` 1;
  int productivity `ns1:productivity` 1;
  // The tests expect 42, the fixture's reviewer.
  int user_id `ns1:user_id` 1;
  char *start_time_string `ns1:start_time_string` 0;
  char *end_time_string `ns1:end_time_string` 0;
  char *application_name `ns1:application_name` 0;
  // An int flag: the tests expect the text 1 when the host's reviewer is in a verify-the-verifier
  // review.
  int verifyVerifier `ns1:verifyVerifier` 1;
  int audioStationID `ns1:audioStationID` 1;
  // The four audio time strings keep the order old start, old end, new start, new end.
  char *oldAudioStartTimeString `ns1:oldAudioStartTimeString` 0;
  char *oldAudioEndTimeString `ns1:oldAudioEndTimeString` 0;
  char *newAudioStartTimeString `ns1:newAudioStartTimeString` 0;
  char *newAudioEndTimeString `ns1:newAudioEndTimeString` 0;
  // The tests expect 7, the fixture's sequence, in this element for SetReviewed3.
  int verifyVerifierSequence `ns1:verifyVerifierSequence` 1;
  struct soap *soap;
};
class _ns1__SetReviewed3Response {
 public:
  class _ns1__SetReviewed3Response_SetReviewed3Result {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *SetReviewed3Result `ns1:SetReviewed3Result` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: SetReviewed3 http://services.sonitrak.example/Sonitrak_DB_WS/SetReviewed3
int __ns1__SetReviewed3(_ns1__SetReviewed3 *ns1__SetReviewed3, _ns1__SetReviewed3Response &ns1__SetReviewed3Response);

// SetReviewed4
class _ns1__SetReviewed4 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Same members as SetReviewed3 without auto_verify, so everything after reviewed sits one place
  // earlier in the message.
  int sonitrak_id `ns1:sonitrak_id` 1;
  int reviewed `ns1:reviewed` 1;
  // In the titling tests SendSetReviewed4 with true expects the text 1 here.
  int productivity `ns1:productivity` 1;
  int user_id `ns1:user_id` 1;
  char *start_time_string `ns1:start_time_string` 0;
  char *end_time_string `ns1:end_time_string` 0;
  char *application_name `ns1:application_name` 0;
  // The tests expect 1 here for a reviewer in a verify-the-verifier review, as with SetReviewed3.
  int verifyVerifier `ns1:verifyVerifier` 1;
  int audioStationID `ns1:audioStationID` 1;
  char *oldAudioStartTimeString `ns1:oldAudioStartTimeString` 0;
  char *oldAudioEndTimeString `ns1:oldAudioEndTimeString` 0;
  char *newAudioStartTimeString `ns1:newAudioStartTimeString` 0;
  char *newAudioEndTimeString `ns1:newAudioEndTimeString` 0;
  // The tests expect 7, the fixture's sequence.
  int verifyVerifierSequence `ns1:verifyVerifierSequence` 1;
  struct soap *soap;
};
class _ns1__SetReviewed4Response {
 public:
  // By-value int result, unlike SetReviewed3's raw XML.
  int SetReviewed4Result `ns1:SetReviewed4Result` 1;
  struct soap *soap;
};
//gsoap ns1 service method-action: SetReviewed4 http://services.sonitrak.example/Sonitrak_DB_WS/SetReviewed4
int __ns1__SetReviewed4(_ns1__SetReviewed4 *ns1__SetReviewed4, _ns1__SetReviewed4Response &ns1__SetReviewed4Response);

// SetIsDRForSonitrakIDWithProductivity
class _ns1__SetIsDRForSonitrakIDWithProductivity {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // camelCase sonitrakID; the titling tests look this member up under that exact name and expect
  // 9004.
  int sonitrakID `ns1:sonitrakID` 1;
  // The tests call SetIsDR with 1 and expect the text 1 here; in the day view test the stored IsDR
  // for item 9004 then reads 1.
  int isDR `ns1:isDR` 1;
  // The tests expect 42 here; the sequence has no member in this request.
  int user_id `ns1:user_id` 1;
  // Process times as optional text strings, omitted when null.
  char *dtStartProcessStr `ns1:dtStartProcessStr` 0;
  char *dtEndProcessStr `ns1:dtEndProcessStr` 0;
  char *application_name `ns1:application_name` 0;
  struct soap *soap;
};
class _ns1__SetIsDRForSonitrakIDWithProductivityResponse {
 public:
  struct soap *soap;
};
//gsoap ns1 service method-action: SetIsDRForSonitrakIDWithProductivity http://services.sonitrak.example/Sonitrak_DB_WS/SetIsDRForSonitrakIDWithProductivity
int __ns1__SetIsDRForSonitrakIDWithProductivity(_ns1__SetIsDRForSonitrakIDWithProductivity *ns1__SetIsDRForSonitrakIDWithProductivity, _ns1__SetIsDRForSonitrakIDWithProductivityResponse &ns1__SetIsDRForSonitrakIDWithProductivityResponse);

// ReCrossCheckSonitrakID
class _ns1__ReCrossCheckSonitrakID {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Required item id, then user id, application name and sequence in that order.
  int sonitrak_id `ns1:sonitrak_id` 1;
  int user_id `ns1:user_id` 1;
  char *application_name `ns1:application_name` 0;
  // Required, so it is always sent, even when 0.
  int verifyVerifierSequence `ns1:verifyVerifierSequence` 1;
  struct soap *soap;
};
class _ns1__ReCrossCheckSonitrakIDResponse {
 public:
  struct soap *soap;
};
//gsoap ns1 service method-action: ReCrossCheckSonitrakID http://services.sonitrak.example/Sonitrak_DB_WS/ReCrossCheckSonitrakID
int __ns1__ReCrossCheckSonitrakID(_ns1__ReCrossCheckSonitrakID *ns1__ReCrossCheckSonitrakID, _ns1__ReCrossCheckSonitrakIDResponse &ns1__ReCrossCheckSonitrakIDResponse);

// ReCrossCheckRelated2
class _ns1__ReCrossCheckRelated2 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Same members as ReCrossCheckSonitrakID; only the operation and the result shape differ.
  int sonitrak_id `ns1:sonitrak_id` 1;
  int user_id `ns1:user_id` 1;
  char *application_name `ns1:application_name` 0;
  int verifyVerifierSequence `ns1:verifyVerifierSequence` 1;
  struct soap *soap;
};
class _ns1__ReCrossCheckRelated2Response {
 public:
  class _ns1__ReCrossCheckRelated2Response_ReCrossCheckRelated2Result {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *ReCrossCheckRelated2Result `ns1:ReCrossCheckRelated2Result` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: ReCrossCheckRelated2 http://services.sonitrak.example/Sonitrak_DB_WS/ReCrossCheckRelated2
int __ns1__ReCrossCheckRelated2(_ns1__ReCrossCheckRelated2 *ns1__ReCrossCheckRelated2, _ns1__ReCrossCheckRelated2Response &ns1__ReCrossCheckRelated2Response);

// UnverifyAndAddProductivity
class _ns1__UnverifyAndAddProductivity {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  int titleID `ns1:titleID` 1;
  // Two segment types travel as separate required ints after the title id.
  int segmentType1 `ns1:segmentType1` 1;
  int segmentType2 `ns1:segmentType2` 1;
  int user_id `ns1:user_id` 1;
  char *application_name `ns1:application_name` 0;
  struct soap *soap;
};
class _ns1__UnverifyAndAddProductivityResponse {
 public:
  // Empty response; success shows only as the return code.
  struct soap *soap;
};
//gsoap ns1 service method-action: UnverifyAndAddProductivity http://services.sonitrak.example/Sonitrak_DB_WS/UnverifyAndAddProductivity
int __ns1__UnverifyAndAddProductivity(_ns1__UnverifyAndAddProductivity *ns1__UnverifyAndAddProductivity, _ns1__UnverifyAndAddProductivityResponse &ns1__UnverifyAndAddProductivityResponse);

// InsertReviewSessions2
class _ns1__InsertReviewSessions2 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  int user_id `ns1:user_id` 1;
  // Each allX bool is sent beside its id; as xsd:boolean its text is true or false.
  bool allFormats `ns1:allFormats` 1;
  int format_id `ns1:format_id` 1;
  bool allMarkets `ns1:allMarkets` 1;
  int market_id `ns1:market_id` 1;
  bool allMediaSets `ns1:allMediaSets` 1;
  int mediaset_id `ns1:mediaset_id` 1;
  // Required int amid the bool flags; declaration order fixes where it lands in the message.
  int segment_type_id `ns1:segment_type_id` 1;
  bool multimode `ns1:multimode` 1;
  // bool here, so the text is true or false, whereas SetReviewed3 and SetReviewed4 send
  // verifyVerifier as an int, 1 or 0.
  bool verifyVerifier `ns1:verifyVerifier` 1;
  bool onlyWithAudio `ns1:onlyWithAudio` 1;
  bool titleReviewed `ns1:titleReviewed` 1;
  // Required int; 0 still goes on the wire.
  int maxNumberToReview `ns1:maxNumberToReview` 1;
  // Last member, so its element closes the request.
  bool verifyAI `ns1:verifyAI` 1;
  struct soap *soap;
};
class _ns1__InsertReviewSessions2Response {
 public:
  struct soap *soap;
};
//gsoap ns1 service method-action: InsertReviewSessions2 http://services.sonitrak.example/Sonitrak_DB_WS/InsertReviewSessions2
int __ns1__InsertReviewSessions2(_ns1__InsertReviewSessions2 *ns1__InsertReviewSessions2, _ns1__InsertReviewSessions2Response &ns1__InsertReviewSessions2Response);

// insert_productivity_item4
class _ns1__insert_USCOREproductivity_USCOREitem4 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // In the titling tests insert_productivity_item4 expects 42 here.
  int user_id `ns1:user_id` 1;
  // Start and end as optional text; a null pointer omits the element.
  char *start_time_string `ns1:start_time_string` 0;
  char *end_time_string `ns1:end_time_string` 0;
  // The tests expect 9004, the sonitrak_id of the record they pass.
  int sonitrak_id `ns1:sonitrak_id` 1;
  int new_segment_type_id `ns1:new_segment_type_id` 1;
  int new_title_id `ns1:new_title_id` 1;
  char *application_name `ns1:application_name` 0;
  // The tests expect 0 here for item4.
  int set_reviewed `ns1:set_reviewed` 1;
  int processed_station_id `ns1:processed_station_id` 1;
  int old_segment_type_id `ns1:old_segment_type_id` 1;
  int old_title_id `ns1:old_title_id` 1;
  // Required int; its text is a number, not true or false.
  int change_info `ns1:change_info` 1;
  int audio_station_id `ns1:audio_station_id` 1;
  // Four audio time strings in the fixed order old start, old end, new start, new end.
  char *old_audio_start_time_string `ns1:old_audio_start_time_string` 0;
  char *old_audio_end_time_string `ns1:old_audio_end_time_string` 0;
  char *new_audio_start_time_string `ns1:new_audio_start_time_string` 0;
  char *new_audio_end_time_string `ns1:new_audio_end_time_string` 0;
  int changed_sonitrak_id `ns1:changed_sonitrak_id` 1;
  // Capital V, unlike the verifyVerifierSequence of the other requests; the tests look it up under
  // this spelling and expect 7.
  int VerifyVerifierSequence `ns1:VerifyVerifierSequence` 1;
  struct soap *soap;
};
//gsoap ns1 service method-action: insert_USCOREproductivity_USCOREitem4 http://services.sonitrak.example/Sonitrak_DB_WS/insert_productivity_item4
int __ns1__insert_USCOREproductivity_USCOREitem4(_ns1__insert_USCOREproductivity_USCOREitem4 *ns1__insert_USCOREproductivity_USCOREitem4, void);

// insert_productivity_item5
class _ns1__insert_USCOREproductivity_USCOREitem5 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // The tests expect 42, as for item4.
  int user_id `ns1:user_id` 1;
  char *start_time_string `ns1:start_time_string` 0;
  char *end_time_string `ns1:end_time_string` 0;
  // The tests expect 9004 from the record's sonitrak_id.
  int sonitrak_id `ns1:sonitrak_id` 1;
  int new_segment_type_id `ns1:new_segment_type_id` 1;
  int new_title_id `ns1:new_title_id` 1;
  char *application_name `ns1:application_name` 0;
  int set_reviewed `ns1:set_reviewed` 1;
  int processed_station_id `ns1:processed_station_id` 1;
  int old_segment_type_id `ns1:old_segment_type_id` 1;
  int old_title_id `ns1:old_title_id` 1;
  int change_info `ns1:change_info` 1;
  int audio_station_id `ns1:audio_station_id` 1;
  char *old_audio_start_time_string `ns1:old_audio_start_time_string` 0;
  char *old_audio_end_time_string `ns1:old_audio_end_time_string` 0;
  char *new_audio_start_time_string `ns1:new_audio_start_time_string` 0;
  char *new_audio_end_time_string `ns1:new_audio_end_time_string` 0;
  int changed_sonitrak_id `ns1:changed_sonitrak_id` 1;
  // Capital V, as in item4; the tests expect 7.
  int VerifyVerifierSequence `ns1:VerifyVerifierSequence` 1;
  // Two review-status ints follow the sequence; they are the only members item5 adds to item4's
  // list, so item4's members keep their positions.
  int old_review_status `ns1:old_review_status` 1;
  // Last member; both statuses are required and always sent.
  int new_review_status `ns1:new_review_status` 1;
  struct soap *soap;
};
//gsoap ns1 service method-action: insert_USCOREproductivity_USCOREitem5 http://services.sonitrak.example/Sonitrak_DB_WS/insert_productivity_item5
int __ns1__insert_USCOREproductivity_USCOREitem5(_ns1__insert_USCOREproductivity_USCOREitem5 *ns1__insert_USCOREproductivity_USCOREitem5, void);

// GetTitlesToReview6
class _ns1__GetTitlesToReview6 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Required ints and then bools follow the credentials in declaration order; the service reads
  // them by position in the sequence.
  int segmentType `ns1:segmentType` 1;
  int userID `ns1:userID` 1;
  int titleReviewed `ns1:titleReviewed` 1;
  int mediaSetID `ns1:mediaSetID` 1;
  int allMediaSets `ns1:allMediaSets` 1;
  int formatID `ns1:formatID` 1;
  int allFormats `ns1:allFormats` 1;
  int onlyAudio `ns1:onlyAudio` 1;
  int imports `ns1:imports` 1;
  // xsd:boolean, so its text is true or false.
  bool newestTitlesFirst `ns1:newestTitlesFirst` 1;
  bool verifyAI `ns1:verifyAI` 1;
  struct soap *soap;
};
class _ns1__GetTitlesToReview6Response {
 public:
  class _ns1__GetTitlesToReview6Response_GetTitlesToReview6Result {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *GetTitlesToReview6Result `ns1:GetTitlesToReview6Result` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: GetTitlesToReview6 http://services.sonitrak.example/Sonitrak_DB_WS/GetTitlesToReview6
int __ns1__GetTitlesToReview6(_ns1__GetTitlesToReview6 *ns1__GetTitlesToReview6, _ns1__GetTitlesToReview6Response &ns1__GetTitlesToReview6Response);

// get_sonitrakids_for_review7
class _ns1__get_USCOREsonitrakids_USCOREfor_USCOREreview7 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  int segment_type_id `ns1:segment_type_id` 1;
  // Required int sent as text; any limit on rows is applied by the service, not here.
  int max_row_count `ns1:max_row_count` 1;
  int user_id `ns1:user_id` 1;
  int title_reviewed `ns1:title_reviewed` 1;
  int onlyAudio `ns1:onlyAudio` 1;
  int mediaSetID `ns1:mediaSetID` 1;
  int imports `ns1:imports` 1;
  // Only bool in the request, so only this member goes out as true or false.
  bool verifyAI `ns1:verifyAI` 1;
  struct soap *soap;
};
class _ns1__get_USCOREsonitrakids_USCOREfor_USCOREreview7Response {
 public:
  class _ns1__get_USCOREsonitrakids_USCOREfor_USCOREreview7Response_get_USCOREsonitrakids_USCOREfor_USCOREreview7Result {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *get_sonitrakids_for_review7Result `ns1:get_sonitrakids_for_review7Result` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: get_USCOREsonitrakids_USCOREfor_USCOREreview7 http://services.sonitrak.example/Sonitrak_DB_WS/get_sonitrakids_for_review7
int __ns1__get_USCOREsonitrakids_USCOREfor_USCOREreview7(_ns1__get_USCOREsonitrakids_USCOREfor_USCOREreview7 *ns1__get_USCOREsonitrakids_USCOREfor_USCOREreview7, _ns1__get_USCOREsonitrakids_USCOREfor_USCOREreview7Response &ns1__get_USCOREsonitrakids_USCOREfor_USCOREreview7Response);

// get_songs_in_format_for_review6
class _ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview6 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  int segment_type_id `ns1:segment_type_id` 1;
  // Same members as the review5 variant below, plus mediaSetID after onlyAudio.
  int max_row_count `ns1:max_row_count` 1;
  int user_id `ns1:user_id` 1;
  int title_reviewed `ns1:title_reviewed` 1;
  int format_id `ns1:format_id` 1;
  int onlyAudio `ns1:onlyAudio` 1;
  // The one member review5 lacks; its place in the order shifts imports one element later.
  int mediaSetID `ns1:mediaSetID` 1;
  int imports `ns1:imports` 1;
  struct soap *soap;
};
class _ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview6Response {
 public:
  class _ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview6Response_get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview6Result {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *get_songs_in_format_for_review6Result `ns1:get_songs_in_format_for_review6Result` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview6 http://services.sonitrak.example/Sonitrak_DB_WS/get_songs_in_format_for_review6
int __ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview6(_ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview6 *ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview6, _ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview6Response &ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview6Response);

// get_songs_in_format_for_review5
class _ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview5 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  int segment_type_id `ns1:segment_type_id` 1;
  // Required int; 0 is still sent.
  int max_row_count `ns1:max_row_count` 1;
  int user_id `ns1:user_id` 1;
  int title_reviewed `ns1:title_reviewed` 1;
  int format_id `ns1:format_id` 1;
  int onlyAudio `ns1:onlyAudio` 1;
  int imports `ns1:imports` 1;
  struct soap *soap;
};
class _ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview5Response {
 public:
  class _ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview5Response_get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview5Result {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *get_songs_in_format_for_review5Result `ns1:get_songs_in_format_for_review5Result` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview5 http://services.sonitrak.example/Sonitrak_DB_WS/get_songs_in_format_for_review5
int __ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview5(_ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview5 *ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview5, _ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview5Response &ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview5Response);

// get_spots_in_market_for_review5
class _ns1__get_USCOREspots_USCOREin_USCOREmarket_USCOREfor_USCOREreview5 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  int segment_type_id `ns1:segment_type_id` 1;
  int max_row_count `ns1:max_row_count` 1;
  int user_id `ns1:user_id` 1;
  int title_reviewed `ns1:title_reviewed` 1;
  // market_id in place of the format id of the song queries.
  int market_id `ns1:market_id` 1;
  int onlyAudio `ns1:onlyAudio` 1;
  int mediaSetID `ns1:mediaSetID` 1;
  // xsd:boolean, sent as true or false.
  bool verifyAI `ns1:verifyAI` 1;
  struct soap *soap;
};
class _ns1__get_USCOREspots_USCOREin_USCOREmarket_USCOREfor_USCOREreview5Response {
 public:
  class _ns1__get_USCOREspots_USCOREin_USCOREmarket_USCOREfor_USCOREreview5Response_get_USCOREspots_USCOREin_USCOREmarket_USCOREfor_USCOREreview5Result {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *get_spots_in_market_for_review5Result `ns1:get_spots_in_market_for_review5Result` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: get_USCOREspots_USCOREin_USCOREmarket_USCOREfor_USCOREreview5 http://services.sonitrak.example/Sonitrak_DB_WS/get_spots_in_market_for_review5
int __ns1__get_USCOREspots_USCOREin_USCOREmarket_USCOREfor_USCOREreview5(_ns1__get_USCOREspots_USCOREin_USCOREmarket_USCOREfor_USCOREreview5 *ns1__get_USCOREspots_USCOREin_USCOREmarket_USCOREfor_USCOREreview5, _ns1__get_USCOREspots_USCOREin_USCOREmarket_USCOREfor_USCOREreview5Response &ns1__get_USCOREspots_USCOREin_USCOREmarket_USCOREfor_USCOREreview5Response);

// get_one_sonitrakID_for_review2
class _ns1__get_USCOREone_USCOREsonitrakID_USCOREfor_USCOREreview2 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // The single item id requested.
  int sonitrakID `ns1:sonitrakID` 1;
  struct soap *soap;
};
class _ns1__get_USCOREone_USCOREsonitrakID_USCOREfor_USCOREreview2Response {
 public:
  class _ns1__get_USCOREone_USCOREsonitrakID_USCOREfor_USCOREreview2Response_get_USCOREone_USCOREsonitrakID_USCOREfor_USCOREreview2Result {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *get_one_sonitrakID_for_review2Result `ns1:get_one_sonitrakID_for_review2Result` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: get_USCOREone_USCOREsonitrakID_USCOREfor_USCOREreview2 http://services.sonitrak.example/Sonitrak_DB_WS/get_one_sonitrakID_for_review2
int __ns1__get_USCOREone_USCOREsonitrakID_USCOREfor_USCOREreview2(_ns1__get_USCOREone_USCOREsonitrakID_USCOREfor_USCOREreview2 *ns1__get_USCOREone_USCOREsonitrakID_USCOREfor_USCOREreview2, _ns1__get_USCOREone_USCOREsonitrakID_USCOREfor_USCOREreview2Response &ns1__get_USCOREone_USCOREsonitrakID_USCOREfor_USCOREreview2Response);

// GetSonitrakIDsForTitleLock6
class _ns1__GetSonitrakIDsForTitleLock6 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  int titleID `ns1:titleID` 1;
  int segmentType `ns1:segmentType` 1;
  int userID `ns1:userID` 1;
  int titleReviewed `ns1:titleReviewed` 1;
  // An int, so sent as a number even though the other flags at the end are bools.
  int lockTitle `ns1:lockTitle` 1;
  int onlyAudio `ns1:onlyAudio` 1;
  int imports `ns1:imports` 1;
  // format_id with an underscore, whereas the MediaSet3 variant sends mediaSetID in this slot.
  int format_id `ns1:format_id` 1;
  bool verifyAI `ns1:verifyAI` 1;
  struct soap *soap;
};
class _ns1__GetSonitrakIDsForTitleLock6Response {
 public:
  class _ns1__GetSonitrakIDsForTitleLock6Response_GetSonitrakIDsForTitleLock6Result {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *GetSonitrakIDsForTitleLock6Result `ns1:GetSonitrakIDsForTitleLock6Result` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: GetSonitrakIDsForTitleLock6 http://services.sonitrak.example/Sonitrak_DB_WS/GetSonitrakIDsForTitleLock6
int __ns1__GetSonitrakIDsForTitleLock6(_ns1__GetSonitrakIDsForTitleLock6 *ns1__GetSonitrakIDsForTitleLock6, _ns1__GetSonitrakIDsForTitleLock6Response &ns1__GetSonitrakIDsForTitleLock6Response);

// GetSonitrakIDsForTitleLockMediaSet3
class _ns1__GetSonitrakIDsForTitleLockMediaSet3 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  int titleID `ns1:titleID` 1;
  int segmentType `ns1:segmentType` 1;
  int userID `ns1:userID` 1;
  int titleReviewed `ns1:titleReviewed` 1;
  int lockTitle `ns1:lockTitle` 1;
  int onlyAudio `ns1:onlyAudio` 1;
  // Replaces format_id of GetSonitrakIDsForTitleLock6; the other members match it in order.
  int mediaSetID `ns1:mediaSetID` 1;
  int imports `ns1:imports` 1;
  bool verifyAI `ns1:verifyAI` 1;
  struct soap *soap;
};
class _ns1__GetSonitrakIDsForTitleLockMediaSet3Response {
 public:
  class _ns1__GetSonitrakIDsForTitleLockMediaSet3Response_GetSonitrakIDsForTitleLockMediaSet3Result {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *GetSonitrakIDsForTitleLockMediaSet3Result `ns1:GetSonitrakIDsForTitleLockMediaSet3Result` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: GetSonitrakIDsForTitleLockMediaSet3 http://services.sonitrak.example/Sonitrak_DB_WS/GetSonitrakIDsForTitleLockMediaSet3
int __ns1__GetSonitrakIDsForTitleLockMediaSet3(_ns1__GetSonitrakIDsForTitleLockMediaSet3 *ns1__GetSonitrakIDsForTitleLockMediaSet3, _ns1__GetSonitrakIDsForTitleLockMediaSet3Response &ns1__GetSonitrakIDsForTitleLockMediaSet3Response);

// GetSonitrakIDsForMetaTitle
class _ns1__GetSonitrakIDsForMetaTitle {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  int metaTitleID `ns1:metaTitleID` 1;
  // An int, sent as its decimal text.
  int verifier `ns1:verifier` 1;
  struct soap *soap;
};
class _ns1__GetSonitrakIDsForMetaTitleResponse {
 public:
  class _ns1__GetSonitrakIDsForMetaTitleResponse_GetSonitrakIDsForMetaTitleResult {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *GetSonitrakIDsForMetaTitleResult `ns1:GetSonitrakIDsForMetaTitleResult` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: GetSonitrakIDsForMetaTitle http://services.sonitrak.example/Sonitrak_DB_WS/GetSonitrakIDsForMetaTitle
int __ns1__GetSonitrakIDsForMetaTitle(_ns1__GetSonitrakIDsForMetaTitle *ns1__GetSonitrakIDsForMetaTitle, _ns1__GetSonitrakIDsForMetaTitleResponse &ns1__GetSonitrakIDsForMetaTitleResponse);

// NextJunkMultiModeSTIDs2
class _ns1__NextJunkMultiModeSTIDs2 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  int user_id `ns1:user_id` 1;
  int mediaset_id `ns1:mediaset_id` 1;
  int maxRows `ns1:maxRows` 1;
  // Required int; NextJunkMultiModeSTIDs2 and ClearJunkMultiModeSTIDs2 both carry oldPacketID.
  int oldPacketID `ns1:oldPacketID` 1;
  struct soap *soap;
};
class _ns1__NextJunkMultiModeSTIDs2Response {
 public:
  class _ns1__NextJunkMultiModeSTIDs2Response_NextJunkMultiModeSTIDs2Result {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *NextJunkMultiModeSTIDs2Result `ns1:NextJunkMultiModeSTIDs2Result` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: NextJunkMultiModeSTIDs2 http://services.sonitrak.example/Sonitrak_DB_WS/NextJunkMultiModeSTIDs2
int __ns1__NextJunkMultiModeSTIDs2(_ns1__NextJunkMultiModeSTIDs2 *ns1__NextJunkMultiModeSTIDs2, _ns1__NextJunkMultiModeSTIDs2Response &ns1__NextJunkMultiModeSTIDs2Response);

// ClearJunkMultiModeSTIDs2
class _ns1__ClearJunkMultiModeSTIDs2 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  int user_id `ns1:user_id` 1;
  // xsd:boolean, so true or false on the wire.
  bool clearOthers `ns1:clearOthers` 1;
  int oldPacketID `ns1:oldPacketID` 1;
  // Several packet ids travel as one string; gSOAP sends it as text and leaves the format to the
  // service.
  char *allPacketIDsStr `ns1:allPacketIDsStr` 0;
  struct soap *soap;
};
class _ns1__ClearJunkMultiModeSTIDs2Response {
 public:
  // Empty response; success shows only as the return code.
  struct soap *soap;
};
//gsoap ns1 service method-action: ClearJunkMultiModeSTIDs2 http://services.sonitrak.example/Sonitrak_DB_WS/ClearJunkMultiModeSTIDs2
int __ns1__ClearJunkMultiModeSTIDs2(_ns1__ClearJunkMultiModeSTIDs2 *ns1__ClearJunkMultiModeSTIDs2, _ns1__ClearJunkMultiModeSTIDs2Response &ns1__ClearJunkMultiModeSTIDs2Response);

// GetVerifierToVerify2
class _ns1__GetVerifierToVerify2 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  int segmentTypeID `ns1:segmentTypeID` 1;
  int userID `ns1:userID` 1;
  // Three required ints after the credentials.
  int mediasetID `ns1:mediasetID` 1;
  struct soap *soap;
};
class _ns1__GetVerifierToVerify2Response {
 public:
  class _ns1__GetVerifierToVerify2Response_GetVerifierToVerify2Result {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *GetVerifierToVerify2Result `ns1:GetVerifierToVerify2Result` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: GetVerifierToVerify2 http://services.sonitrak.example/Sonitrak_DB_WS/GetVerifierToVerify2
int __ns1__GetVerifierToVerify2(_ns1__GetVerifierToVerify2 *ns1__GetVerifierToVerify2, _ns1__GetVerifierToVerify2Response &ns1__GetVerifierToVerify2Response);

// GetListTitledToVerifyVerifiers3
class _ns1__GetListTitledToVerifyVerifiers3 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  int segmentTypeID `ns1:segmentTypeID` 1;
  // Same members as GetListJunkedToVerifyVerifiers3 plus segmentTypeID in front.
  int verifierID `ns1:verifierID` 1;
  int mediasetID `ns1:mediasetID` 1;
  int maxRows `ns1:maxRows` 1;
  struct soap *soap;
};
class _ns1__GetListTitledToVerifyVerifiers3Response {
 public:
  class _ns1__GetListTitledToVerifyVerifiers3Response_GetListTitledToVerifyVerifiers3Result {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *GetListTitledToVerifyVerifiers3Result `ns1:GetListTitledToVerifyVerifiers3Result` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: GetListTitledToVerifyVerifiers3 http://services.sonitrak.example/Sonitrak_DB_WS/GetListTitledToVerifyVerifiers3
int __ns1__GetListTitledToVerifyVerifiers3(_ns1__GetListTitledToVerifyVerifiers3 *ns1__GetListTitledToVerifyVerifiers3, _ns1__GetListTitledToVerifyVerifiers3Response &ns1__GetListTitledToVerifyVerifiers3Response);

// GetListJunkedToVerifyVerifiers3
class _ns1__GetListJunkedToVerifyVerifiers3 {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  int verifierID `ns1:verifierID` 1;
  int mediasetID `ns1:mediasetID` 1;
  // Required int; 0 is still sent.
  int maxRows `ns1:maxRows` 1;
  struct soap *soap;
};
class _ns1__GetListJunkedToVerifyVerifiers3Response {
 public:
  class _ns1__GetListJunkedToVerifyVerifiers3Response_GetListJunkedToVerifyVerifiers3Result {
   public:
    _XML xsd__schema 1;
    _XML __any;
  } *GetListJunkedToVerifyVerifiers3Result `ns1:GetListJunkedToVerifyVerifiers3Result` 0;
  struct soap *soap;
};
//gsoap ns1 service method-action: GetListJunkedToVerifyVerifiers3 http://services.sonitrak.example/Sonitrak_DB_WS/GetListJunkedToVerifyVerifiers3
int __ns1__GetListJunkedToVerifyVerifiers3(_ns1__GetListJunkedToVerifyVerifiers3 *ns1__GetListJunkedToVerifyVerifiers3, _ns1__GetListJunkedToVerifyVerifiers3Response &ns1__GetListJunkedToVerifyVerifiers3Response);

// INS_VerifyVerifier
class _ns1__INS_USCOREVerifyVerifier {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // Two verifier ids travel in this order, verifierReviewer then verifierReviewed; swapping the
  // members swaps their roles on the wire.
  int verifierReviewer `ns1:verifierReviewer` 1;
  int verifierReviewed `ns1:verifierReviewed` 1;
  int mediasetID `ns1:mediasetID` 1;
  int segmentType `ns1:segmentType` 1;
  struct soap *soap;
};
class _ns1__INS_USCOREVerifyVerifierResponse {
 public:
  // By-value int result, read directly from the reply.
  int INS_VerifyVerifierResult `ns1:INS_VerifyVerifierResult` 1;
  struct soap *soap;
};
//gsoap ns1 service method-action: INS_USCOREVerifyVerifier http://services.sonitrak.example/Sonitrak_DB_WS/INS_VerifyVerifier
int __ns1__INS_USCOREVerifyVerifier(_ns1__INS_USCOREVerifyVerifier *ns1__INS_USCOREVerifyVerifier, _ns1__INS_USCOREVerifyVerifierResponse &ns1__INS_USCOREVerifyVerifierResponse);

// upd_VerifyVerifier_endTime
class _ns1__upd_USCOREVerifyVerifier_USCOREendTime {
 public:
  char *username `ns1:username` 0;
  char *password `ns1:password` 0;
  // The only input besides the completion flag: the id of the review whose end time is set.
  int sequence `ns1:sequence` 1;
  // xsd:boolean, so its text is true or false.
  bool completed `ns1:completed` 1;
  struct soap *soap;
};
class _ns1__upd_USCOREVerifyVerifier_USCOREendTimeResponse {
 public:
  // By-value int result; read it only after the operation reports success.
  int upd_VerifyVerifier_endTimeResult `ns1:upd_VerifyVerifier_endTimeResult` 1;
  struct soap *soap;
};
//gsoap ns1 service method-action: upd_USCOREVerifyVerifier_USCOREendTime http://services.sonitrak.example/Sonitrak_DB_WS/upd_VerifyVerifier_endTime
int __ns1__upd_USCOREVerifyVerifier_USCOREendTime(_ns1__upd_USCOREVerifyVerifier_USCOREendTime *ns1__upd_USCOREVerifyVerifier_USCOREendTime, _ns1__upd_USCOREVerifyVerifier_USCOREendTimeResponse &ns1__upd_USCOREVerifyVerifier_USCOREendTimeResponse);
