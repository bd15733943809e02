/*
 * Sends productivity records to the service in two request forms, 4 and 5. RecordTimes first turns
 * the record's six times into service strings. FillRecord then sets the members both forms share,
 * pointing the request's time members into those strings. SendRecord sends the request and reads
 * an empty reply. Form 5 adds review-state members and may replace the application name after
 * FillRecord has set it.
 */
#include "logdesk/backend/ProductivityRecords.h"

#include "logdesk/backend/Call.h"

namespace logdesk::backend {

namespace {

// The record's six times, kept alive while the request is sent.
struct RecordTimes {
    std::string start, end, oldStart, oldEnd, newStart, newEnd;
    // Each of the six times goes through ServiceTime once. The request later points into these
    // strings, so a RecordTimes must outlive the send.
    explicit RecordTimes(const ProductivityRecord& record)
        : start(ServiceTime(record.start_time)), end(ServiceTime(record.end_time)),
          oldStart(ServiceTime(record.old_audio_start)), oldEnd(ServiceTime(record.old_audio_end)),
          newStart(ServiceTime(record.new_audio_start)), newEnd(ServiceTime(record.new_audio_end)) {}
};

// The members both record forms carry.
template <class Request>
void FillRecord(Request& request, const ProductivityRecord& record, RecordTimes& times, int userId,
                int verifyVerifierSequence) {
    SetCredentials(request);
    request.user_id = userId;
    request.start_time_string = times.start.data();
    request.end_time_string = times.end.data();
    request.sonitrak_id = record.sonitrak_id;
    request.new_segment_type_id = record.new_segment_type_id;
    request.new_title_id = record.new_title_id;
    request.application_name = ApplicationName();
    request.processed_station_id = 0;
    request.old_segment_type_id = record.old_segment_type_id;
    request.old_title_id = record.old_title_id;
    request.change_info = record.change_info;
    request.audio_station_id = record.audio_station_id;
    request.old_audio_start_time_string = times.oldStart.data();
    request.old_audio_end_time_string = times.oldEnd.data();
    request.new_audio_start_time_string = times.newStart.data();
    request.new_audio_end_time_string = times.newEnd.data();
    request.changed_sonitrak_id = record.changed_sonitrak_id;
    request.VerifyVerifierSequence = verifyVerifierSequence;
}

// The service answers a record with an empty response.
template <class Request>
void SendRecord(int (*send)(struct soap*, const char*, const char*, Request*), Request& request, const char* failure) {
    int result = send(g_pSoap, Endpoint(), nullptr, &request);
    if (result == 0) result = service::ReceiveEmptyResponse(g_pSoap);
    if (result != 0) throw ShownCallError(ServiceCallShownText(failure, result, EndpointText()));
}

}  // namespace

void InsertProductivityItem4(const ProductivityRecord& record, int userId, int verifyVerifierSequence) {
    RecordTimes times(record);
    _ns1__insert_productivity_item4 request;
    FillRecord(request, record, times, userId, verifyVerifierSequence);
    // Form 4 always sends set_reviewed as 0; only form 5 takes it from the record.
    request.set_reviewed = 0;
    SendRecord(soap_send___ns1__insert_productivity_item4, request, "Insert productivity item (4)");
}

void InsertProductivityItem5(const ProductivityRecord& record, int userId, int verifyVerifierSequence) {
    InsertProductivityItem5(record, userId, verifyVerifierSequence, ApplicationName(), "Insert productivity item (5)");
}

void InsertProductivityItem5(const ProductivityRecord& record, int userId, int verifyVerifierSequence,
                             const std::string& applicationName, const char* failure) {
    RecordTimes times(record);
    std::string application = applicationName;
    _ns1__insert_productivity_item5 request;
    FillRecord(request, record, times, userId, verifyVerifierSequence);
    // Must follow FillRecord, which has already set application_name to ApplicationName(). This
    // line replaces it with the caller's name.
    request.application_name = application.data();
    request.set_reviewed = record.set_reviewed;
    request.old_review_status = record.old_review_status;
    request.new_review_status = record.new_review_status;
    SendRecord(soap_send___ns1__insert_productivity_item5, request, failure);
}

}  // namespace logdesk::backend
