#pragma once
// One pick-list plug-in as the workstation calls it: a shared reference with one wrapper per
// member used. A failed member raises a _com_error carrying the plug-in's error info (source and
// description); calling through an empty reference raises E_POINTER. Flags go out as 1 or 0.
#include <string>
#include <vector>

#include "comdef.h"
#include "comip.h"
#include "logdesk/model/DomainValues.h"
#include "picklist/picklist.h"

_COM_SMARTPTR_TYPEDEF(ISonitrakPickList, IID_ISonitrakPickList);

namespace logdesk {

// A title's fields: values and captions in the plug-in's order.
using FieldList = std::vector<std::u16string>;

class PickList {
public:
    PickList() = default;
    explicit PickList(ISonitrakPickList* pickList) : pickList_(pickList) {}

    // Creates the plug-in from a ProgID (or "{clsid}" text): created for IUnknown, run, then
    // asked for ISonitrakPickList. E_NOINTERFACE leaves it empty and returns the code; any other
    // failure raises it.
    HRESULT Create(const char16_t* progId);

    explicit operator bool() const { return pickList_ != nullptr; }
    ISonitrakPickList* Get() const { return pickList_.GetInterfacePtr(); }
    bool operator==(const PickList& other) const { return Get() == other.Get(); }
    void Reset() { pickList_ = nullptr; }

    void InitParameter(const _bstr_t& userName, HWND owner);
    LONG SelectElement(LONG& action);
    LONG EditElement(LONG elementId, LONG& action);
    LONG GetElementFieldCount();
    std::u16string GetElementFieldName(LONG fieldIndex);
    std::u16string GetElementFieldValue(LONG elementId, LONG fieldIndex);
    // Fills values and captions from the plug-in's arrays; never reads past what it returned.
    void GetAllFieldsOfOneElement(LONG elementId, FieldList& values, FieldList& captions);
    void PutwsSite(const _bstr_t& site);
    void PutwsUserName(const _bstr_t& userName);
    void PutwsPassword(const _bstr_t& password);
    LONG CreateElementForUnknown(bool option, LONG& action, bool& withFingerprint);
    LONG EditElementFields(LONG elementId);
    // The values of every element, element after element; a value the plug-in did not deliver
    // is the placeholder.
    void GetFieldsOfMultipleElements(const std::vector<LONG>& elementIds, LONG& fieldCount, FieldList& captions,
                                     FieldList& values);
    void PutEnableTitleCreation(bool value);
    void PutEnableTitling(bool value);
    void PutEnableClassCreation(bool value);
    void PutEnableChange(bool value);
    void PutIsDR(bool value);
    void PutPlaybackRegionDescription(LONG region);
    void PutBroadcastTime(DATE time);
    void PutElementTime(DATE span);
    // Searches by id and field patterns (each followed by a NUL); the reply's values, each
    // followed by a NUL, kept whole (its length counted, not read to the first NUL).
    std::u16string SearchByIDAndData(const std::u16string& fields);
    void DeleteAndRecord(LONG elementId, LONG replacementId);
    void ChangeElementField(LONG elementId, const _bstr_t& fieldName, const _bstr_t& value);
    LONG EditElementWithFormat(LONG elementId, LONG formatId, LONG& action, LONG& newFormatId);
    VARIANT_BOOL GetIsDR();
    LONG GetAudioTrackMapID();
    void PutAudioTrackMapID(LONG trackMap);
    void PutPromptForDR();
    LONG EditElementInMarket(LONG elementId, LONG marketId, LONG& action);
    LONG CreateElementForUnknownInMarket(bool option, LONG marketId, LONG& action, bool& withFingerprint);

private:
    ISonitrakPickList* Checked() const;
    void Check(HRESULT hr) const;

    ISonitrakPickListPtr pickList_;
};

// Whether two field lists hold the same texts; with a limit above 0 only the first `limit`
// entries of each count.
bool SameFieldValues(const FieldList& oldValues, const FieldList& newValues, int limit);

// How many leading fields tell whether a title of the segment type changed: all of a titled or
// partly titled spot's, else the first two.
constexpr int ComparedFieldCount(SegmentType segmentType) {
    return IsTitledSpot(segmentType) ? 0 : 2;
}

// The value shown for a field the plug-in did not deliver.
inline constexpr char16_t kMissingFieldValue[] = u"??????????????????????????";

}  // namespace logdesk
