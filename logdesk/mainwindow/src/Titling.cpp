// The titling state: choosing the plug-in for a type and reading a title's fields.
#include "logdesk/mainwindow/Titling.h"

#include <algorithm>

#include "afxexcept.h"

namespace logdesk {

namespace {

// Upper bound on the fields the fallback reads, so a wrong count from the plug-in cannot make an
// oversized list.
constexpr LONG kMaxFieldCount = 256;

}  // namespace

bool Titling::SelectPickList(int segmentType) {
    const PickList* chosen = nullptr;
    bool junk = false;
    // Programming is checked first, and junk before spot, so a type that passes more than one test
    // takes the first match. Only the junk case turns on junk list mode.
    if (IsProgrammingType(segmentType)) {
        chosen = &m_music;
    } else if (IsJunkType(segmentType)) {
        chosen = &m_spot;
        junk = true;
    } else if (IsSpotType(segmentType)) {
        chosen = &m_spot;
    } else {
        return false;
    }
    Use(*chosen, segmentType, junk);
    return true;
}

void Titling::Use(const PickList& pickList, int segmentType, bool junkListMode) {
    // Assigns only when the plug-in differs, so choosing the same list again keeps the current
    // one.
    if (!(m_current == pickList)) m_current = pickList;
    m_type = segmentType;
    m_junkListMode = junkListMode;
}

bool Titling::GetElementFields(ISonitrakPickList* pickList, int titleId, FieldTexts& values, FieldTexts& captions) {
    values.clear();
    captions.clear();
    PickList list(pickList);  // its own reference for the call, let go on every path
    try {
        list.GetAllFieldsOfOneElement(titleId, values, captions);
        return true;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    values.clear();
    captions.clear();
    // If reading every field fails, the fallback uses the plug-in's field count clamped to 0 to
    // 256. For example, 300 gives 256 fields and -1 gives none.
    const LONG count = std::clamp<LONG>(list.GetElementFieldCount(), 0, kMaxFieldCount);
    for (LONG i = 0; i < count; ++i) {
        // Every value is the missing marker. Each caption is the field's name, or the marker when
        // that name cannot be read.
        values.push_back(kMissingFieldValue);
        try {
            captions.push_back(list.GetElementFieldName(i));
        } catch (CException* e) {
            e->Delete();
            captions.push_back(kMissingFieldValue);
        } catch (...) {
            captions.push_back(kMissingFieldValue);
        }
    }
    return false;
}

// Lets go of the pair first, then all three plug-in lists.
void Titling::Release() {
    m_pair.Release();
    m_current.Reset();
    m_music.Reset();
    m_spot.Reset();
}

}  // namespace logdesk
