#pragma once
// What both spot dialogs do alike with the host's puts: keep each value, show the playback times
// at once while the dialog is open, and re-apply the dialog's own button rule after a titling
// switch.
#include "OpenSpotDialog.h"
#include "winuser.h"

namespace spotchooser {

class SpotDialogPuts : public OpenSpotDialog {
public:
    void SetTitlingSwitch(bool enableTitling, bool enableChange) override;
    void SetIsDR(bool isDR) override { m_isDR = isDR; }
    void SetPromptForDR(bool promptForDR) override { m_promptForDR = promptForDR; }
    void SetPlaybackRegionDescription(LONG region) override { m_region = region; }
    void SetBroadcastTime(DATE time) override;
    void SetElementTime(DATE time) override;

protected:
    SpotDialogPuts(bool isDR, bool enableTitling, bool enableChange, bool promptForDR)
        : m_isDR(isDR), m_enableTitling(enableTitling), m_enableChange(enableChange), m_promptForDR(promptForDR) {}

    // The dialog's window; null while it is not open.
    virtual HWND OpenWindow() const = 0;
    // The dialog's button rule, run on the open dialog after the titling switch changed.
    virtual void ApplyTitlingSwitch() = 0;

    bool m_isDR;
    bool m_enableTitling;
    bool m_enableChange;
    bool m_promptForDR;
    LONG m_region = 0;
    DATE m_broadcastTime = 0;
    DATE m_elementTime = 0;
};

}  // namespace spotchooser
