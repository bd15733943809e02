#pragma once
// The import playback's own call: the audio of an imported item's fingerprints. Its edit's calls
// are the pick-list run's and the day view's, worded its own way.
#include <vector>

namespace logdesk::backend {

// The audio as the service sends it; empty when the answer carries none. A failed call throws as
// CallOrThrow does.
std::vector<unsigned char> GetAudioFromFingerprints(int stid);

}  // namespace logdesk::backend
