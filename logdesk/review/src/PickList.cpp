/*
 * Wraps the COM pick-list plug-in interface in calls that take and return C++ strings and throw
 * _com_error on failure. Every call goes through Checked, which throws E_POINTER when no instance
 * is held, and through Check, which raises the failure with the plug-in's error information. For
 * this reason Create must have succeeded first. BSTRs the plug-in returns are copied and then
 * freed here. Arrays of texts are read no further than both the clamped count and the size of the
 * block the task allocator reports; entries beyond that are filled with a placeholder.
 * SameFieldValues compares two field lists, optionally only up to a leading limit.
 */
#include "logdesk/review/PickList.h"

#include <algorithm>
#include <climits>

#include "objbase.h"

namespace logdesk {
namespace {

// Takes ownership of a returned BSTR. It copies the text by its stored length and frees it; a null
// BSTR gives an empty string.
std::u16string Owned(BSTR text) {
    std::u16string value = text ? std::u16string(text, SysStringLen(text)) : std::u16string();
    SysFreeString(text);
    return value;
}

// Frees an array of texts the plug-in handed out: each text, then the block.
void FreeTexts(BSTR* texts, LONG count) {
    // count must not exceed the number of texts actually held in the block, so callers pass their
    // held counts.
    if (!texts) return;
    for (LONG i = 0; i < count; ++i) SysFreeString(texts[i]);
    CoTaskMemFree(texts);
}

// A plug-in's count is not trusted beyond a sane number of fields.
constexpr LONG kMaxFieldCount = 256;
// For example, -5 becomes 0 and 1000 becomes 256.
LONG KeptCount(LONG count) { return std::clamp<LONG>(count, 0, kMaxFieldCount); }

// How many texts a plug-in's block holds, by the task allocator's size of it: a plug-in that
// hands back fewer texts than its counts promise is read no further than its block.
LONG TextsHeld(BSTR* texts) {
    // A null block holds nothing. If the allocator cannot be obtained, nothing is read.
    if (!texts) return 0;
    IMalloc* allocator = nullptr;
    if (FAILED(CoGetMalloc(MEMCTX_TASK, &allocator)) || !allocator) return 0;
    const SIZE_T size = allocator->GetSize(texts);
    allocator->Release();
    // A size of all ones counts as unknown and yields 0 texts. Otherwise, for example, a 40-byte
    // block of 8-byte pointers holds 5 texts.
    if (size == static_cast<SIZE_T>(-1)) return 0;
    return static_cast<LONG>(std::min<SIZE_T>(size / sizeof(BSTR), static_cast<SIZE_T>(LONG_MAX)));
}

std::u16string TextAt(BSTR* texts, LONG held, LONG index, const char16_t* missing) {
    // An index past the held count, or a null entry, yields the missing text instead of reading
    // it.
    return index < held && texts[index] ? std::u16string(texts[index], SysStringLen(texts[index])) : missing;
}

// Gives 1 for true and 0 for false to the put_Enable and put_IsDR setters.
VARIANT_BOOL Flag(bool value) { return static_cast<VARIANT_BOOL>(value ? 1 : 0); }

}  // namespace

// When limit is positive, only the first limit fields are compared. For example, old has 5, new
// has 3 and limit is 3: both counts become 3 and the first three are compared. When limit is zero
// or negative, the whole lists are compared, and differing sizes mean false.
bool SameFieldValues(const FieldList& oldValues, const FieldList& newValues, int limit) {
    std::size_t oldCount = oldValues.size(), newCount = newValues.size();
    if (limit > 0) {
        oldCount = std::min<std::size_t>(oldCount, static_cast<std::size_t>(limit));
        newCount = std::min<std::size_t>(newCount, static_cast<std::size_t>(limit));
    }
    if (oldCount != newCount) return false;
    return std::equal(oldValues.begin(), oldValues.begin() + static_cast<std::ptrdiff_t>(oldCount), newValues.begin());
}

HRESULT PickList::Create(const char16_t* progId) {
    const HRESULT hr = pickList_.CreateInstance(progId, nullptr, CLSCTX_ALL);
    // E_NOINTERFACE is handed back for the caller to judge. Any other failure throws, and success
    // returns its own HRESULT.
    if (hr == E_NOINTERFACE) return hr;
    if (FAILED(hr)) _com_issue_error(hr);
    return hr;
}

ISonitrakPickList* PickList::Checked() const {
    // Throws when Create has not succeeded or the instance has been released.
    if (!pickList_) _com_issue_error(E_POINTER);
    return pickList_.GetInterfacePtr();
}

void PickList::Check(HRESULT hr) const {
    // Uses the plug-in's interface and IID so the thrown error carries the plug-in's own error
    // description.
    if (FAILED(hr)) _com_issue_errorex(hr, pickList_.GetInterfacePtr(), IID_ISonitrakPickList);
}

void PickList::InitParameter(const _bstr_t& userName, HWND owner) {
    Check(Checked()->InitParameter(userName, static_cast<LONG>(reinterpret_cast<LONG_PTR>(owner))));
}

LONG PickList::SelectElement(LONG& action) {
    LONG id = 0;
    // action is filled in by the plug-in. The element id returned is 0 if the plug-in does not set
    // it.
    Check(Checked()->SelectElement(&action, &id));
    return id;
}

LONG PickList::EditElement(LONG elementId, LONG& action) {
    LONG id = 0;
    Check(Checked()->EditElement(elementId, &action, &id));
    return id;
}

LONG PickList::GetElementFieldCount() {
    LONG count = 0;
    Check(Checked()->GetElementFieldCount(0, &count));
    return count;
}

std::u16string PickList::GetElementFieldName(LONG fieldIndex) {
    BSTR name = nullptr;
    Check(Checked()->GetElementFieldName(0, fieldIndex, &name));
    return Owned(name);
}

std::u16string PickList::GetElementFieldValue(LONG elementId, LONG fieldIndex) {
    BSTR value = nullptr;
    Check(Checked()->GetElementFieldValue(elementId, fieldIndex, &value));
    return Owned(value);
}

void PickList::GetAllFieldsOfOneElement(LONG elementId, FieldList& values, FieldList& captions) {
    LONG count = 0;
    BSTR* names = nullptr;
    BSTR* texts = nullptr;
    Check(Checked()->GetAllFieldsOfOneElement(elementId, &count, &names, &texts));
    // For example, a count of 3 with a names block that holds only 2 gives a third caption that is
    // empty, while values still get 3 entries.
    const LONG kept = KeptCount(count);
    const LONG namesHeld = std::min(kept, TextsHeld(names));
    const LONG textsHeld = std::min(kept, TextsHeld(texts));
    for (LONG i = 0; i < kept; ++i) {
        values.push_back(TextAt(texts, textsHeld, i, kMissingFieldValue));
        captions.push_back(TextAt(names, namesHeld, i, u""));
    }
    // Frees only as many entries as were judged to be held in each block.
    FreeTexts(names, namesHeld);
    FreeTexts(texts, textsHeld);
}

void PickList::PutwsSite(const _bstr_t& site) { Check(Checked()->put_wsSite(site)); }
void PickList::PutwsUserName(const _bstr_t& userName) { Check(Checked()->put_wsUserName(userName)); }
void PickList::PutwsPassword(const _bstr_t& password) { Check(Checked()->put_wsPassword(password)); }

LONG PickList::CreateElementForUnknown(bool option, LONG& action, bool& withFingerprint) {
    LONG id = 0;
    VARIANT_BOOL fingerprint = VARIANT_FALSE;
    Check(Checked()->CreateElementForUnknown(option ? VARIANT_TRUE : VARIANT_FALSE, &action, &fingerprint, &id));
    // Any nonzero VARIANT_BOOL counts as true.
    withFingerprint = fingerprint != VARIANT_FALSE;
    return id;
}

LONG PickList::EditElementFields(LONG elementId) {
    LONG action = 0;
    Check(Checked()->EditElementFields(elementId, &action));
    return action;
}

void PickList::GetFieldsOfMultipleElements(const std::vector<LONG>& elementIds, LONG& fieldCount, FieldList& captions,
                                           FieldList& values) {
    // The interface takes a non-const pointer, so a copy of the ids is passed.
    std::vector<LONG> ids = elementIds;
    BSTR* names = nullptr;
    BSTR* texts = nullptr;
    // Cleared so the caller never sees its own earlier value if the plug-in does not write one.
    fieldCount = 0;
    Check(Checked()->GetFieldsOfMultipleElements(static_cast<LONG>(ids.size()), ids.data(), &fieldCount, &names, &texts));
    const LONG kept = KeptCount(fieldCount);
    // The caller gets the clamped count, so fieldCount matches the number of captions.
    fieldCount = kept;
    const LONG namesHeld = std::min(kept, TextsHeld(names));
    for (LONG i = 0; i < kept; ++i) captions.push_back(TextAt(names, namesHeld, i, u""));
    // Values come as kept texts per element, element after element. For example, 3 fields and 4
    // ids give 12 values, with field f of element e at e*3+f.
    const LONG total = kept * static_cast<LONG>(ids.size());
    const LONG textsHeld = std::min(total, TextsHeld(texts));
    values.reserve(static_cast<std::size_t>(total));
    for (LONG i = 0; i < total; ++i) values.push_back(TextAt(texts, textsHeld, i, kMissingFieldValue));
    FreeTexts(names, namesHeld);
    FreeTexts(texts, textsHeld);
}

void PickList::PutEnableTitleCreation(bool value) { Check(Checked()->put_EnableTitleCreation(Flag(value))); }
void PickList::PutEnableTitling(bool value) { Check(Checked()->put_EnableTitling(Flag(value))); }
void PickList::PutEnableClassCreation(bool value) { Check(Checked()->put_EnableClassCreation(Flag(value))); }
void PickList::PutEnableChange(bool value) { Check(Checked()->put_EnableChange(Flag(value))); }
void PickList::PutIsDR(bool value) { Check(Checked()->put_IsDR(Flag(value))); }
void PickList::PutPlaybackRegionDescription(LONG region) { Check(Checked()->put_PlaybackRegionDescription(region)); }
void PickList::PutBroadcastTime(DATE time) { Check(Checked()->put_BroadcastTime(time)); }
void PickList::PutElementTime(DATE span) { Check(Checked()->put_ElementTime(span)); }

std::u16string PickList::SearchByIDAndData(const std::u16string& fields) {
    BSTR request = SysAllocStringLen(fields.data(), static_cast<UINT>(fields.size()));
    // A null result is an allocation failure only for nonempty text, since an empty request may be
    // null.
    if (!request && !fields.empty()) _com_issue_error(E_OUTOFMEMORY);
    BSTR rows = nullptr;
    const HRESULT hr = Checked()->SearchByIDAndData(request, &rows);
    SysFreeString(request);
    // On failure the returned text is freed before Check throws, so it is not left behind. On
    // success, Owned frees it.
    if (FAILED(hr)) SysFreeString(rows);
    Check(hr);
    // The result is one text as the plug-in returns it; it is not split into rows here.
    return Owned(rows);
}

void PickList::DeleteAndRecord(LONG elementId, LONG replacementId) {
    Check(Checked()->DeleteAndRecord(elementId, replacementId));
}

void PickList::ChangeElementField(LONG elementId, const _bstr_t& fieldName, const _bstr_t& value) {
    Check(Checked()->ChangeElementField(elementId, fieldName, value));
}

LONG PickList::EditElementWithFormat(LONG elementId, LONG formatId, LONG& action, LONG& newFormatId) {
    LONG id = 0;
    Check(Checked()->EditElementWithFormat(elementId, formatId, &action, &newFormatId, &id));
    return id;
}

VARIANT_BOOL PickList::GetIsDR() {
    VARIANT_BOOL value = VARIANT_FALSE;
    Check(Checked()->get_IsDR(&value));
    return value;
}

LONG PickList::GetAudioTrackMapID() {
    LONG value = 0;
    Check(Checked()->get_AudioTrackMapID(&value));
    return value;
}

void PickList::PutAudioTrackMapID(LONG trackMap) { Check(Checked()->put_AudioTrackMapID(trackMap)); }
void PickList::PutPromptForDR() { Check(Checked()->put_PromptForDR(1)); }

LONG PickList::EditElementInMarket(LONG elementId, LONG marketId, LONG& action) {
    LONG id = 0;
    Check(Checked()->EditElementInMarket(elementId, marketId, &action, &id));
    return id;
}

LONG PickList::CreateElementForUnknownInMarket(bool option, LONG marketId, LONG& action, bool& withFingerprint) {
    LONG id = 0;
    VARIANT_BOOL fingerprint = VARIANT_FALSE;
    Check(Checked()->CreateElementForUnknownInMarket(option ? VARIANT_TRUE : VARIANT_FALSE, marketId, &action, &fingerprint,
                                                     &id));
    withFingerprint = fingerprint != VARIANT_FALSE;
    return id;
}

}  // namespace logdesk
