#pragma once
// The spot-search server's host from "SpotPickList.config" in the "Northfold" folder of the
// common application data (the file the pick-list configuration tool writes).
#include <string>

namespace spotchooser {

// The trimmed text of the top-level "SpotSearchServer" element; empty when the folder, the
// file, the parse or the element is missing, or the path is too long.
std::u16string ReadSpotSearchHost();
// The same from a file's bytes.
std::u16string SpotSearchHostFromXml(const std::string& bytes);

}  // namespace spotchooser
