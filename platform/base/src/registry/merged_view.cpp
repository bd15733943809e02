/*
 * Turns one API key into calls on the hive locations behind it and combines their answers. Locate
 * maps a KeyRef to its sides in read order, plus two flags for keys that exist without being
 * stored; each View function then walks those sides, calling the per-hive operations and folding
 * their results. Across sides, ERROR_KEY_DELETED means that side lacks the key and is skipped,
 * ERROR_FILE_NOT_FOUND means the key is there but the value is not, and any other error ends the
 * walk at once.
 */
#include "merged_view.h"

#include <algorithm>
#include <map>
#include <set>

#include "case_fold.h"
#include "utf.h"
#include "winerror.h"

namespace platform::reg {
namespace {

struct Location {
    HiveId hive;
    KeyPath path;
};

struct Placement {
    std::vector<Location> sides;  // read order: the first side wins
    bool usersRoot = false;       // HKEY_USERS itself
    bool root = false;            // a predefined key itself: it exists even before anything is written
};

Placement Locate(const KeyRef& key) {
    Placement place;
    // Any empty path counts as a predefined key, so it exists even in a hive that has never been
    // written.
    place.root = key.path.empty();
    switch (key.root) {
    case Root::LocalMachine:
        place.sides.push_back({HiveId::Machine, key.path});
        break;
    case Root::CurrentUser:
        place.sides.push_back({HiveId::User, key.path});
        break;
    case Root::ClassesRoot: {
        KeyPath classes{u"Software", u"Classes"};
        classes.insert(classes.end(), key.path.begin(), key.path.end());
        place.sides.push_back({HiveId::User, classes});
        place.sides.push_back({HiveId::Machine, std::move(classes)});
        break;
    }
    case Root::Users:
        // Only ".DEFAULT", matched after case folding, leads anywhere under HKEY_USERS; any other
        // first name gets no side, so it reads as missing and cannot be created or written.
        if (key.path.empty()) place.usersRoot = true;
        else if (names::FoldCase(key.path.front()) == u".DEFAULT")
            place.sides.push_back({HiveId::User, KeyPath(key.path.begin() + 1, key.path.end())});
        break;
    }
    return place;
}

}  // namespace

LONG ViewExists(const KeyRef& key, bool& exists) {
    auto place = Locate(key);
    exists = place.usersRoot || place.root;
    // Stops at the first side that has the key: for HKEY_CLASSES_ROOT\.txt the user's
    // Software\Classes\.txt is checked before the machine's.
    for (const auto& side : place.sides) {
        if (exists) break;
        if (LONG r = KeyExists(side.hive, side.path, exists); r != ERROR_SUCCESS) return r;
    }
    return ERROR_SUCCESS;
}

LONG ViewCreate(const KeyRef& key, bool& created) {
    created = false;
    auto place = Locate(key);
    // HKEY_USERS itself always exists, so there is nothing to create and created stays false.
    if (place.usersRoot) return ERROR_SUCCESS;
    if (place.sides.empty()) return ERROR_ACCESS_DENIED;
    bool exists = false;
    // A key that already exists on any side returns success with created false, which callers
    // report as an opened key.
    if (LONG r = ViewExists(key, exists); r != ERROR_SUCCESS || exists) return r;
    // New keys go to the last side: the machine's classes under HKEY_CLASSES_ROOT.
    const auto& home = place.sides.back();
    return CreateKey(home.hive, home.path, created);
}

LONG ViewRead(const KeyRef& key, std::u16string_view name, ValueRecord& value) {
    auto place = Locate(key);
    bool keyFound = place.usersRoot || place.root;
    for (const auto& side : place.sides) {
        // ERROR_FILE_NOT_FOUND means this side has the key without the value, so a later side may
        // still hold it; with no user key and a machine key lacking the value, the answer is
        // ERROR_FILE_NOT_FOUND.
        LONG r = ReadValue(side.hive, side.path, name, value);
        if (r == ERROR_SUCCESS) return r;
        if (r == ERROR_FILE_NOT_FOUND) keyFound = true;
        else if (r != ERROR_KEY_DELETED) return r;
    }
    return keyFound ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
}

LONG ViewWrite(const KeyRef& key, std::u16string_view name, DWORD type, const BYTE* data, std::size_t size) {
    auto place = Locate(key);
    if (place.usersRoot || place.sides.empty()) return ERROR_ACCESS_DENIED;
    // The first side that has the key takes the value, so the merged view shows what was written.
    for (const auto& side : place.sides) {
        LONG r = WriteValue(side.hive, side.path, name, type, data, size);
        if (r != ERROR_KEY_DELETED) return r;
    }
    // No side has the key, and only a predefined key goes on to create its home location.
    if (!place.root) return ERROR_KEY_DELETED;
    // HKEY_CLASSES_ROOT before any class was registered: its machine key is made on first use.
    const auto& home = place.sides.back();
    bool created = false;
    if (LONG r = CreateKey(home.hive, home.path, created); r != ERROR_SUCCESS) return r;
    return WriteValue(home.hive, home.path, name, type, data, size);
}

LONG ViewDeleteValue(const KeyRef& key, std::u16string_view name) {
    auto place = Locate(key);
    if (place.usersRoot) return ERROR_FILE_NOT_FOUND;
    bool deleted = false, keyFound = false;
    // Every side is tried rather than only the first, so a same-named value on a lower side cannot
    // show through after the delete.
    for (const auto& side : place.sides) {
        LONG r = DeleteValue(side.hive, side.path, name);
        if (r == ERROR_SUCCESS) deleted = true;
        else if (r == ERROR_FILE_NOT_FOUND) keyFound = true;
        else if (r != ERROR_KEY_DELETED) return r;
    }
    return deleted ? ERROR_SUCCESS : (keyFound || place.root) ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
}

LONG ViewSubkeys(const KeyRef& key, std::vector<SubkeyRecord>& subkeys) {
    subkeys.clear();
    auto place = Locate(key);
    if (place.usersRoot) {
        subkeys.push_back({u".DEFAULT", ".DEFAULT", 0});
        return ERROR_SUCCESS;
    }
    // One side needs no merge and keeps the order ListSubkeys returns.
    if (place.sides.size() == 1) return ListSubkeys(place.sides[0].hive, place.sides[0].path, subkeys);
    std::map<std::string, SubkeyRecord> merged;
    bool keyFound = false;
    for (const auto& side : place.sides) {
        std::vector<SubkeyRecord> part;
        LONG r = ListSubkeys(side.hive, side.path, part);
        if (r == ERROR_KEY_DELETED) continue;
        if (r != ERROR_SUCCESS) return r;
        keyFound = true;
        // emplace keeps the first entry for a folded name, so the user side wins over the machine
        // side, and the map yields the merged list sorted by fold.
        for (auto& sub : part) merged.emplace(sub.fold, std::move(sub));
    }
    // A predefined key whose sides were never created lists as empty instead of missing.
    if (!keyFound && !place.root) return ERROR_KEY_DELETED;
    for (auto& [fold, sub] : merged) subkeys.push_back(std::move(sub));
    return ERROR_SUCCESS;
}

LONG ViewValues(const KeyRef& key, std::vector<ValueRecord>& values) {
    values.clear();
    auto place = Locate(key);
    if (place.usersRoot) return ERROR_SUCCESS;
    std::set<std::u16string> seen;
    bool keyFound = false;
    for (const auto& side : place.sides) {
        std::vector<ValueRecord> part;
        LONG r = ListValues(side.hive, side.path, part);
        if (r == ERROR_KEY_DELETED) continue;
        if (r != ERROR_SUCCESS) return r;
        keyFound = true;
        for (auto& value : part)
            if (seen.insert(names::FoldCase(value.name)).second) values.push_back(std::move(value));
    }
    return (keyFound || place.root) ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

LONG ViewDeleteKey(const KeyRef& key) {
    if (key.path.empty()) return ERROR_ACCESS_DENIED;
    auto place = Locate(key);
    if (place.sides.empty()) return ERROR_FILE_NOT_FOUND;
    // Refuse before deleting anything when any side still has subkeys.
    bool found = false;
    // Sides lacking the key are skipped; found records that at least one side has it.
    for (const auto& side : place.sides) {
        bool has = false;
        LONG r = HasSubkeys(side.hive, side.path, has);
        if (r == ERROR_KEY_DELETED) continue;
        if (r != ERROR_SUCCESS) return r;
        if (has) return ERROR_ACCESS_DENIED;
        found = true;
    }
    if (!found) return ERROR_FILE_NOT_FOUND;
    bool deleted = false;
    for (const auto& side : place.sides) {
        LONG r = DeleteKey(side.hive, side.path);
        if (r == ERROR_SUCCESS) deleted = true;
        else if (r != ERROR_FILE_NOT_FOUND) return r;
    }
    return deleted ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

LONG ViewDeleteTree(const KeyRef& key, bool keepKey) {
    auto place = Locate(key);
    // An empty path is allowed only with keepKey, which clears a root's contents without removing
    // the root.
    if (place.usersRoot || (key.path.empty() && !keepKey)) return ERROR_ACCESS_DENIED;
    bool deleted = false;
    for (const auto& side : place.sides) {
        LONG r = DeleteTree(side.hive, side.path, keepKey);
        if (r == ERROR_SUCCESS) deleted = true;
        else if (r != ERROR_FILE_NOT_FOUND) return r;
    }
    // A predefined key counts as cleared even when no side had anything under it.
    return (deleted || place.root) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

LONG ViewLastWritten(const KeyRef& key, std::int64_t& filetime) {
    filetime = 0;
    auto place = Locate(key);
    bool keyFound = place.usersRoot || place.root;
    for (const auto& side : place.sides) {
        std::int64_t written = 0;
        LONG r = LastWritten(side.hive, side.path, written);
        if (r == ERROR_KEY_DELETED) continue;
        if (r != ERROR_SUCCESS) return r;
        keyFound = true;
        // The newest write over all sides is kept; a predefined key with nothing written reports
        // 0.
        filetime = std::max(filetime, written);
    }
    return keyFound ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

}  // namespace platform::reg
