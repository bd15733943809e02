#pragma once
// What the object hands an open song dialog while it runs modally (the pick-list dialog or the
// unknown-element dialog register themselves through the object's setters).
#include "oleauto.h"

namespace songchooser {

class OpenSongDialog {
public:
    virtual void SetTitling(LONG enableTitling, LONG enableChange) = 0;
    virtual void SetPlaybackRegion(LONG description) = 0;
    virtual void SetBroadcastTime(DATE time) = 0;
    virtual void SetElementTime(DATE time) = 0;

protected:
    ~OpenSongDialog() = default;
};

}  // namespace songchooser
