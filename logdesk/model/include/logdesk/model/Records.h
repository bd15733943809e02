#pragma once
// The value records the main window and its dialogs pass between them, and the reader of the
// service's data-set time columns.

#include <string>
#include <vector>

#include "comutil.h"
#include "logdesk/model/DomainValues.h"
#include "oledatetime.h"

namespace logdesk {

// One airplay or unknown stretch of a station's day.
struct AirplayRow {
    int station_id = 0;
    COleDateTime start;
    COleDateTime end;
    int sonitrak_id = 0;
    SegmentType segment_type_id = kSegmentUnknown;
    int source_id = kSourceDefault;
    int title_id = 0;
    bool startMoved = false;
    bool endMoved = false;
    int frequency = 0;
    int format_id = 0;
    int IsDR = 0;
    int audioTrackMapId = 0;

    AirplayRow() = default;
    AirplayRow(int stationId, int stid, SegmentType segmentType, int sourceId, int titleId, const COleDateTime& startTime,
               const COleDateTime& endTime);

    bool IsMusic() const { return IsProgrammingType(segment_type_id); }
};

// Whether an item's times are worth showing: an item whose start and end both lie before 2000
// (the zero date of an item without an airplay among them) is shown without times.
inline bool HasShownTimes(const COleDateTime& start, const COleDateTime& end) {
    static const COleDateTime kNoTimes(2000, 1, 1, 1, 1, 1);
    return !(start < kNoTimes && end < kNoTimes);
}

// The logged-in user's identity and rights; each flag is named after the column it is read from.
struct UserRights {
    int user_id = 0;
    bool EnableProgrammingTitleCreation = false;
    bool EnableSpotTitleCreation = false;
    bool EnableCleanupTitles = false;
    bool EnableVerifyMusic = false;
    bool EnableVerifySpots = false;
    bool EnableVerifyJunk = false;
    bool EnableVerifyVerifier = false;
    bool EnableAltFingerprinting = false;
    bool EnableImportEdit = false;
    bool EnableDayViewTitling = false;
    _bstr_t firstname;
    _bstr_t lastname;
};

// One entry of a filter list (formats, markets, media sets).
struct ChoiceEntry {
    int id = 0;
    _bstr_t name;
    bool isAll = false;
};

// What the reviewer chose in the review setup: the review kind (a segment type), the session form
// and the filters.
struct ReviewChoice {
    SegmentType segmentType = kSegmentNone;
    bool multimode = false;
    bool verifyVerifier = false;
    bool verifyAI = false;
    ChoiceEntry format;
    ChoiceEntry market;
    ChoiceEntry mediaSet;
    bool onlyWithAudio = false;
    bool titleReviewed = false;
    int maxRows = 0;
    bool newestFirst = false;
};

// One row of a review query.
struct ReviewRow {
    int sonitrak_id = 0;
    SegmentType segment_type_id = kSegmentNone;
    int title_id = 0;
    int frequency = 0;
    int num_times_reviewed = 0;
    int reviewed = 0;
    int meta_title_id = 0;
    int numStidsTitled = 0;
    int numAirplays = 0;
    int xcRoot = 0;
    bool spot_import = false;
    int IsDR = 0;
    int station_id = 0;
    COleDateTime start_time;

