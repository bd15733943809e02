// Every text label of the configuration dialog shows its whole text in its box.
#include <gtest/gtest.h>

#include "resource.h"
#include "uitest/label_fit.h"

namespace {

TEST(ChooserconfLabels, EachShowsItsWholeTextInItsBox) {
    for (const std::string& cut : uitest::LabelsCutShort(nullptr, {IDD_CHOOSERCONF_DIALOG})) ADD_FAILURE() << cut;
}

}  // namespace
