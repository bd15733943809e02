#pragma once
// The elements a title id names across the demo's stores. One id space: a title id names one
// element, a song or a spot account, and every store that holds it (the back-end's titles, the
// music service's songs, the spot service's accounts) means that element by it. Every write here
// names the element's kind, so that an id can never reach an element of the other kind.

#include <optional>

#include "database.h"

namespace backend {

enum class ElementKind { Song, SpotAccount };

// The kind of element that items of a segment type carry (songs: titled and partly titled
// programming; spot accounts: titled and partly titled spots); none for the other types.
std::optional<ElementKind> KindCarriedBy(int segmentType);

// The segment type of the element's row in the back-end's titles.
int TitleSegmentType(ElementKind kind);

// Whether an item or an airplay of the element's kind still carries the id.
bool ElementInUse(Database& db, int id, ElementKind kind);

// Deletes the element from every store that holds it, whatever carries it.
void DeleteElement(Database& db, int id, ElementKind kind);

// Deletes the element when nothing of its kind carries it, as one transaction (the check and the
// delete cannot be split by another request); true when it was deleted.
bool DeleteElementIfUnused(Database& db, int id, ElementKind kind);

// Adds the title row of a new element and returns its id, the element's id in every store.
int NewElementId(Database& db, ElementKind kind, const std::string& title, const Value& artist);

}  // namespace backend
