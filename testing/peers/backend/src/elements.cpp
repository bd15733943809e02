/*
 * Maps segment types to the two element kinds and ties every write to a kind. A title row gets the
 * titled segment type of its kind, and deletes match both the id and that type. DeleteElement
 * removes the title and the kind's rows in the other stores inside one Atomically.
 * DeleteElementIfUnused nests the in-use check and that delete in one outer transaction, and new
 * ids come from an insert into titles read back in the same transaction.
 */
#include "elements.h"

#include <string>

namespace backend {
namespace {

constexpr int kSongTitle = 1;
constexpr int kSongPartlyTitled = 12;
constexpr int kSpotTitle = 17;
constexpr int kSpotPartlyTitled = 19;

// The two segment types of the items that carry an element of the kind.
std::pair<int, int> CarryingTypes(ElementKind kind) {
    // Any kind other than Song is treated as a spot account.
    return kind == ElementKind::Song ? std::pair{kSongTitle, kSongPartlyTitled} : std::pair{kSpotTitle, kSpotPartlyTitled};
}

}  // namespace

std::optional<ElementKind> KindCarriedBy(int segmentType) {
    switch (segmentType) {
        case kSongTitle:
        case kSongPartlyTitled: return ElementKind::Song;
        case kSpotTitle:
        case kSpotPartlyTitled: return ElementKind::SpotAccount;
        default: return std::nullopt;
    }
}

int TitleSegmentType(ElementKind kind) { return kind == ElementKind::Song ? kSongTitle : kSpotTitle; }

bool ElementInUse(Database& db, int id, ElementKind kind) {
    const auto [titled, partly] = CarryingTypes(kind);
    // Numbered parameters let the one bound id serve both subqueries. The result is true when an
    // item or an airplay carries the id with either of the kind's two types.
    const Table uses = db.Query("SELECT EXISTS(SELECT 1 FROM sonitrak_ids WHERE title_id = ?1 AND segment_type_id IN (?2, ?3)) "
                                "OR EXISTS(SELECT 1 FROM airplays WHERE title_id = ?1 AND segment_type_id IN (?2, ?3))",
                                {Int(id), Int(titled), Int(partly)});
    // EXISTS combined with OR gives 0 or 1, read here as text, so only 1 counts as in use.
    return !uses.rows.empty() && uses.rows[0][0] && *uses.rows[0][0] != "0";
}

void DeleteElement(Database& db, int id, ElementKind kind) {
    // What hangs off the element goes with it. Its id is never given again (the titles' ids only
    // grow), so a record of what replaced it stays true.
    db.Atomically([&] {
        // Matching the segment type as well means deleting a song cannot remove a spot account's
        // title row that has the same id.
        db.Execute("DELETE FROM titles WHERE title_id = ? AND segment_type_id = ?", {Int(id), Int(TitleSegmentType(kind))});
        if (kind == ElementKind::Song) {
            db.Execute("DELETE FROM music_songs WHERE song_id = ?", {Int(id)});
            db.Execute("DELETE FROM music_child_versions WHERE song_id = ?", {Int(id)});
        } else {
            db.Execute("DELETE FROM spot_accounts WHERE account_id = ?", {Int(id)});
            db.Execute("DELETE FROM spot_account_markets WHERE account_id = ?", {Int(id)});
        }
    });
}

bool DeleteElementIfUnused(Database& db, int id, ElementKind kind) {
    bool deleted = false;
    db.Atomically([&] {
        // Returning early commits an empty transaction and leaves deleted false.
        if (ElementInUse(db, id, kind)) return;
        DeleteElement(db, id, kind);
        deleted = true;
    });
    return deleted;
}

int NewElementId(Database& db, ElementKind kind, const std::string& title, const Value& artist) {
    int id = 0;
    db.Atomically([&] {
        db.Execute("INSERT INTO titles(segment_type_id, title, artist) VALUES(?, ?, ?)",
                   {Int(TitleSegmentType(kind)), Text(title), artist});
        // The id is read while the transaction still holds the lock, so it belongs to this insert.
        id = static_cast<int>(db.LastInsertId());
    });
    return id;
}

}  // namespace backend
