// The scripted ISonitrakPickList object: logs each member, answers planned failures, runs the
// dialog members through the peer's modal dialog and answers fields from the script.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "atlcomcli.h"
#include "objbase.h"
#include "oleauto.h"
#include "peer_state.h"
#include "utf.h"
#include "wintime.h"

namespace picklistpeer {

// Wraps the text in double quotes for the call log, so a null BSTR logs as "" rather than failing
// to convert.
std::string Quoted(const char16_t* text) { return "\"" + platform::Utf16ToUtf8(text ? text : u"") + "\""; }

// Formats an OLE DATE as local calendar fields for the call log. The whole part counts days and
// the fraction is the time of day, so 45356.25 ends in 06:00:00. A value that
// VariantTimeToSystemTime rejects is logged as "invalid" instead.
std::string TimeText(DATE time) {
    SYSTEMTIME st{};
    if (!VariantTimeToSystemTime(time, &st)) return "invalid";
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                  st.wSecond);
    return text;
}

// Shared entry of every member. It logs the call as member(arguments), then runs and forgets any
// one-shot action watched for this member, then returns any planned failure. Because the log comes
// first, a call that later fails still shows in the log.
HRESULT Enter(PeerState& state, const std::string& member, const std::string& arguments) {
    state.calls.push_back(member + "(" + arguments + ")");
    // The action is moved out and erased before it runs. It may call back into this object, which
    // re-enters Enter and may change onCall, so the iterator must not be used afterwards. Erasing
    // first also keeps the action from firing a second time.
    if (const auto watched = state.onCall.find(member); watched != state.onCall.end()) {
        const auto action = std::move(watched->second);
        state.onCall.erase(watched);
        action();
    }
    // A planned failure applies to one call only. The next call of the same member succeeds unless
    // another failure is planned.
    const auto planned = state.failures.find(member);
    if (planned == state.failures.end()) return S_OK;
    // The pair is copied, not bound by reference, because erase destroys the entry while
    // description is still needed for the error info.
    const auto [failure, description] = planned->second;
    state.failures.erase(planned);
    // AtlReportError sets the thread's error info with this class as its source and returns the
    // planned HRESULT. The tests read the description back with GetErrorInfo.
    return AtlReportError(state.clsid, description.c_str(), IID_ISonitrakPickList, failure);
}

