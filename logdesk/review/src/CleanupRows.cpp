// The cleanup-titles panel's search patterns, reply rows and their listing.
#include "logdesk/review/CleanupRows.h"

#include <climits>

namespace logdesk {
namespace {

// to_string gives ASCII digits only, so widening each char is exact.
std::u16string Decimal(int value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

}  // namespace

std::u16string CleanupSearchPattern(std::u16string_view text) {
    // An empty edit matches anything; otherwise '*' and '?' become the LIKE wildcards '%' and '_',
    // so "Be*l?" gives "Be%l_".
    if (text.empty()) return u"%";
    std::u16string pattern(text);
    for (char16_t& c : pattern) {
        if (c == u'*')
            c = u'%';
        else if (c == u'?')
            c = u'_';
    }
    return pattern;
}

// Every pattern, the last included, ends in a NUL: {"a", ""} gives "a\0%\0".
std::u16string CleanupSearchFields(const std::vector<std::u16string>& edits) {
    std::u16string fields;
    for (const std::u16string& edit : edits) {
        fields += CleanupSearchPattern(edit);
        fields += u'\0';
    }
    return fields;
}

// Skips leading spaces and tabs, takes one sign, then digits up to the first non-digit: "  -12x"
// gives -12. No digits, or a value outside int, gives 0.
int CleanupTitleId(std::u16string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
    long long value = 0;
    const std::size_t digits = at;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
        value = value * 10 + (text[at] - u'0');
        // Stopping just past INT_MAX + 1 keeps the long long from overflowing on long digit runs
        // while still letting "-2147483648" through.
        if (value > static_cast<long long>(INT_MAX) + 1) return 0;
    }
    if (at == digits) return 0;
    if (negative) value = -value;
    return value < INT_MIN || value > INT_MAX ? 0 : static_cast<int>(value);
}

// The reply is a run of NUL-ended values, `width` to a row, the first being the id. With width 3,
// "7\0a\0b\08\0c" counts 5 values, so one row (7; a, b) is made and the rest is dropped.
std::vector<CleanupRow> SplitCleanupRows(std::u16string_view reply, std::size_t width) {
    std::vector<CleanupRow> rows;
    if (width == 0) return rows;
    // A final value without its NUL still counts; the partial row it may end is dropped below.
    std::size_t valueCount = 0;
    for (char16_t c : reply) valueCount += c == u'\0';
    if (!reply.empty() && reply.back() != u'\0') ++valueCount;
    rows.reserve(valueCount / width);
    std::size_t start = 0;
    for (std::size_t r = 0; r < valueCount / width; ++r) {
        CleanupRow row;
        // The first value goes to the id, not the values.
        row.values.reserve(width - 1);
        for (std::size_t v = 0; v < width; ++v) {
            std::size_t end = reply.find(u'\0', start);
            // A final value without its NUL runs to the reply's end.
            if (end == std::u16string_view::npos) end = reply.size();
            const std::u16string_view value = reply.substr(start, end - start);
            start = end + 1;
            if (v == 0) {
                row.idText.assign(value);
                row.titleId = CleanupTitleId(value);
            } else {
                row.values.emplace_back(value);
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Row k gets item data k, its entry's index, and asks for its image by callback; countOf, when
// set, is called once per row in order.
void ListCleanupRows(CListCtrl& list, const std::vector<CleanupRow>& rows, const std::function<int(int)>& countOf) {
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const CleanupRow& row = rows[k];
        const int item = list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, static_cast<int>(k), u"", 0, 0, I_IMAGECALLBACK,
                                         static_cast<LPARAM>(k));
        list.SetItemText(item, CleanupColumn::kTitleId, row.idText.c_str());
        if (countOf) list.SetItemText(item, CleanupColumn::kItemCount, Decimal(countOf(row.titleId)).c_str());
        for (std::size_t v = 0; v < row.values.size(); ++v)
            list.SetItemText(item, static_cast<int>(CleanupColumn::kFirstField + v), row.values[v].c_str());
    }
}

bool CleanupValuesComplete(const std::vector<std::u16string_view>& values, bool spots) {
    // Spot titles need every value non-blank, other titles only the first half: 5 values check 2.
    // A value of only spaces and tabs, or none, is blank.
    const std::size_t checked = spots ? values.size() : values.size() / 2;
    for (std::size_t i = 0; i < checked; ++i)
        if (values[i].find_first_not_of(u" \t") == std::u16string_view::npos) return false;
    return true;
}

}  // namespace logdesk
