// PNG snapshots of the airplay list, the meta-title dialog and the import playback dialog (both
// layouts) at their template sizes on sample data, kept in SONITRAK_SNAPSHOT_DIR when set, else
// under <build>/artifacts/logdesk_dialogs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "logdesk/dialogs/AirPlayListDialog.h"
#include "logdesk/dialogs/ImportPlayback.h"
#include "logdesk/dialogs/MetaTitleDlg.h"
#include "objbase.h"
#include "service_dialog_fixture.h"
#include "testsupport/temp_root.h"
#include "ui_platform.h"

namespace {

using dialogtest::ServiceDialogTest;

// This test uses the base fixture, so it initialises COM itself. It seeds item 5000 with two
// airplays, item 5001 with one, and audio for item 7000.
TEST_F(ServiceDialogTest, SnapshotsOfTheServiceDialogs) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    backend->Db().ExecuteScript(R"SQL(
INSERT INTO titles VALUES(50, 1, 'Blue Water', 'River Choir', 9), (51, 17, 'Winter Sale', 'Harbour Motors', 9);
INSERT INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id, reviewed) VALUES(5000, 1, 50, 1), (5001, 17, 51, 0);
INSERT INTO airplays VALUES(101, '2024-03-05 10:00:00', '2024-03-05 10:03:20', 5000, 1, 50, 1),
 (102, '2024-03-05 11:00:00', '2024-03-05 11:03:00', 5000, 1, 50, 1),
 (103, '2024-03-05 12:00:00', '2024-03-05 12:00:30', 5001, 17, 51, 1);
INSERT INTO item_audio VALUES(7000, 0, NULL);
)SQL");
    // SONITRAK_SNAPSHOT_DIR is used when it is set; otherwise the folder sits beside the build's
    // bin directory, and create_directories makes it if it is missing.
    const char* keep = std::getenv("SONITRAK_SNAPSHOT_DIR");
    const std::filesystem::path folder =
        keep ? std::filesystem::path(keep) : testsupport::BuildBinDir().parent_path() / "artifacts" / "logdesk_dialogs";
    std::filesystem::create_directories(folder);
    // Each snapshot runs its dialog through Run with one step that writes the PNG, expects no
    // error message back, and closes the dialog with IDCANCEL.
    const auto snap = [&](CDialog& dialog, const char* file) {
        Run(dialog, {[&dialog, &folder, file] {
            const std::filesystem::path path = folder / file;
            EXPECT_EQ(platform::CheckedSnapshotPng(dialog.m_hWnd, path), "") << file;
            // exists is checked first, so a missing file reads as size 0 and fails the check
            // instead of file_size throwing.
            EXPECT_GT(std::filesystem::exists(path) ? std::filesystem::file_size(path) : 0, 0u) << file;
            dialog.EndDialog(IDCANCEL);
        }});
    };
    CAirPlayListDialog airplays(main, 5000, 50, logdesk::kSegmentProgrammingTitled, true, false);
    snap(airplays, "airplay_list.png");
    // Passes null plug-in objects; nothing in the step uses them.
    CMetaTitleDlg metaTitle(main, 9, nullptr, nullptr, true);
    snap(metaTitle, "meta_title.png");
    logdesk::ImportInfo song;
    song.sonitrak_id = 7000;
    song.segment_type_id = logdesk::kSegmentProgrammingTitled;
    song.song_artistName = u"River Choir";
    song.song_titleName = u"Blue Water";
    song.song_songID = 50;
    // The song and spot imports differ in segment type and in which fields are filled, which gives
    // the two layouts.
    CImportPlayback songPlayback(7000, song, false, 1, u"LogdeskSoap", true, false, main.window);
    snap(songPlayback, "import_playback_music.png");
    logdesk::ImportInfo spot;
    spot.sonitrak_id = 7000;
    spot.segment_type_id = logdesk::kSegmentSpotTitled;
    spot.spot_accountName = u"Harbour Motors";
    spot.spot_net_spot_title = u"Winter Sale";
    CImportPlayback spotPlayback(7000, spot, false, 1, u"LogdeskSoap", true, false, main.window);
    snap(spotPlayback, "import_playback_spot.png");
    CoUninitialize();
}

}  // namespace
