#pragma once
// The stable order of many texts, code unit by code unit, for column sorts of long lists: the
// order is found in linear time on small keys, so the texts themselves are read about once.
#include <cstdint>
#include <string>
#include <vector>

namespace picklists {

// Positions into `texts` in sorted order (CompareCodeUnits, or its reverse when not ascending);
// equal texts keep their order.
std::vector<std::uint32_t> StableTextOrder(const std::vector<const std::u16string*>& texts, bool ascending);

}  // namespace picklists
