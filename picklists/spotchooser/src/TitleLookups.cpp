/*
 * Runs the two look-ups a spot dialog makes while the reviewer types and turns their row-shaped
 * replies into plain lists. FindOneLike keeps the first column of each row. SearchTitles spreads
 * each row's account, parent and class over three selection columns. Both hold a WaitCursor for
 * their whole run and catch every exception. On failure they return false with empty values,
 * though SearchTitles keeps its headings.
 */
#include "TitleLookups.h"

#include <chrono>

#include "TitleText.h"
#include "nfutil/event_log_reporter.h"
#include "picklists/common/ResultReaders.h"
#include "wineventlog.h"

namespace spotchooser {
namespace {

// Indexed by field, so field must be 0, 1 or 2.
constexpr const char16_t* kFindOneOperations[3] = {u"FindOneAccountLike", u"FindOneParentLike", u"FindOneClassLike"};

std::u16string Text(const _bstr_t& b) { return b.length() ? std::u16string(static_cast<const WCHAR*>(b)) : std::u16string(); }

// A selection-list heading: the caption padded with blanks to 50 characters.
std::u16string PaddedHeading(const std::u16string& caption) {
    std::u16string text = caption;
    // Captions of 50 characters or more are kept whole; "Account" (7 characters) gains 43 blanks.
    if (text.size() < 50) text.resize(50, u' ');
    return text;
}

// The wait cursor for a scope.
class WaitCursor {
public:
    // Keeps the cursor that SetCursor replaced so the destructor restores it, even when a look-up
    // throws.
    WaitCursor() : m_previous(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(m_previous); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR m_previous;
};

}  // namespace

bool FindOneLike(WebServiceProxy& service, const char16_t* logSource, int field, const std::u16string& pattern,
                 std::vector<std::u16string>& firstColumn) {
    firstColumn.clear();
    const char16_t* operation = kFindOneOperations[field];
    WaitCursor wait;
    try {
        // When the call throws, this Begin record stands without its End.
        LogToEventLog(EVENTLOG_INFORMATION_TYPE, logSource, __LINE__, u"Begin %s", operation);
        const auto start = std::chrono::steady_clock::now();
        const _bstr_t text(pattern.c_str());
        const XmlNodePtr result = field == 0   ? service.FindOneAccountLike(text)
                                  : field == 1 ? service.FindOneParentLike(text)
                                               : service.FindOneClassLike(text);
        // Measured on the steady clock so the End record's milliseconds are not skewed by
        // wall-clock changes.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        LogToEventLog(EVENTLOG_INFORMATION_TYPE, logSource, __LINE__, u"%d End %s", static_cast<int>(ms.count()), operation);
        for (const XmlNodePtr& row : picklists::RowsByPosition(result)) firstColumn.push_back(Text(picklists::ColumnText(row, 0)));
        return true;
    } catch (...) {
        firstColumn.clear();
        return false;
    }
}

bool SearchTitles(WebServiceProxy& service, const std::u16string& identifier, const std::u16string texts[3],
                  const std::u16string captions[3], std::vector<picklists::SelectionColumn>& columns) {
    // Kinds and headings are set before the call, so a failed search still hands back three
    // headed, empty columns.
    columns.assign(3, picklists::SelectionColumn{});
    for (int i = 0; i < 3; ++i) {
        columns[static_cast<std::size_t>(i)].kind = i;
        columns[static_cast<std::size_t>(i)].heading = PaddedHeading(captions[i]);
    }
    WaitCursor wait;
    try {
        // Each text is escaped and then wrapped, so it matches anywhere in the field; "50%_off"
        // becomes "%50[%][_]off%".
        auto pattern = [](const std::u16string& text) { return _bstr_t((u"%" + EscapeLike(text) + u"%").c_str()); };
        const XmlNodePtr result =
            service.SearchByIDAndData(_bstr_t(identifier.c_str()), pattern(texts[0]), pattern(texts[1]), pattern(texts[2]));
        for (const XmlNodePtr& row : picklists::RowsByPosition(result)) {
            // Reply columns 1, 3 and 5 hold the account, parent and class.
            columns[0].values.push_back(Text(picklists::ColumnText(row, 1)));
            columns[1].values.push_back(Text(picklists::ColumnText(row, 3)));
            columns[2].values.push_back(Text(picklists::ColumnText(row, 5)));
        }
        return true;
    } catch (...) {
        for (auto& column : columns) column.values.clear();
        return false;
    }
}

}  // namespace spotchooser
