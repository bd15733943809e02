// Every text label of the spot dialogs shows its whole text in its box.
#include <gtest/gtest.h>

#include "DialogResources.h"
#include "uitest/label_fit.h"

namespace {

TEST(SpotDialogLabels, EachShowsItsWholeTextInItsBox) {
    spotchooser::RegisterSpotDialogTemplates();
    for (const std::string& cut :
         uitest::LabelsCutShort(nullptr, {spotchooser::IDD_PICK_LIST, spotchooser::IDD_UNKNOWN_ELEMENT, spotchooser::IDD_SELECTION,
                                          spotchooser::IDD_ACCOUNT_NOTES, spotchooser::IDD_AUTHORIZATION}))
        ADD_FAILURE() << cut;
}

}  // namespace
