#include "logdesk/backend/ProductivityRecords.h"

#include "logdesk/backend/Call.h"

namespace logdesk::backend {

void InsertProductivityItem4(const ProductivityRecord& record, int userId, int verifyVerifierSequence) {
    std::string times[6] = {ServiceTime(record.start_time),      ServiceTime(record.end_time),
                            ServiceTime(record.old_audio_start), ServiceTime(record.old_audio_end),
                            ServiceTime(record.new_audio_start), ServiceTime(record.new_audio_end)};
    _ns1__insert_productivity_item4 request;
    SetCredentials(request);
    request.user_id = userId;
    request.start_time_string = times[0].data();
    request.end_time_string = times[1].data();
    request.sonitrak_id = record.sonitrak_id;
    request.new_segment_type_id = record.new_segment_type_id;
    request.new_title_id = record.new_title_id;
    request.application_name = ApplicationName();
    request.set_reviewed = 0;
    request.processed_station_id = 0;
    request.old_segment_type_id = record.old_segment_type_id;
    request.old_title_id = record.old_title_id;
    request.change_info = record.change_info;
    request.audio_station_id = record.audio_station_id;
    request.old_audio_start_time_string = times[2].data();
    request.old_audio_end_time_string = times[3].data();
    request.new_audio_start_time_string = times[4].data();
    request.new_audio_end_time_string = times[5].data();
    request.changed_sonitrak_id = record.changed_sonitrak_id;
    request.VerifyVerifierSequence = verifyVerifierSequence;
    int result = soap_send___ns1__insert_productivity_item4(g_pSoap, Endpoint(), nullptr, &request);
    if (result == 0) result = service::ReceiveEmptyResponse(g_pSoap);
    if (result != 0) throw ShownCallError(ServiceCallShownText("Insert productivity item (4)", result, EndpointText()));
}

}  // namespace logdesk::backend