    void Clear() { *this = ReviewRow(); }
};

// The record of an imported item, each field named after its column.
struct ImportInfo {
    int sonitrak_id = 0;
    SegmentType segment_type_id = kSegmentNone;
    _bstr_t segment_type_text;
    int source_id = 0;
    _bstr_t source_type;
    int titler_id = 0;
    _bstr_t titler;
    int spot_accountID = 0;
    _bstr_t spot_accountName;
    _bstr_t spot_parentName;
    _bstr_t spot_className;
    _bstr_t spot_net_isci_code;
    _bstr_t spot_net_spot_title;
    _bstr_t spot_net_advertiser_name;
    COleDateTime spot_date_created;
    _bstr_t spot_company_name;
    _bstr_t spot_creative_phrase;
    int song_songID = 0;
    _bstr_t song_artistName;
    _bstr_t song_titleName;
    COleDateTime song_creation_date;
    int song_AudioTrackMapID = 0;
    _bstr_t song_HL_ExactArtist;
    _bstr_t song_HL_ExactTitle;
    int song_HL_song_id = 0;
    _bstr_t song_CreatedBy;
    _bstr_t song_LastUpdatedBy;
    COleDateTime song_HL_LastUpdated;
    _bstr_t song_HL_Artist;
    _bstr_t song_HL_Title;
    int IsDR = 0;
};

// The entry of the review list, one per review row.
struct ReviewListEntry {
    int stid = 0;
    int titleId = 0;
    int reviewed = 0;
    int hits = 0;
    int timesReviewed = 0;
    SegmentType segmentType = kSegmentNone;
    bool removed = false;
    int metaTitleId = 0;
    bool visited = false;
    int stidsTitled = 0;
    int airplays = 0;
    int xcRoot = 0;
    bool spotImport = false;
    int isDR = 0;
    std::vector<std::u16string> fieldValues;
    std::vector<std::u16string> fieldNames;

    ReviewListEntry() = default;
    explicit ReviewListEntry(const ReviewRow& row);
};

// One item whose reviewed state a set-reviewed request changed.
struct StatusTriple {
    int stid = 0;
    int oldStatus = 0;
    int newStatus = 0;
};

// What kind of change a productivity record reports: bits, except the one value of a review
// session's start.
enum ChangeInfo : int {
    kChangeNewAirplay = 0x1,  // an airplay inserted over an unknown gap
    kChangeType = 0x2,
    kChangeTitle = 0x4,
    kChangeFields = 0x8,  // the title's field values
    kChangeSplit = 0x10,  // a split was committed
    kChangeReviewReset = 0x20,  // the item had a reviewed state the change reset
    kChangeNewStid = 0x100,  // a split gave the item a new STID
    kChangeStarted = 0x200,  // the workstation started
    kChangeClosing = 0x400,  // the workstation is closing
    kChangeVerifyVerifier = 0x1000,  // the work was done in a verify-the-verifier session
    kChangeSessionStarted = 0x10080,  // a review session started
};

// One productivity record: who changed which item from which type and title to which, the work's
// start and end, and the item's audio times before and after. The reviewed states and
// set_reviewed go only with the record form that carries them.
struct ProductivityRecord {
    int sonitrak_id = 0;
    SegmentType new_segment_type_id = kSegmentNone;
    int new_title_id = 0;
    int set_reviewed = 0;
    SegmentType old_segment_type_id = kSegmentNone;
    int old_title_id = 0;
    int change_info = 0;
    int audio_station_id = 0;
    int changed_sonitrak_id = 0;
    int old_review_status = 0;
    int new_review_status = 0;
    COleDateTime start_time{0.0};
    COleDateTime end_time{0.0};
    COleDateTime old_audio_start{0.0};
    COleDateTime old_audio_end{0.0};
    COleDateTime new_audio_start{0.0};
    COleDateTime new_audio_end{0.0};

    // The item's audio times before and after the change.
    void SetAudio(const AirplayRow& before, const AirplayRow& after) {
        old_audio_start = before.start;
        old_audio_end = before.end;
        new_audio_start = after.start;
        new_audio_end = after.end;
    }
};

// The cleanup-titles panel's search result.
struct CleanupResult {
    _bstr_t texts[5];
};

// Reads an xsd:dateTime column as the service writes it ("2024-03-05T14:30:00.987-05:00") as
// the station's local wall-clock time: the zone suffix (a trailing "Z" or +hh:mm / -hh:mm) and
// the fraction of a second are dropped, then the rest is read with the user-locale date parser.
// Never throws for a text that is no date: 0 with status invalid when the parser finds no date,
// -1.0 with status invalid for any other failure. Only running out of memory throws
// (_com_error E_OUTOFMEMORY).
COleDateTime ParseXsdDateTime(const char* text);

}  // namespace logdesk
