#pragma once
// Resources are registered per module and id. A lookup takes the module's own entry, else the
// first module that registered that id: callers often pass no instance or another module's.
#include "wintypes.h"

namespace platform::ui {

template <class Map, class Key>
auto FindResourceEntry(Map& map, HINSTANCE module, Key id) -> decltype(map.begin()) {
    auto it = map.find({module, id});
    if (it != map.end()) return it;
    for (auto other = map.begin(); other != map.end(); ++other)
        if (other->first.second == id) return other;
    return map.end();
}

}  // namespace platform::ui
