#include "MatchList.h"

#include <cstdint>

#include "picklists/common/ListViewRows.h"
#include "picklists/common/TextOrder.h"

namespace spotchooser {
namespace {

const std::u16string& Cell(const spotsearch::SpotSearchRow& row, int column) {
    switch (column) {
    case 0: return row.account;
    case 1: return row.parent;
    case 2: return row.className;
    default: return row.availability;
    }
}

// After a sort the rows and their texts lie scattered in memory: asking for the next ones a few
// rows ahead lets their loads overlap instead of each waiting in turn.
constexpr std::size_t kPrefetchAhead = 16;
constexpr std::size_t kCacheLine = 64;

void PrefetchRow(const spotsearch::SpotSearchRow& row) {
    const char* at = reinterpret_cast<const char*>(&row);
    for (std::size_t offset = 0; offset < sizeof row; offset += kCacheLine) __builtin_prefetch(at + offset);
}

// Each text by name: GCC drops the prefetches of a loop over Cell.
void PrefetchTexts(const spotsearch::SpotSearchRow& row) {
    __builtin_prefetch(row.account.data());
    __builtin_prefetch(row.parent.data());
    __builtin_prefetch(row.className.data());
    __builtin_prefetch(row.availability.data());
}

// Puts row from[j] at j for every j, in place, one cycle of the permutation at a time: no second
// copy of the rows to allocate and fill. The rows a cycle moves next are asked for ahead.
void MoveIntoOrder(std::vector<spotsearch::SpotSearchRow>& rows, std::vector<std::uint32_t> from) {
    for (std::size_t start = 0; start < from.size(); ++start) {
        if (from[start] == start) continue;
        spotsearch::SpotSearchRow held = std::move(rows[start]);
        std::size_t at = start, ahead = start;
        for (std::size_t k = 0; k < kPrefetchAhead && from[ahead] != start; ++k) {
            ahead = from[ahead];
            PrefetchRow(rows[ahead]);
        }
        while (from[at] != start) {
            const std::size_t next = from[at];
            if (from[ahead] != start) {
                ahead = from[ahead];
                PrefetchRow(rows[ahead]);
            }
            rows[at] = std::move(rows[next]);
            from[at] = static_cast<std::uint32_t>(at);  // placed
            at = next;
        }
        rows[at] = std::move(held);
        from[at] = static_cast<std::uint32_t>(at);
    }
}

}  // namespace

void MatchSortState::Click(int clicked) {
    if (clicked == column) {
        ascending = !ascending;
    } else {
        column = clicked;
        ascending = true;
    }
}

void AddMatchColumns(HWND list) {
    ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT,
                   LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    picklists::AddListColumn(list, 0, u"Account", 220);
    picklists::AddListColumn(list, 1, u"Parent", 220);
    picklists::AddListColumn(list, 2, u"Class", 220);
    picklists::AddListColumn(list, 3, u"Avail in Mkt", 100);
}

void FillMatches(HWND list, const std::vector<spotsearch::SpotSearchRow>& rows) {
    ::SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i + kPrefetchAhead < rows.size()) PrefetchTexts(rows[i + kPrefetchAhead]);
        picklists::AppendListRow(list, static_cast<LPARAM>(i),
                      {&rows[i].account, &rows[i].parent, &rows[i].className, &rows[i].availability});
    }
}

void SortAndFillMatches(HWND list, std::vector<spotsearch::SpotSearchRow>& rows, const MatchSortState& sort) {
    // The order comes from the column's texts alone; the rows then move once, each to its place.
    std::vector<const std::u16string*> texts(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) texts[i] = &Cell(rows[i], sort.column);
    MoveIntoOrder(rows, picklists::StableTextOrder(texts, sort.ascending));
    FillMatches(list, rows);
}

}  // namespace spotchooser
