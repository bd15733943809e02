// Every text label of the song dialogs shows its whole text in its box.
#include <gtest/gtest.h>

#include "SongDialogResources.h"
#include "uitest/label_fit.h"

namespace {

TEST(SongDialogLabels, EachShowsItsWholeTextInItsBox) {
    songchooser::RegisterSongDialogResources();
    for (const std::string& cut :
         uitest::LabelsCutShort(nullptr, {songchooser::IDD_PICKLIST, songchooser::IDD_SELECT_ARTIST_TITLE, songchooser::IDD_PICKLIST_UNKNOWN,
                                          songchooser::IDD_SONG_NOTES, songchooser::IDD_SELECT_CHILD_VERSION}))
        ADD_FAILURE() << cut;
}

}  // namespace
