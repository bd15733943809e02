#pragma once
// One entry of the plug-in's format list: what the Format list of the song dialog shows.
#include <string>

#include "oleauto.h"

namespace songchooser {

struct FormatEntry {
    std::string name;
    LONG id = 0;
};

}  // namespace songchooser
