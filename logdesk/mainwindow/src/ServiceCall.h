#pragma once
// The back-end layer's call shape and failures as the window's members use them.
#include "logdesk/review/WindowHelpers.h"
#include "logdesk/backend/Call.h"

namespace logdesk::window {

// Runs a back-end call whose failure the window shows at once in an error box; false when it
// failed.
template <class Body>
bool ShowingFailure(CWnd* window, Body&& body) {
    try {
        body();
        return true;
    } catch (const backend::ShownCallError& failure) {
        window->MessageBox(Wide(std::string(failure.what())).c_str(), nullptr, MB_OK | MB_ICONERROR);
        return false;
    }
}

}  // namespace logdesk::window
