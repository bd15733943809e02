#include "logdesk/session/ErrorBox.h"

#include <utility>

namespace logdesk {
namespace {

// Used on the GUI thread only, like the box itself.
std::function<int(const std::u16string&)>& Presenter() {
    static std::function<int(const std::u16string&)> presenter;
    return presenter;
}

}  // namespace

int ShowErrorBox(const char16_t* text) {
    const auto& presenter = Presenter();
    return presenter ? presenter(text ? std::u16string(text) : std::u16string()) : 0;
}

void SetErrorBoxPresenter(std::function<int(const std::u16string&)> presenter) {
    Presenter() = std::move(presenter);
}

}  // namespace logdesk
