#pragma once
// The spot-search server's commands (TCP port 4030). Search is the only one; its reply has the
// same id.
#include <cstdint>

enum SpotSearchServerCmd : std::int32_t { SpotSearch = 0 };

inline constexpr int kSpotSearchPort = 4030;
