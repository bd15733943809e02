#pragma once
// The application error box: task-modal, error icon, captioned with the application name. The
// window layer supplies the box itself; until it does, texts go to the presenter set here.

#include <functional>
#include <string>

namespace logdesk {

// Shows the text and returns the box's result (0 when no presenter is set).
int ShowErrorBox(const char16_t* text);

// Installs the presenter (the window layer's box, or a test's recorder); an empty one removes it.
void SetErrorBoxPresenter(std::function<int(const std::u16string&)> presenter);

}  // namespace logdesk
