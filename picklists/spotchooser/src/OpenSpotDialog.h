#pragma once
// What an open spot dialog takes from the plug-in object while a dialog member runs it: the
// values the host puts through the object's properties. The pick-list dialog and the
// unknown-element dialog implement it; the object holds a pointer to the open one.
#include "oleauto.h"

class OpenSpotDialog {
public:
    virtual ~OpenSpotDialog() = default;
    virtual void SetTitlingSwitch(bool enableTitling, bool enableChange) = 0;
    virtual void SetIsDR(bool isDR) = 0;
    virtual void SetPromptForDR(bool promptForDR) = 0;
    virtual void SetPlaybackRegionDescription(LONG region) = 0;
    virtual void SetBroadcastTime(DATE time) = 0;
    virtual void SetElementTime(DATE time) = 0;
};
