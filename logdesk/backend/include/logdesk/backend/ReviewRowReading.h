#pragma once
// One item row of the review queries' data sets, as the review list takes it.
#include "logdesk/backend/Values.h"
#include "logdesk/model/Records.h"

namespace logdesk::backend {

// Which of the optional columns a query's rows carry: songs and a title's items no DR flag, the
// any-type query no reviewed state; the one-item query carries them all.
enum class ReviewColumns { Songs, Spots, AnyType, All = Spots, TitleItems = Songs };

// An absent column stays 0.
inline logdesk::ReviewRow ReadReviewRow(const service::DataSetRow& dataRow, ReviewColumns columns) {
    logdesk::ReviewRow row;
    ReadInt(dataRow, "sonitrak_id", row.sonitrak_id);
    ReadInt(dataRow, "segment_type_id", row.segment_type_id);
    ReadInt(dataRow, "title_id", row.title_id);
    ReadInt(dataRow, "frequency", row.frequency);
    ReadInt(dataRow, "num_times_reviewed", row.num_times_reviewed);
    if (columns != ReviewColumns::AnyType) ReadInt(dataRow, "reviewed", row.reviewed);
    ReadInt(dataRow, "meta_title_id", row.meta_title_id);
    if (columns != ReviewColumns::Songs) ReadInt(dataRow, "IsDR", row.IsDR);
    return row;
}

}  // namespace logdesk::backend