namespace {

std::string Number(long long value) { return std::to_string(value); }
std::string Flag(VARIANT_BOOL value) { return std::to_string(static_cast<int>(value)); }

// Uses the explicit length so texts with embedded NULs, such as search replies, are copied whole.
BSTR Copy(const std::u16string& text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

// A scripted COM object with no logic of its own. Each member logs through Enter, takes its
// answers from the PeerState it shares with the test's peer, and writes back into that state where
// the script expects changes.
class ScriptedPickList final : public ISonitrakPickList, public ISupportErrorInfo {
public:
    // The created counter lets a test see how many objects were made.
    explicit ScriptedPickList(std::shared_ptr<PeerState> state) : state_(std::move(state)) { ++state_->created; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        // IUnknown and IDispatch resolve to the pick-list vtable, because ISonitrakPickList is the
        // dispatch-derived interface.
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *ppv = static_cast<ISonitrakPickList*>(this);
        } else if (riid == IID_ISonitrakPickList) {
            // Only the pick-list interface can be refused. Creating the object through IUnknown
            // still succeeds, and the refusal shows up at the caller's later QueryInterface.
            if (state_->refuseInterface) return E_NOINTERFACE;
            *ppv = static_cast<ISonitrakPickList*>(this);
        } else if (riid == IID_ISupportErrorInfo) {
            *ppv = static_cast<ISupportErrorInfo*>(this);
        } else {
            return E_NOINTERFACE;
        }
        // Every successful lookup hands the caller its own reference.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    // The count is read from the decrement's result, not reloaded, so a concurrent Release cannot
    // make two callers both see zero.
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    // Answers S_OK for the pick-list interface only, so callers know they can fetch error info
    // after a failed pick-list call.
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override {
        return riid == IID_ISonitrakPickList ? S_OK : S_FALSE;
    }

    // IDispatch: hosts of this peer call through the vtable.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        // Reports no type information. Late-bound callers get E_NOTIMPL from the members below, so
        // only vtable calls reach the scripted behaviour.
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE InitParameter(BSTR userName, LONG ownerWindow) override {
        // The window handle is logged as the word "window" because its value changes from run to
        // run. The owner is kept only when the call is not a planned failure.
        const HRESULT hr = Enter(*state_, "InitParameter", Quoted(userName) + ", window");
        if (SUCCEEDED(hr)) state_->owner = ownerWindow;
        return hr;
    }

    // Dialog members.
    HRESULT STDMETHODCALLTYPE SelectElement(LONG* action, LONG* newElementId) override {
        return Dialog("SelectElement", "", action, newElementId);
    }
    HRESULT STDMETHODCALLTYPE EditElement(LONG elementId, LONG* action, LONG* newElementId) override {
        return Dialog("EditElement", Number(elementId), action, newElementId);
    }
    HRESULT STDMETHODCALLTYPE CreateElementForUnknown(VARIANT_BOOL option, LONG* action, VARIANT_BOOL* withFingerprint,
                                                      LONG* newElementId) override {
        return Dialog("CreateElementForUnknown", Flag(option), action, newElementId, withFingerprint);
    }
    HRESULT STDMETHODCALLTYPE EditElementFields(LONG elementId, LONG* action) override {
        LONG ignored = 0;
        // This member has no element out-parameter, so a local absorbs it. The edited id routes
        // any scripted fields to the element being edited instead of to the dialog's end element.
        return Dialog("EditElementFields", Number(elementId), action, &ignored, nullptr, nullptr, elementId);
    }
    HRESULT STDMETHODCALLTYPE SelectElementWithFormat(LONG formatId, LONG* action, LONG* newFormatId,
                                                      LONG* newElementId) override {
        // The incoming format id is only logged. The out-format comes from the scripted end.
        return Dialog("SelectElementWithFormat", Number(formatId), action, newElementId, nullptr, newFormatId);
    }
    HRESULT STDMETHODCALLTYPE EditElementWithFormat(LONG elementId, LONG formatId, LONG* action, LONG* newFormatId,
                                                    LONG* newElementId) override {
        return Dialog("EditElementWithFormat", Number(elementId) + ", " + Number(formatId), action, newElementId, nullptr,
                      newFormatId);
    }
    HRESULT STDMETHODCALLTYPE PromptEditElement(LONG elementId, BSTR prompt, LONG* action, LONG* newElementId) override {
        return Dialog("PromptEditElement", Number(elementId) + ", " + Quoted(prompt), action, newElementId);
    }
    HRESULT STDMETHODCALLTYPE PromptEditElementWithFormat(LONG elementId, LONG formatId, BSTR prompt, LONG* action,
                                                          LONG* newFormatId, LONG* newElementId) override {
        return Dialog("PromptEditElementWithFormat", Number(elementId) + ", " + Number(formatId) + ", " + Quoted(prompt),
                      action, newElementId, nullptr, newFormatId);
    }
    HRESULT STDMETHODCALLTYPE SelectElementInMarket(LONG marketId, LONG* action, LONG* newElementId) override {
        return Dialog("SelectElementInMarket", Number(marketId), action, newElementId);
    }
    HRESULT STDMETHODCALLTYPE EditElementInMarket(LONG elementId, LONG marketId, LONG* action, LONG* newElementId) override {
        return Dialog("EditElementInMarket", Number(elementId) + ", " + Number(marketId), action, newElementId);
    }
    HRESULT STDMETHODCALLTYPE CreateElementForUnknownInMarket(VARIANT_BOOL option, LONG marketId, LONG* action,
                                                              VARIANT_BOOL* withFingerprint, LONG* newElementId) override {
        return Dialog("CreateElementForUnknownInMarket", Flag(option) + ", " + Number(marketId), action, newElementId,
                      withFingerprint);
    }
    HRESULT STDMETHODCALLTYPE PromptEditElementInMarket(LONG elementId, BSTR prompt, LONG marketId, LONG* action,
                                                        LONG* newElementId) override {
        return Dialog("PromptEditElementInMarket", Number(elementId) + ", " + Quoted(prompt) + ", " + Number(marketId),
                      action, newElementId);
    }
    HRESULT STDMETHODCALLTYPE EditElementInMarkets(LONG elementId, BSTR marketIds, LONG* action,
                                                   LONG* newElementId) override {
        return Dialog("EditElementInMarkets", Number(elementId) + ", " + Quoted(marketIds), action, newElementId);
    }
    HRESULT STDMETHODCALLTYPE PromptEditElementInMarkets(LONG elementId, BSTR prompt, BSTR marketIds, LONG* action,
                                                         LONG* newElementId) override {
        return Dialog("PromptEditElementInMarkets", Number(elementId) + ", " + Quoted(prompt) + ", " + Quoted(marketIds),
                      action, newElementId);
    }

    // Field members.
    HRESULT STDMETHODCALLTYPE GetElementFieldCount(LONG reserved, LONG* count) override {
        const HRESULT hr = Enter(*state_, "GetElementFieldCount", Number(reserved));
        if (FAILED(hr)) return hr;
        // The count is the caption count, the same for every element whether or not it has stored
        // values.
        if (!count) return E_POINTER;
        *count = static_cast<LONG>(state_->captions.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetElementFieldName(LONG reserved, LONG fieldIndex, BSTR* name) override {
        const HRESULT hr = Enter(*state_, "GetElementFieldName", Number(reserved) + ", " + Number(fieldIndex));
        if (FAILED(hr)) return hr;
        if (!name) return E_POINTER;
        // The index is checked against the captions, not against stored values, because ValuesOf
        // always returns exactly one value per caption.
        if (fieldIndex < 0 || fieldIndex >= static_cast<LONG>(state_->captions.size())) return E_INVALIDARG;
        *name = Copy(state_->captions[fieldIndex]);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetElementFieldValue(LONG elementId, LONG fieldIndex, BSTR* value) override {
        const HRESULT hr = Enter(*state_, "GetElementFieldValue", Number(elementId) + ", " + Number(fieldIndex));
        if (FAILED(hr)) return hr;
        if (!value) return E_POINTER;
        if (fieldIndex < 0 || fieldIndex >= static_cast<LONG>(state_->captions.size())) return E_INVALIDARG;
        *value = Copy(ValuesOf(elementId)[fieldIndex]);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetAllFieldsOfOneElement(LONG elementId, LONG* fieldCount, BSTR** names,
                                                       BSTR** values) override {
        const HRESULT hr = Enter(*state_, "GetAllFieldsOfOneElement", Number(elementId));
        if (FAILED(hr)) return hr;
        if (!fieldCount || !names || !values) return E_POINTER;
        // Both arrays are allocated with CoTaskMemAlloc and hold SysAllocString texts. The caller
        // frees each text, then each block.
        const std::vector<std::u16string> elementValues = ValuesOf(elementId);
        *fieldCount = static_cast<LONG>(state_->captions.size());
        *names = Array(state_->captions);
        *values = Array(elementValues);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFieldsOfMultipleElements(LONG elementCount, LONG* elementIds, LONG* fieldCount,
                                                          BSTR** names, BSTR** values) override {
        std::string ids;
        // The ids are logged even when the array pointer is null. The log loop guards against
        // that, so such a call logs an empty list before Enter can fail it.
        for (LONG i = 0; elementIds && i < elementCount; ++i) ids += (i ? " " : "") + Number(elementIds[i]);
        const HRESULT hr = Enter(*state_, "GetFieldsOfMultipleElements", Number(elementCount) + ", [" + ids + "]");
        if (FAILED(hr)) return hr;
        if (!fieldCount || !names || !values || (elementCount > 0 && !elementIds)) return E_POINTER;
        std::vector<std::u16string> all;
        // Values are flattened element by element, each element giving one value per caption. For
        // example, two ids with four captions make eight values, with the first element's four
        // coming first.
        for (LONG i = 0; i < elementCount; ++i)
            for (const auto& value : ValuesOf(elementIds[i])) all.push_back(value);
        // When a length is scripted, the flattened values are cut to that length. The names array
        // and fieldCount are left as they are.
        if (state_->fieldArrayLength && all.size() > *state_->fieldArrayLength) all.resize(*state_->fieldArrayLength);
        *fieldCount = static_cast<LONG>(state_->captions.size());
        *names = Array(state_->captions);
        *values = Array(all);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SearchByIDAndData(BSTR fields, BSTR* rows) override {
        // Patterns are parsed before Enter so that the log shows the individual search fields,
        // each quoted and separated by commas.
        const std::vector<std::u16string> patterns = Patterns(fields);
        std::string logged;
        for (const auto& pattern : patterns) logged += (logged.empty() ? "" : ", ") + Quoted(pattern.c_str());
        const HRESULT hr = Enter(*state_, "SearchByIDAndData", logged);
        if (FAILED(hr)) return hr;
        if (!rows) return E_POINTER;
        *rows = nullptr;
        // The music side expects an id plus 2 fields (3 patterns) and the spot side an id plus 3
        // (4 patterns). Any other count fails with a described E_FAIL after the call is logged.
        const std::size_t wanted = state_->side == Side::Music ? 3 : 4;
        if (patterns.size() != wanted) {
            const std::u16string text = u"SearchByIDAndData needs " + Decimal(wanted) + u" search fields, not " +
                                        Decimal(patterns.size()) + u".";
            return AtlReportError(state_->clsid, text.c_str(), IID_ISonitrakPickList, E_FAIL);
        }
        // A scripted reply is returned verbatim, but only after the pattern count has been
        // checked.
        if (state_->searchReply) {
            *rows = Copy(*state_->searchReply);
            return S_OK;
        }
        std::u16string reply;
        for (const auto& [id, stored] : state_->fields) {
            const std::u16string idText = Decimal(id);
            const std::vector<std::u16string> values = ValuesOf(id);
            // Pattern 0 is matched against the decimal id, and pattern i against stored value i-1.
            // A missing value counts as empty, which only all-% patterns match.
            bool match = Like(idText, patterns[0]);
            for (std::size_t i = 1; match && i < patterns.size(); ++i)
                match = Like(i - 1 < values.size() ? values[i - 1] : std::u16string(), patterns[i]);
            if (!match) continue;
            reply += idText;
            // Each row is the id followed by every value, each ended by a NUL. An empty value is
            // sent as a single space so that it does not look like two NULs in a row. For example,
            // element 12 with values ABBA, Waterloo, "", "" yields 12·ABBA·Waterloo· · with each
            // dot standing for a NUL.
            reply += u'\0';
            for (const auto& value : values) {
                reply += value.empty() ? u" " : value;
                reply += u'\0';
            }
        }
        *rows = Copy(reply);
        return S_OK;
    }

    // Write members.
    HRESULT STDMETHODCALLTYPE Delete(LONG elementId) override { return Enter(*state_, "Delete", Number(elementId)); }
    HRESULT STDMETHODCALLTYPE DeleteAndRecord(LONG elementId, LONG replacementId) override {
        const HRESULT hr = Enter(*state_, "DeleteAndRecord", Number(elementId) + ", " + Number(replacementId));
        // The replacement id is only logged. The deleted element's stored values go away, so later
        // reads see empty texts.
        if (SUCCEEDED(hr)) state_->fields.erase(elementId);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE ChangeElementField(LONG elementId, BSTR fieldName, BSTR value) override {
        const HRESULT hr =
            Enter(*state_, "ChangeElementField", Number(elementId) + ", " + Quoted(fieldName) + ", " + Quoted(value));
        if (FAILED(hr)) return hr;
        // The spot side refuses edits after logging, so a planned failure still takes precedence
        // over E_NOTIMPL.
        if (state_->side == Side::Spot) return E_NOTIMPL;
        const std::u16string name = fieldName ? fieldName : u"";
        // Captions are compared exactly, including case. An unknown name fails before anything is
        // stored.
        const auto caption = std::find(state_->captions.begin(), state_->captions.end(), name);
        if (caption == state_->captions.end()) return E_INVALIDARG;
        // Starting from the padded values means an element with no stored row gains one here,
        // filled with empties except for the changed caption.
        std::vector<std::u16string> values = ValuesOf(elementId);
        values[static_cast<std::size_t>(caption - state_->captions.begin())] = value ? value : u"";
        state_->fields[elementId] = std::move(values);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetUnreviewed(LONG* count, LONG** elementIds) override {
        const HRESULT hr = Enter(*state_, "GetUnreviewed", "");
        if (FAILED(hr)) return hr;
        // Always reports an empty list. Each out pointer is written only when given.
        if (count) *count = 0;
        if (elementIds) *elementIds = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetReviewed(LONG elementId, LONG reviewed) override {
        return Enter(*state_, "SetReviewed", Number(elementId) + ", " + Number(reviewed));
    }

    // Properties: puts are logged and kept; gets answer what was kept.
    HRESULT STDMETHODCALLTYPE get_wsSite(BSTR* v) override { return GetText("get_wsSite", state_->site, v); }
    HRESULT STDMETHODCALLTYPE put_wsSite(BSTR v) override { return PutText("put_wsSite", Quoted(v), state_->site, v); }
    HRESULT STDMETHODCALLTYPE get_wsUserName(BSTR* v) override { return GetText("get_wsUserName", state_->userName, v); }
    HRESULT STDMETHODCALLTYPE put_wsUserName(BSTR v) override {
        return PutText("put_wsUserName", Quoted(v), state_->userName, v);
    }
    HRESULT STDMETHODCALLTYPE get_wsPassword(BSTR* v) override { return GetText("get_wsPassword", state_->password, v); }
    // The password is masked in the log but kept verbatim, so get_wsPassword and the peer still
    // see the real text.
    HRESULT STDMETHODCALLTYPE put_wsPassword(BSTR v) override { return PutText("put_wsPassword", "***", state_->password, v); }
    HRESULT STDMETHODCALLTYPE get_EnableTitleCreation(VARIANT_BOOL* v) override { return GetFlag("get_EnableTitleCreation", v); }
    HRESULT STDMETHODCALLTYPE put_EnableTitleCreation(VARIANT_BOOL v) override {
        return Enter(*state_, "put_EnableTitleCreation", Flag(v));
    }
    HRESULT STDMETHODCALLTYPE get_EnableTitling(VARIANT_BOOL* v) override { return GetFlag("get_EnableTitling", v); }
    HRESULT STDMETHODCALLTYPE put_EnableTitling(VARIANT_BOOL v) override { return Enter(*state_, "put_EnableTitling", Flag(v)); }
    HRESULT STDMETHODCALLTYPE get_PlaybackRegionDescription(LONG*) override {
        return Enter(*state_, "get_PlaybackRegionDescription", "");
    }
    HRESULT STDMETHODCALLTYPE put_PlaybackRegionDescription(LONG v) override {
        return Enter(*state_, "put_PlaybackRegionDescription", Number(v));
    }
    HRESULT STDMETHODCALLTYPE get_BroadcastTime(DATE*) override { return Enter(*state_, "get_BroadcastTime", ""); }
    HRESULT STDMETHODCALLTYPE put_BroadcastTime(DATE v) override { return Enter(*state_, "put_BroadcastTime", TimeText(v)); }
    HRESULT STDMETHODCALLTYPE get_ElementTime(DATE*) override { return Enter(*state_, "get_ElementTime", ""); }
    HRESULT STDMETHODCALLTYPE put_ElementTime(DATE v) override {
        // A DATE span is measured in days, so multiplying by 86400 and rounding gives whole
        // seconds. For example, -10/86400 logs as "-10s".
        return Enter(*state_, "put_ElementTime", Number(std::llround(v * 86400.0)) + "s");
    }
    HRESULT STDMETHODCALLTYPE get_EnableClassCreation(VARIANT_BOOL* v) override { return GetFlag("get_EnableClassCreation", v); }
    HRESULT STDMETHODCALLTYPE put_EnableClassCreation(VARIANT_BOOL v) override {
        return Enter(*state_, "put_EnableClassCreation", Flag(v));
    }
    HRESULT STDMETHODCALLTYPE get_EnableSkipForSession(VARIANT_BOOL* v) override {
        return GetFlag("get_EnableSkipForSession", v);
    }
    HRESULT STDMETHODCALLTYPE put_EnableSkipForSession(VARIANT_BOOL v) override {
        return Enter(*state_, "put_EnableSkipForSession", Flag(v));
    }
    HRESULT STDMETHODCALLTYPE get_EnableGoBack(VARIANT_BOOL* v) override { return GetFlag("get_EnableGoBack", v); }
    HRESULT STDMETHODCALLTYPE put_EnableGoBack(VARIANT_BOOL v) override { return Enter(*state_, "put_EnableGoBack", Flag(v)); }
    HRESULT STDMETHODCALLTYPE get_EnablePlayback(VARIANT_BOOL* v) override { return GetFlag("get_EnablePlayback", v); }
    HRESULT STDMETHODCALLTYPE put_EnablePlayback(VARIANT_BOOL v) override {
        return Enter(*state_, "put_EnablePlayback", Flag(v));
    }
    HRESULT STDMETHODCALLTYPE get_EnableChange(VARIANT_BOOL* v) override { return GetFlag("get_EnableChange", v); }
    HRESULT STDMETHODCALLTYPE put_EnableChange(VARIANT_BOOL v) override { return Enter(*state_, "put_EnableChange", Flag(v)); }
    HRESULT STDMETHODCALLTYPE get_IsDR(VARIANT_BOOL* v) override {
        const HRESULT hr = Enter(*state_, "get_IsDR", "");
        if (FAILED(hr)) return hr;
        if (!v) return E_POINTER;
        *v = state_->isDR ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_IsDR(VARIANT_BOOL v) override {
        const HRESULT hr = Enter(*state_, "put_IsDR", Flag(v));
        // Any nonzero VARIANT_BOOL counts as true. The same flag can also be set by a dialog's
        // scripted end.
        if (SUCCEEDED(hr)) state_->isDR = v != VARIANT_FALSE;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_AudioTrackMapID(LONG* v) override {
        const HRESULT hr = Enter(*state_, "get_AudioTrackMapID", "");
        if (FAILED(hr)) return hr;
        if (!v) return E_POINTER;
        *v = state_->trackMap;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_AudioTrackMapID(LONG v) override {
        const HRESULT hr = Enter(*state_, "put_AudioTrackMapID", Number(v));
        if (SUCCEEDED(hr)) state_->trackMap = v;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_PromptForDR(VARIANT_BOOL* v) override { return GetFlag("get_PromptForDR", v); }
    HRESULT STDMETHODCALLTYPE put_PromptForDR(VARIANT_BOOL v) override { return Enter(*state_, "put_PromptForDR", Flag(v)); }

private:
    // Kept private so that only Release can destroy the object.
    ~ScriptedPickList() = default;

    // Returns one value per caption. Stored values beyond the caption count are dropped and
    // missing ones are empty, so callers can index by caption position without bounds checks on
    // the stored row.
    std::vector<std::u16string> ValuesOf(LONG elementId) const {
        std::vector<std::u16string> values(state_->captions.size());
        if (const auto found = state_->fields.find(elementId); found != state_->fields.end())
            for (std::size_t i = 0; i < values.size() && i < found->second.size(); ++i) values[i] = found->second[i];
        return values;
    }
    // The search's patterns: texts each ended by a NUL, the list ended by an empty text or the
    // string's end.
    static std::vector<std::u16string> Patterns(BSTR fields) {
        std::vector<std::u16string> patterns;
        // SysStringLen is used rather than scanning for a NUL, because the NULs inside the BSTR
        // are separators. For example, "%\0ab_a\0%\0" gives three patterns, and the trailing NUL
        // ends the list at the string's end.
        const std::u16string_view all(fields ? fields : u"", fields ? SysStringLen(fields) : 0);
        std::size_t start = 0;
        while (start < all.size()) {
            std::size_t end = all.find(u'\0', start);
            if (end == std::u16string_view::npos) end = all.size();
            // An empty text ends the list early, so nothing after a double NUL is read.
            if (end == start) break;
            patterns.emplace_back(all.substr(start, end - start));
            start = end + 1;
        }
        return patterns;
    }
    // Only ASCII a–z are folded to upper case. Other characters must match exactly.
    static char16_t Folded(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }
    // A LIKE match: "%" any run of characters, "_" any one, letters without regard to case.
    static bool Like(std::u16string_view text, std::u16string_view pattern) {
        // star remembers the last % seen and resume the text position it currently stands for. On
        // a mismatch after a %, that % swallows one more character and matching restarts just
        // after it.
        std::size_t t = 0, p = 0, star = std::u16string_view::npos, resume = 0;
        while (t < text.size()) {
            if (p < pattern.size() && (pattern[p] == u'_' || Folded(pattern[p]) == Folded(text[t]))) {
                ++t;
                ++p;
            } else if (p < pattern.size() && pattern[p] == u'%') {
                star = p++;
                resume = t;
            } else if (star != std::u16string_view::npos) {
                p = star + 1;
                t = ++resume;
            } else {
                return false;
            }
        }
        while (p < pattern.size() && pattern[p] == u'%') ++p;
        return p == pattern.size();
    }
    static std::u16string Decimal(long long value) { return platform::Utf8ToUtf16(Number(value)); }
    static BSTR* Array(const std::vector<std::u16string>& texts) {
        // At least one slot is allocated, so an empty list still yields a non-null block. A failed
        // allocation returns null.
        auto* block = static_cast<BSTR*>(CoTaskMemAlloc(std::max<std::size_t>(texts.size(), 1) * sizeof(BSTR)));
        if (!block) return nullptr;
        block[0] = nullptr;  // an empty array's one slot holds no text
        for (std::size_t i = 0; i < texts.size(); ++i) block[i] = Copy(texts[i]);
        return block;
    }

    // The scripted end's fields go to `edited` (an edit of one element's fields) or else to the
    // element the dialog ended on.
    HRESULT Dialog(const char* member, const std::string& arguments, LONG* action, LONG* newElementId,
                   VARIANT_BOOL* withFingerprint = nullptr, LONG* newFormatId = nullptr,
                   std::optional<LONG> edited = std::nullopt) {
        // A planned failure returns before any dialog opens, leaving the out-parameters untouched.
        const HRESULT hr = Enter(*state_, member, arguments);
        if (FAILED(hr)) return hr;
        if (!action || !newElementId) return E_POINTER;
        // RunDialog blocks until the dialog is ended. The tests show that with no scripted end it
        // reports a skip with element 0.
        const DialogEnd end = RunDialog(*state_, member);
        *action = end.action;
        *newElementId = end.elementId;
        if (withFingerprint) *withFingerprint = end.withFingerprint ? VARIANT_TRUE : VARIANT_FALSE;
        if (newFormatId) *newFormatId = end.formatId;
        // Each optional part of the scripted end overwrites shared state only when the script set
        // it. Unset parts leave the earlier values, such as isDR from a put.
        if (end.isDR) state_->isDR = *end.isDR;
        if (end.fields) state_->fields[edited.value_or(end.elementId)] = *end.fields;
        if (end.trackMap) state_->trackMap = *end.trackMap;
        return S_OK;
    }
    HRESULT GetText(const char* member, const std::u16string& kept, BSTR* out) {
        const HRESULT hr = Enter(*state_, member, "");
        if (FAILED(hr)) return hr;
        if (!out) return E_POINTER;
        *out = Copy(kept);
        return S_OK;
    }
    HRESULT PutText(const char* member, const std::string& logged, std::u16string& kept, BSTR value) {
        const HRESULT hr = Enter(*state_, member, logged);
        if (SUCCEEDED(hr)) kept = value ? value : u"";
        return hr;
    }
    HRESULT GetFlag(const char* member, VARIANT_BOOL* out) {
        const HRESULT hr = Enter(*state_, member, "");
        // Answers VARIANT_TRUE whatever was put, because the flag puts are only logged, not kept.
        if (SUCCEEDED(hr) && out) *out = VARIANT_TRUE;
        return hr;
    }

    // Shared with the test's peer, so scripting and inspection from the test see the same state,
    // and the object keeps that state alive as long as it exists.
    std::shared_ptr<PeerState> state_;
    // Starts at 1 for the creator's reference, which CreateObject gives up after its lookup.
    std::atomic<ULONG> references_{1};
};

}  // namespace

HRESULT CreateObject(const std::shared_ptr<PeerState>& state, REFIID riid, void** ppv) {
    auto* object = new ScriptedPickList(state);  // COM reference counting owns it from here
    // On success the caller's reference from QueryInterface keeps the object. On failure the
    // Release below drops the count to zero and deletes it, so nothing leaks.
    const HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
}

}  // namespace picklistpeer
