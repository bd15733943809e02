#pragma once
// The back-end layer's call shape and failures as the window and its collaborators here show
// them: in an error box over the window, in the form shown at once.
#include <string>
#include <utility>

#include "logdesk/backend/Call.h"
#include "logdesk/review/WindowHelpers.h"
#include "logdesk/session/ServiceErrors.h"

namespace logdesk::window {

// Runs a back-end call whose failure is shown at once: `show` gets the text of a failed call's
// shown form, or of an answer too large to read; false when it failed.
template <class Show, class Body>
bool ShowingFailureBy(Show&& show, Body&& body) {
    try {
        body();
        return true;
    } catch (const backend::ShownCallError& failure) {
        show(Wide(std::string(failure.what())));
    } catch (const service::DataSetRefused& refusal) {
        show(Wide(std::string(refusal.what())));
    }
    return false;
}

// ShowingFailureBy with the window's own error box.
template <class Body>
bool ShowingFailure(CWnd* window, Body&& body) {
    return ShowingFailureBy(
        [window](const std::u16string& text) { window->MessageBox(text.c_str(), nullptr, MB_OK | MB_ICONERROR); },
        std::forward<Body>(body));
}

// A call that answered the runtime's code `code`, shown with `words` over `owner`.
inline void ShowServiceFailure(CWnd* owner, const char* words, int code, const char16_t* caption = nullptr) {
    owner->MessageBox(Wide(ServiceCallShownText(words, code, backend::EndpointText())).c_str(), caption,
                      MB_OK | MB_ICONERROR);
}

}  // namespace logdesk::window
