// The members that call the music service directly: field names and values, several songs at
// once, search, renaming, deleting and review marks.
#include <array>
#include <map>
#include <string>

#include "MusicInterface.h"
#include "SongReading.h"
#include "picklists/common/ErrorReport.h"
#include "picklists/common/FieldList.h"
#include "picklists/common/ResultReaders.h"

namespace songchooser {
namespace {

using picklists::FailureKind;

// Song ids go to the service in comma-separated batches of at most this many; for example 950
// distinct ids are sent as calls of 400, 400 and 150.
constexpr size_t kIdsPerCall = 400;
// Songs always have these four fields, in the order artist, title, hlArtist, hlTitle.
constexpr LONG kFieldCount = 4;

// Compares length and code units, embedded NULs included. A null BSTR and a null _bstr_t both
// count as empty.
bool SameText(const _bstr_t& a, BSTR b) {
    const char16_t* left = static_cast<const char16_t*>(a);
    const std::u16string_view x = left ? std::u16string_view(left, a.length()) : std::u16string_view();
    const std::u16string_view y = b ? std::u16string_view(b, SysStringLen(b)) : std::u16string_view();
    return x == y;
}

// A task-allocator array of n BSTRs, all null; E_OUTOFMEMORY when it cannot be had.
BSTR* NewBstrArray(size_t n) {
    auto* array = static_cast<BSTR*>(CoTaskMemAlloc(n * sizeof(BSTR)));
    if (!array) _com_issue_error(E_OUTOFMEMORY);
    // Every slot starts null so FreeBstrArray can free a partly filled array, since SysFreeString
    // does nothing with null.
    for (size_t i = 0; i < n; ++i) array[i] = nullptr;
    return array;
}

void FreeBstrArray(BSTR* array, size_t n) {
    if (!array) return;
    for (size_t i = 0; i < n; ++i) SysFreeString(array[i]);
    CoTaskMemFree(array);
}

// Both arrays or neither: a failed allocation frees what was had.
void NewBstrArrays(size_t namesCount, size_t valuesCount, BSTR*& names, BSTR*& values) {
    // If the second allocation throws, the first array is freed and names is reset to null before
    // rethrowing, so the caller never holds half a pair.
    names = NewBstrArray(namesCount);
    try {
        values = NewBstrArray(valuesCount);
    } catch (...) {
        FreeBstrArray(names, namesCount);
        names = nullptr;
        throw;
    }
}

// An empty or null text becomes a single space rather than an empty BSTR.
BSTR BlankWhenEmpty(const _bstr_t& text) { return text.length() > 0 ? text.copy() : SysAllocString(u" "); }

struct SongFieldsRow {
    _bstr_t artist, title, hlArtist, hlTitle;
    LONG songId = 0;
};

// The two replies name the id column differently: "songID" in the multiple-songs reply and
// "songid" in the search reply.
constexpr std::array<const char16_t*, 5> kMultipleColumns = {u"songID", u"artist", u"title", u"hlArtist", u"hlTitle"};
constexpr std::array<const char16_t*, 5> kSearchColumns = {u"songid", u"artist", u"title", u"hlArtist", u"hlTitle"};

}  // namespace

void CMusicInterface::ReadSongFields(LONG songId, LONG hlName, _bstr_t (&fields)[4]) {
    // Only the first row is read, by column name. An empty reply is E_POINTER, and a column the
    // row lacks gives a null _bstr_t rather than an empty one.
    const auto rows = SongRows(m_proxy.get_artist_and_title_for_song2(songId, hlName));
    if (rows.empty()) _com_issue_error(E_POINTER);
    static constexpr std::array<const char16_t*, 4> names = {u"artist", u"title", u"hlArtist", u"hlTitle"};
    std::array<_bstr_t, 4> values;
    std::array<bool, 4> found;
    ReadByName(rows.front(), names, values, found);
    for (size_t i = 0; i < 4; ++i) fields[i] = found[i] ? values[i] : _bstr_t();
}

HRESULT CMusicInterface::GetElementFieldCount(LONG, LONG* count) {
    if (!count) return E_POINTER;
    *count = kFieldCount;
    return S_OK;
}

HRESULT CMusicInterface::GetElementFieldName(LONG, LONG index, BSTR* name) {
    return GuardAccessor(u"GetElementFieldName", [&] {
        // The range is checked before the output pointer, so a bad index reports E_INVALIDARG even
        // when name is null.
        if (index < 0 || index >= kFieldCount)
            return Report(u"The field number is out of range: songs have the fields 0 to 3.", E_INVALIDARG);
        if (!name) return E_POINTER;
        const _bstr_t* captions[] = {&m_artistCaption, &m_titleCaption, &m_hlArtistCaption, &m_hlTitleCaption};
        *name = captions[index]->copy();
        return S_OK;
    });
}

HRESULT CMusicInterface::GetElementFieldValue(LONG elementId, LONG index, BSTR* value) {
    if (!value) return E_POINTER;
    *value = nullptr;  // the "no column" answer below must not hand back an unwritten pointer
    if (index < 0 || index >= kFieldCount)
        return Report(u"The field number is out of range: songs have the fields 0 to 3.", E_INVALIDARG);
    try {
        XmlNodePtr result;
        // A failed service call goes to OwnFailure, and a failure while reading its reply goes to
        // Guard with the Lookup kind.
        try {
            // The index's parity picks the call and its half picks hlName: 0 is artist, 1 is
            // title, 2 is artist with hlName 1 and 3 is title with hlName 1.
            const LONG hlName = index >= 2 ? 1 : 0;
            result = index % 2 == 0 ? m_proxy.get_artist_for_song2(elementId, hlName)
                                    : m_proxy.get_title_for_song2(elementId, hlName);
        } catch (...) {
            return OwnFailure(u"GetElementFieldValue");
        }
        return Guard(u"GetElementFieldValue", FailureKind::Lookup, [&] {
            const auto rows = SongRows(result);
            if (rows.empty()) _com_issue_error(E_POINTER);
            IXMLDOMNode* column = nullptr;
            // Reads the first column of the first row by position, unlike ReadSongFields, which
            // reads by name.
            const HRESULT hr = rows.front()->get_firstChild(&column);
            if (FAILED(hr)) _com_issue_error(hr);
            if (!column) return S_OK;
            // The false attaches without AddRef, so the holder releases the reference that
            // get_firstChild returned.
            const XmlNodePtr held(column, false);
            BSTR text = nullptr;
            const HRESULT read = held->get_text(&text);
            if (FAILED(read)) _com_issue_error(read);
            *value = text;
            return S_OK;
        });
    } catch (...) {
        return OwnFailure(u"GetElementFieldValue");
    }
}

HRESULT CMusicInterface::Delete(LONG elementId) {
    return Guard(u"Delete", FailureKind::Access, [&] {
        m_proxy.delete_song(elementId);
        return S_OK;
    });
}

HRESULT CMusicInterface::DeleteAndRecord(LONG elementId, LONG) {
    // The service keeps no record of replacements for songs; the song is deleted alone.
    return Delete(elementId);
}

HRESULT CMusicInterface::SetReviewed(LONG elementId, LONG reviewed) {
    return Guard(u"SetReviewed", FailureKind::Access, [&] {
        // Narrowed to a byte, so only the low eight bits reach the service; for example 256 is
        // sent as 0.
        m_proxy.set_reviewed(elementId, static_cast<BYTE>(reviewed));
        return S_OK;
    });
}

HRESULT CMusicInterface::GetUnreviewed(LONG* count, LONG** ids) {
    // The outputs are set to 0 and null before the call, so a reply without rows, an empty one or
    // a failure all leave them defined.
    if (!count || !ids) return E_POINTER;
    *count = 0;
    *ids = nullptr;
    return Guard(u"GetUnreviewed", FailureKind::Access, [&] {
        const XmlNodePtr result = m_proxy.get_unreviewed(0);
        if (!HasRows(result)) return S_OK;
        std::vector<LONG> numbers;
        for (const XmlNodePtr& row : SongRows(result)) numbers.push_back(picklists::ColumnAsLong(row, 0));
        if (numbers.empty()) return S_OK;
        // The caller frees the block with CoTaskMemFree. Nothing is allocated for an empty list.
        auto* block = static_cast<LONG*>(CoTaskMemAlloc(numbers.size() * sizeof(LONG)));
        if (!block) _com_issue_error(E_OUTOFMEMORY);
        std::copy(numbers.begin(), numbers.end(), block);
        *count = static_cast<LONG>(numbers.size());
        *ids = block;
        return S_OK;
    });
}

HRESULT CMusicInterface::GetAllFieldsOfOneElement(LONG elementId, LONG* count, BSTR** names, BSTR** values) {
    if (!count || !names || !values) return E_POINTER;
    *count = 0;
    *names = nullptr;
    *values = nullptr;
    return Guard(u"GetAllFieldsOfOneElement", FailureKind::Lookup, [&] {
        _bstr_t fields[4];
        // The reply is read before any allocation, so a failed lookup leaves nothing to free.
        ReadSongFields(elementId, 1, fields);
        BSTR* nameArray = nullptr;
        BSTR* valueArray = nullptr;
        NewBstrArrays(kFieldCount, kFieldCount, nameArray, valueArray);
        const _bstr_t* captions[] = {&m_artistCaption, &m_titleCaption, &m_hlArtistCaption, &m_hlTitleCaption};
        for (int i = 0; i < kFieldCount; ++i) {
            nameArray[i] = captions[i]->copy();
            // A field missing from the reply copies out as a null value.
            valueArray[i] = fields[i].copy();
        }
        *names = nameArray;
        *values = valueArray;
        *count = kFieldCount;
        return S_OK;
    });
}

HRESULT CMusicInterface::GetFieldsOfMultipleElements(LONG count, LONG* ids, LONG* fieldCount, BSTR** names,
                                                     BSTR** values) {
    // Checked before Guard so these return directly. A count of 0 is accepted even with null ids.
    if (count < 0 || (count > 0 && !ids))
        return Report(u"The element count must not be negative and the ids must be given.", E_INVALIDARG);
    if (!fieldCount || !names || !values) return E_POINTER;
    return Guard(u"GetFieldsOfMultipleElements", FailureKind::Lookup, [&] {
        std::map<LONG, SongFieldsRow> songs;
        // The map drops duplicate ids and sorts them, so each distinct id is asked for once; for
        // example ids 7, 3, 7 become the single batch "3, 7".
        for (LONG i = 0; i < count; ++i) songs[ids[i]].songId = ids[i];

        auto ask = [&](const std::string& batch) {
            const XmlNodePtr result = m_proxy.GetArtistTitleMulitpleSongs2(_bstr_t(batch.c_str()), 1);
            if (!HasRows(result)) return;
            std::array<_bstr_t, 5> columns;
            std::array<bool, 5> found;
            for (const XmlNodePtr& row : SongRows(result)) {
                ReadByName(row, kMultipleColumns, columns, found);
                // A row without an id column is filed under 0. Entries for ids that were not
                // requested are created but never copied out.
                const LONG id = found[0] ? picklists::ToLong(columns[0]) : 0;
                SongFieldsRow& entry = songs[id];
                entry.songId = id;
                // Only the columns a row has overwrite the entry, so a missing column keeps
                // whatever the entry already held.
                if (found[1]) entry.artist = columns[1];
                if (found[2]) entry.title = columns[2];
                if (found[3]) entry.hlArtist = columns[3];
                if (found[4]) entry.hlTitle = columns[4];
            }
        };
        // Builds "id, id, ..." in ascending order, sends each batch when it reaches kIdsPerCall
        // and sends the remainder after the loop; no ids means no call.
        std::string batch;
        size_t inBatch = 0;
        for (const auto& [id, row] : songs) {
            if (inBatch) batch += ", ";
            batch += std::to_string(id);
            if (++inBatch == kIdsPerCall) {
                ask(batch);
                batch.clear();
                inBatch = 0;
            }
        }
        if (!batch.empty()) ask(batch);

        BSTR* nameArray = nullptr;
        BSTR* valueArray = nullptr;
        try {
            // One block of four values per requested id, in the caller's order. The outputs are
            // set only when allocation fails here.
            NewBstrArrays(kFieldCount, static_cast<size_t>(count) * kFieldCount, nameArray, valueArray);
        } catch (...) {
            *fieldCount = 0;
            *names = nullptr;
            *values = nullptr;
            throw;
        }
        const _bstr_t* captions[] = {&m_artistCaption, &m_titleCaption, &m_hlArtistCaption, &m_hlTitleCaption};
        for (int i = 0; i < kFieldCount; ++i) nameArray[i] = captions[i]->copy();
        for (LONG i = 0; i < count; ++i) {
            // Looked up by each requested id, so a repeated id gets its own copy of the same
            // fields; for example ids 7, 3, 7 fill slots 0–3, 4–7 and 8–11.
            const SongFieldsRow& row = songs[ids[i]];
            BSTR* out = valueArray + static_cast<size_t>(i) * kFieldCount;
            out[0] = row.artist.copy();
            out[1] = row.title.copy();
            // The hl fields are never empty here (an empty or missing one becomes a space), while
            // a missing artist or title copies out as null.
            out[2] = BlankWhenEmpty(row.hlArtist);
            out[3] = BlankWhenEmpty(row.hlTitle);
        }
        *fieldCount = kFieldCount;
        *names = nameArray;
        *values = valueArray;
        return S_OK;
    });
}

HRESULT CMusicInterface::SearchByIDAndData(BSTR fields, BSTR* rows) {
    if (!rows) return E_POINTER;
    *rows = nullptr;
    std::vector<_bstr_t> parts;
    try {
        // NUL-terminated fields ended by an empty one, read within the string's length.
        const UINT length = SysStringLen(fields);
        // Reads consecutive NUL-terminated parts and stops at an empty part or at the string's
        // length; for example "12\0abc\0x\0\0" gives "12", "abc" and "x". A null fields has length
        // 0 and gives no parts.
        UINT start = 0;
        while (fields && start < length) {
            UINT end = start;
            while (end < length && fields[end] != u'\0') ++end;
            if (end == start) break;
            // The false makes _bstr_t take the freshly allocated BSTR without copying it.
            parts.emplace_back(SysAllocStringLen(fields + start, end - start), false);
            start = end + 1;
        }
    } catch (...) {
        return OwnFailure(u"SearchByIDAndData");
    }
    // Exactly three parts are required; they become the search call's three arguments, in order.
    if (parts.size() != 3)
        return Report(u"The parameter inFieldCount must have the value of 3 for this picklist.", E_FAIL);
    return Guard(u"SearchByIDAndData", FailureKind::Lookup, [&] {
        picklists::FieldList list;
        {
            const XmlNodePtr result = m_proxy.SearchByIDAndData2(parts[0], parts[1], parts[2], 1);
            if (HasRows(result)) {
                std::array<_bstr_t, 5> columns;
                std::array<bool, 5> found;
                for (const XmlNodePtr& row : SongRows(result)) {
                    // Reset for each row so that whatever ReadByName leaves unset for a missing
                    // column is null rather than the previous row's value.
                    columns = {};
                    ReadByName(row, kSearchColumns, columns, found);
                    // Five entries per row in kSearchColumns order, so the list is flat, with rows
                    // following one another.
                    for (const _bstr_t& column : columns) list.Add(column);
                }
            }
        }  // the reply is let go before its list is made
        // The null check treats a failure to build the list's string as out of memory.
        BSTR answer = list.Take();
        if (!answer) _com_issue_error(E_OUTOFMEMORY);
        *rows = answer;
        return S_OK;
    });
}

HRESULT CMusicInterface::ChangeElementField(LONG elementId, BSTR fieldName, BSTR value) {
    // Matched against the current captions, which configuration may have replaced. Only the artist
    // and title captions are accepted; the hl ones are rejected.
    const bool artist = SameText(m_artistCaption, fieldName);
    if (!artist && !SameText(m_titleCaption, fieldName))
        return Report(u"Argument fieldName value not recogniced", E_INVALIDARG);
    try {
        const _bstr_t text(value, true);
        // The text goes in the slot of the matched field and the other slot gets an empty string;
        // for example a title change sends ("", text).
        m_proxy.ChangeElementField(elementId, artist ? text : _bstr_t(u""), artist ? _bstr_t(u"") : text);
        return S_OK;
    } catch (...) {
        return OwnFailure(u"ChangeElementField");
    }
}

}  // namespace songchooser
