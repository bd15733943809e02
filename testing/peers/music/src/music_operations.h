#pragma once
// What each operation of the music service does with the database.
#include "spot_call.h"

namespace music {

spots::Answer RunOperation(spots::Call& call);

}  // namespace music
