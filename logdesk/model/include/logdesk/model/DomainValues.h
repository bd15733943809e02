#pragma once
// The workstation's named numbers: segment types and sources as the service stores them, and the
// main window's view modes. The values are the service's and the window's own; never renumber.

#include "picklist/picklist.h"

namespace logdesk {

// What the media components (the player, the day view) answer when no sound output opens
// (the media layer's VFW_E_NO_AUDIO_HARDWARE).
constexpr HRESULT kNoSoundOutput = static_cast<HRESULT>(0x80040256);

// The type of an airplay or title. Programming (music) and spots each come fully titled, not
// titled and partly titled.
enum SegmentType : int {
    kSegmentNone = 0,
    kSegmentProgrammingTitled = 1,
    kSegmentUnknown = 2,  // a gap between airplays (STID 0)
    kSegmentJunkReview = 7,  // junk as a review kind
    kSegmentJunk = 9,
    kSegmentProgrammingNotTitled = 10,
    kSegmentProgrammingPartlyTitled = 12,
    kSegmentSpotTitled = 17,
    kSegmentSpotNotTitled = 18,
    kSegmentSpotPartlyTitled = 19,
    kSegmentInUse = 21,  // an item in use elsewhere: the day view never changes it
    kSegmentOtherSpot = 49,  // a further spot type; an import of it carries a DR flag like a titled spot
};

// A segment type as the service, the day view or a control gives it as a number; every number
// stays as it is (the enumeration's underlying type is the wire's int).
constexpr SegmentType SegmentTypeOf(long value) { return static_cast<SegmentType>(static_cast<int>(value)); }

// Programming in any titling state: the song plug-in's items.
constexpr bool IsProgrammingType(SegmentType segmentType) {
    return segmentType == kSegmentProgrammingTitled || segmentType == kSegmentProgrammingNotTitled ||
           segmentType == kSegmentProgrammingPartlyTitled;
}
// Spots in any titling state.
constexpr bool IsSpotType(SegmentType segmentType) {
    return segmentType == kSegmentSpotTitled || segmentType == kSegmentSpotNotTitled ||
           segmentType == kSegmentSpotPartlyTitled;
}
// Fully or partly titled: the types whose titles have fields.
constexpr bool IsTitledProgramming(SegmentType segmentType) {
    return segmentType == kSegmentProgrammingTitled || segmentType == kSegmentProgrammingPartlyTitled;
}
constexpr bool IsTitledSpot(SegmentType segmentType) {
    return segmentType == kSegmentSpotTitled || segmentType == kSegmentSpotPartlyTitled;
}
// Junk, as a review kind or as an item's type.
constexpr bool IsJunkType(SegmentType segmentType) { return segmentType == kSegmentJunkReview || segmentType == kSegmentJunk; }

// The window's own end of a pick-list run that never opened the dialog (no audio, and the reviewer
// chose not to edit): no plug-in returns it.
inline constexpr int kPickListNotRun = 0;

// The segment type a pick-list dialog's action writes; kSegmentNone for the ends that change
// neither type nor title (skip, go back, ...).
constexpr SegmentType SegmentTypeOfAction(int action) {
    switch (action) {
    case PickListJunk: return kSegmentJunk;
    case PickListSpotNoTitle: return kSegmentSpotNotTitled;
    case PickListMusicNoTitle: return kSegmentProgrammingNotTitled;
    case PickListSpotPartlyTitled: return kSegmentSpotPartlyTitled;
    case PickListMusicPartlyTitled: return kSegmentProgrammingPartlyTitled;
    case PickListSpotTitled: return kSegmentSpotTitled;
    case PickListMusicTitled: return kSegmentProgrammingTitled;
    default: return kSegmentNone;
    }
}

// An item's reviewed state, as the service stores it and the review list shows it.
enum ReviewedState : int {
    kNotReviewed = 0,
    kReviewed = 1,  // reviewed from the list without its audio heard
    kReviewedHeard = 2,  // reviewed with its audio heard (played first, or in the import dialog)
    kReviewedByVerifier = 3,  // a heard review confirmed in a verify-the-verifier session
};

// Where a row came from: the window's own rows (gaps, items taken from the day view).
enum SourceType : int {
    kSourceDefault = 1,
    kSourceWindow = 7,
};

// What the main window shows: nothing yet until the first View Day, then the day-view control,
// the review list or the cleanup-titles panel.
enum WindowView : int {
    kViewModeNone = 0,
    kViewModeDay = 1,
    kViewModeReviewList = 2,
    kViewModeCleanup = 3,
};

}  // namespace logdesk
