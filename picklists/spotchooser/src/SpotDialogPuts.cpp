/*
 * Stores each value the host puts, and when OpenWindow reports an open dialog, applies it to the
 * controls at once. While the dialog is closed the values wait for its own initialisation. The
 * element time label reads m_region as already set, so the region must be put before the element
 * time to affect that label.
 */
#include "SpotDialogPuts.h"

#include "DialogResources.h"
#include "TitleText.h"

namespace spotchooser {

void SpotDialogPuts::SetTitlingSwitch(bool enableTitling, bool enableChange) {
    m_enableTitling = enableTitling;
    m_enableChange = enableChange;
    if (OpenWindow()) ApplyTitlingSwitch();
}

void SpotDialogPuts::SetBroadcastTime(DATE time) {
    m_broadcastTime = time;
    if (HWND dialog = OpenWindow()) SetDlgItemTextW(dialog, IDC_BROADCAST_TIME, picklists::BroadcastTimeLabel(time).c_str());
}

void SpotDialogPuts::SetElementTime(DATE time) {
    m_elementTime = time;
    if (HWND dialog = OpenWindow()) SetDlgItemTextW(dialog, IDC_ELEMENT_TIME, picklists::ElementTimeLabel(m_region, time).c_str());
}

}  // namespace spotchooser
