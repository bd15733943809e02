// The data members: fields, search, writers and the unreviewed list, each one or a few calls of
// the spot service.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "VexaInterfaceRecords.h"
#include "picklists/common/FieldList.h"
#include "picklists/common/ResultReaders.h"
#include "winformat.h"

namespace spotchooser {
namespace {

// The three fields of every element, always in this order: account (index 0), parent (1) and class
// (2). The field members report and fill exactly this many.
constexpr LONG kFieldCount = 3;
// This is the most ids sent in one GetAccountParentClassMultipleSpots call. For example, 900
// distinct ids go out as three calls of 400, 400 and 100.
constexpr size_t kIdsPerCall = 400;

// A task-allocator block of copies of the texts. An empty text is a null BSTR unless
// `emptyAsText`, which gives an allocated empty BSTR for it.
BSTR* BstrBlock(const std::vector<_bstr_t>& texts, bool emptyAsText = false) {
    // At least one slot is allocated, so an empty list still yields a non-null block. Whoever
    // receives the block owns it, and FreeBstrBlock releases it the same way: each entry, then the
    // block.
    auto* block = static_cast<BSTR*>(CoTaskMemAlloc(std::max<size_t>(texts.size(), 1) * sizeof(BSTR)));
    if (!block) return nullptr;
    for (size_t i = 0; i < texts.size(); ++i) {
        // A text is allocated when it is non-empty, or when empty texts are wanted as texts.
        // Otherwise its slot stays null.
        const bool allocate = emptyAsText || texts[i].length();
        block[i] = !allocate ? nullptr : texts[i].length() ? texts[i].copy() : SysAllocString(u"");
        // Only a wanted allocation that failed counts; a null slot left for a skipped empty text
        // is not an error. On failure the copies made so far and the block are freed, and the
        // caller gets null.
        if (allocate && !block[i]) {
            for (size_t j = 0; j < i; ++j) SysFreeString(block[j]);
            CoTaskMemFree(block);
            return nullptr;
        }
    }
    return block;
}

// Frees `count` entries and then the block, and does nothing for a null block. SysFreeString
// accepts null, so slots left null for empty texts need no special case.
void FreeBstrBlock(BSTR* block, size_t count) {
    if (!block) return;
    for (size_t i = 0; i < count; ++i) SysFreeString(block[i]);
    CoTaskMemFree(block);
}

}  // namespace

// Fetches all three texts of one element in a single timed service call and reads columns 0, 1 and
// 2 of the first row. It throws _com_error instead of returning an HRESULT, so callers run it
// inside Guard or their own try.
void CVexaInterface::LoadElement(LONG elementId, _bstr_t& account, _bstr_t& parent, _bstr_t& klass) {
    const XmlNodePtr result =
        Timed(u"get_account_and_parent_and_class_for_spot",
              [&] { return m_service->get_account_and_parent_and_class_for_spot(elementId); });
    const auto rows = picklists::RowsByPosition(result);
    // An id with no row in the reply throws E_POINTER, which the surrounding Guard reports as a
    // lookup failure.
    if (rows.empty()) _com_issue_error(E_POINTER);
    account = picklists::ColumnText(rows[0], 0);
    parent = picklists::ColumnText(rows[0], 1);
    klass = picklists::ColumnText(rows[0], 2);
}

// The element id is ignored because every element has the same three fields.
HRESULT CVexaInterface::GetElementFieldCount(LONG, LONG* count) {
    if (!count) return E_POINTER;
    *count = kFieldCount;
    return S_OK;
}

HRESULT CVexaInterface::GetElementFieldName(LONG, LONG fieldIndex, BSTR* name) {
    // The range is checked before the try, so a bad index returns E_INVALIDARG through Report
    // without touching `name`.
    if (fieldIndex < 0 || fieldIndex > 2)
        return Report(u"Field number out of range, must be between 0, 1 or 2", E_INVALIDARG);
    try {
        if (!name) return E_POINTER;
        // An empty caption is returned as a null BSTR rather than an empty string.
        const _bstr_t& caption = fieldIndex == 0 ? m_accountCaption : fieldIndex == 1 ? m_parentCaption : m_classCaption;
        *name = caption.length() ? caption.copy() : nullptr;
        return S_OK;
    } catch (...) {
        return OwnFailure(u"GetElementFieldName");
    }
}

HRESULT CVexaInterface::GetElementFieldValue(LONG elementId, LONG fieldIndex, BSTR* value) {
    if (fieldIndex < 0 || fieldIndex > 2)
        return Report(u"Field number out of range, must be between 0, 1, or 2", E_INVALIDARG);
    // Each index asks the service for just that one field, a separate untimed call. Guard turns
    // any thrown error into a reported lookup failure.
    return Guard(u"GetElementFieldValue", FailureKind::Lookup, [&] {
        if (!value) return E_POINTER;
        const XmlNodePtr result = fieldIndex == 0   ? m_service->get_account_for_spot(elementId)
                                  : fieldIndex == 1 ? m_service->get_parent_for_spot(elementId)
                                                    : m_service->get_class_for_spot(elementId);
        *value = picklists::DataSetText(result).copy();
        return S_OK;
    });
}

HRESULT CVexaInterface::GetAllFieldsOfOneElement(LONG elementId, LONG* fieldCount, BSTR** names, BSTR** values) {
    // The outputs are cleared before Guard runs. Any failure after this point, including a throw
    // from LoadElement, therefore leaves the caller with zero and nulls.
    if (fieldCount) *fieldCount = 0;
    if (names) *names = nullptr;
    if (values) *values = nullptr;
    return Guard(u"GetAllFieldsOfOneElement", FailureKind::Lookup, [&] {
        if (!fieldCount || !names || !values) return E_POINTER;
        _bstr_t account, parent, klass;
        LoadElement(elementId, account, parent, klass);
        // Names and values are two separate blocks of three. Empty texts become null BSTRs here
        // because emptyAsText is not set.
        BSTR* nameBlock = BstrBlock({m_accountCaption, m_parentCaption, m_classCaption});
        BSTR* valueBlock = BstrBlock({account, parent, klass});
        // If either allocation failed, both blocks are freed (FreeBstrBlock skips the null one)
        // and no output is written, so the caller never receives half a result.
        if (!nameBlock || !valueBlock) {
            FreeBstrBlock(nameBlock, 3);
            FreeBstrBlock(valueBlock, 3);
            return E_OUTOFMEMORY;
        }
        *fieldCount = kFieldCount;
        *names = nameBlock;
        *values = valueBlock;
        return S_OK;
    });
}

// Values come back in request order, three per requested id, so a duplicated id is repeated in the
// output. A null list or a non-positive count gives zero value texts.
HRESULT CVexaInterface::GetFieldsOfMultipleElements(LONG elementCount, LONG* elementIds, LONG* fieldCount,
                                                    BSTR** names, BSTR** values) {
    return Guard(u"GetFieldsOfMultipleElements", FailureKind::Lookup, [&] {
        if (!fieldCount || !names || !values) return E_POINTER;
        std::vector<LONG> requested;
        if (elementCount > 0 && elementIds) requested.assign(elementIds, elementIds + elementCount);
        // The set orders and deduplicates the ids: a request of 7, 3, 7 sends "3, 7" to the
        // service.
        const std::set<LONG> distinct(requested.begin(), requested.end());
        struct Fields {
            _bstr_t account, parent, klass;
        };
        std::map<LONG, Fields> found;
        std::vector<LONG> group;
        // Sends the current group as a comma-separated list and stores the texts of columns 1 to 3
        // under the id in column 0. Rows for ids that were not requested are dropped, and the
        // group is cleared for the next batch.
        auto ask = [&] {
            std::string list;
            for (const LONG id : group) list += (list.empty() ? "" : ", ") + std::to_string(id);
            for (const XmlNodePtr& row :
                 picklists::RowsByPosition(m_service->GetAccountParentClassMultipleSpots(_bstr_t(list.c_str())))) {
                const LONG id = picklists::ColumnAsLong(row, 0);
                if (!distinct.count(id)) continue;
                found[id] = Fields{picklists::ColumnText(row, 1), picklists::ColumnText(row, 2),
                                   picklists::ColumnText(row, 3)};
            }
            group.clear();
        };
        for (const LONG id : distinct) {
            group.push_back(id);
            // A full group is sent at once; the remainder below kIdsPerCall is sent after the
            // loop.
            if (group.size() == kIdsPerCall) ask();
        }
        if (!group.empty()) ask();
        std::vector<_bstr_t> texts;
        texts.reserve(requested.size() * 3);
        // Walks the original request rather than the set, so output order and duplicates match the
        // caller's array.
        for (const LONG id : requested) {
            const auto it = found.find(id);
            texts.push_back(it == found.end() ? _bstr_t() : it->second.account);
            texts.push_back(it == found.end() ? _bstr_t() : it->second.parent);
            texts.push_back(it == found.end() ? _bstr_t() : it->second.klass);
        }
        BSTR* nameBlock = BstrBlock({m_accountCaption, m_parentCaption, m_classCaption});
        // Every value is a text, an id the replies did not name three empty ones.
        BSTR* valueBlock = BstrBlock(texts, true);
        if (!nameBlock || !valueBlock) {
            FreeBstrBlock(nameBlock, 3);
            // The value block is freed with its real length, texts.size(), not 3.
            FreeBstrBlock(valueBlock, texts.size());
            return E_OUTOFMEMORY;
        }
        *fieldCount = kFieldCount;
        *names = nameBlock;
        *values = valueBlock;
        return S_OK;
    });
}

// Expects exactly four texts packed into one BSTR. Each reply row contributes its columns 0, 1, 3
// and 5 to the returned list.
HRESULT CVexaInterface::SearchByIDAndData(BSTR fields, BSTR* rows) {
    if (rows) *rows = nullptr;
    // The list: texts each ended by a NUL, ended by an empty text, read within the BSTR's length.
    std::vector<_bstr_t> texts;
    const UINT length = SysStringLen(fields);
    for (UINT at = 0; at < length;) {
        UINT end = at;
        while (end < length && fields[end] != u'\0') ++end;
        // Two NULs in a row end the parsing. For example, "12\0a\0\0x" gives two texts and then
        // fails the count check.
        if (end == at) break;
        // The false argument makes the _bstr_t take ownership of the new BSTR instead of copying
        // it.
        texts.emplace_back(SysAllocStringLen(fields + at, end - at), false);
        at = end + 1;
    }
    // A null `fields` has length 0 and yields no texts, so it fails here too. The check runs
    // before Guard and reports E_FAIL.
    if (texts.size() != 4)
        return Report(
            platform::FormatWide(u"The parameter inFieldCount must have the value of %d for this picklist.", 4),
            E_FAIL);
    return Guard(u"SearchByIDAndData", FailureKind::Lookup, [&] {
        if (!rows) return E_POINTER;
        picklists::FieldList list;
        {
            const XmlNodePtr result = m_service->SearchByIDAndData(texts[0], texts[1], texts[2], texts[3]);
            for (const XmlNodePtr& row : picklists::RowsByPosition(result))
                for (const long column : {0L, 1L, 3L, 5L}) list.Add(picklists::ColumnText(row, column));
        }  // the reply is let go before its list is made
        *rows = list.Take();
        // A null result from Take is reported as E_OUTOFMEMORY.
        return *rows ? S_OK : E_OUTOFMEMORY;
    });
}

HRESULT CVexaInterface::Delete(LONG elementId) {
    return Guard(u"Delete", FailureKind::Access, [&] {
        // Failures here are reported with the access-failure text, not the lookup one.
        Timed(u"delete_account", [&] { m_service->delete_account(elementId); });
        return S_OK;
    });
}

HRESULT CVexaInterface::DeleteAndRecord(LONG elementId, LONG replacementId) {
    return Guard(u"DeleteAndRecord", FailureKind::Access, [&] {
        Timed(u"delete_account_and_record", [&] { m_service->delete_account_and_record(elementId, replacementId); });
        return S_OK;
    });
}

HRESULT CVexaInterface::SetReviewed(LONG elementId, LONG reviewed) {
    // The cast to a byte keeps only the low byte of `reviewed`, so 256 arrives as 0 and 257 as 1.
    return Guard(u"SetReviewed", FailureKind::Access, [&] {
        // The service takes the value as one byte.
        Timed(u"set_reviewed", [&] { m_service->set_reviewed(elementId, static_cast<BYTE>(reviewed)); });
        return S_OK;
    });
}

HRESULT CVexaInterface::GetUnreviewed(LONG* count, LONG** elementIds) {
    if (count) *count = 0;
    if (elementIds) *elementIds = nullptr;
    return Guard(u"GetUnreviewed", FailureKind::Access, [&] {
        if (!count || !elementIds) return E_POINTER;
        // The 0 is passed as the service's max_row_count.
        const XmlNodePtr result = Timed(u"get_unreviewed", [&] { return m_service->get_unreviewed(0); });
        // A reply without a rows element is a success with count 0 and a null array, as set before
        // Guard.
        if (!picklists::HasRowsElement(result)) return S_OK;
        std::vector<LONG> ids;
        for (const XmlNodePtr& row : picklists::RowsByPosition(result)) ids.push_back(picklists::ColumnAsLong(row, 0));
        // At least one LONG is allocated, so an empty row list still returns a non-null block with
        // count 0. The receiver owns the block and frees it with CoTaskMemFree.
        auto* block = static_cast<LONG*>(CoTaskMemAlloc(std::max<size_t>(ids.size(), 1) * sizeof(LONG)));
        if (!block) return E_OUTOFMEMORY;
        std::copy(ids.begin(), ids.end(), block);
        *count = static_cast<LONG>(ids.size());
        *elementIds = block;
        return S_OK;
    });
}

}  // namespace spotchooser
