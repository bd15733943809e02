// PNG snapshots of the review dialogs and prompts at their template sizes, each holding sample
// content, kept in SONITRAK_SNAPSHOT_DIR when set, else under <build>/artifacts/logdesk_dialogs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "logdesk/dialogs/MergeDialogs.h"
#include "logdesk/dialogs/ReviewWhatDlg.h"
#include "logdesk/dialogs/SmallPrompts.h"
#include "logdesk/dialogs/UserPreferencesDlg.h"
#include "testsupport/temp_root.h"
#include "ui_platform.h"

namespace {

// Snapshots the five one-question prompts, the review choice dialog, both merge dialogs and the
// user preferences dialog, each filled with sample values.
TEST(DialogSnapshots, EveryDialog) {
    Bounded([] {
        const char* keep = std::getenv("SONITRAK_SNAPSHOT_DIR");
        // SONITRAK_SNAPSHOT_DIR is used when it is set; otherwise the folder sits beside the
        // build's bin directory and is created if it is missing.
        const std::filesystem::path folder = keep ? std::filesystem::path(keep)
                                                  : testsupport::BuildBinDir().parent_path() / "artifacts" / "logdesk_dialogs";
        std::filesystem::create_directories(folder);

        // Queues a step that writes the PNG, checks that the file is there and not empty, then
        // closes with IDCANCEL; DoModal must return that code.
        const auto snap = [&](CDialog& dialog, const char* file) {
            platform::RunWhenIdle([&dialog, &folder, file] {
                const std::filesystem::path path = folder / file;
                EXPECT_EQ(platform::CheckedSnapshotPng(dialog.m_hWnd, path), "") << file;
                // exists is checked first, so a missing file counts as size 0 instead of making
                // file_size throw.
                EXPECT_GT(std::filesystem::exists(path) ? std::filesystem::file_size(path) : 0, 0u) << file;
                dialog.EndDialog(IDCANCEL);
            });
            EXPECT_EQ(dialog.DoModal(), IDCANCEL) << file;
        };

        // Arguments follow the prompt tests: the cleanup prompt with only Spots enabled, and the
        // listen prompt asking about the end with Split disabled.
        CCleanupTitlesTypeSelectDlg cleanup(false, true);
        snap(cleanup, "cleanup_type_select.png");
        CListenSplitDlg listen(true, false);
        snap(listen, "listen_split.png");
        CRetitleType retitle(1);
        snap(retitle, "retitle_type.png");
        CMetaTitleIDSelectDlg metaTitle;
        snap(metaTitle, "meta_title_id_select.png");
        VerifierSelectDlg verifier({{7, CStringW(u"adam")}, {3, CStringW(u"zoe")}});
        snap(verifier, "verifier_select.png");

        // In each list only the first entry is flagged true.
        const std::vector<logdesk::ChoiceEntry> formats{{0, _bstr_t(u"ALL"), true}, {4, _bstr_t(u"Country"), false}};
        const std::vector<logdesk::ChoiceEntry> markets{{0, _bstr_t(u"ALL"), true}, {9, _bstr_t(u"Boston"), false}};
        const std::vector<logdesk::ChoiceEntry> mediaSets{{-1, _bstr_t(u"All media"), true}, {3, _bstr_t(u"Radio"), false}};
        CReviewWhatDlg review(true, true, true, true, false, formats, markets, mediaSets);
        snap(review, "review_what.png");

        const std::vector<CStringW> songNames{u"Artist", u"Title", u"HL Artist", u"HL Title"};
        std::vector<MergeChoice> songs(2);
        // Two merge rows whose values differ slightly, with one name in songNames for each of the
        // four values.
        songs[0] = MergeChoice{0, 10, 3, 0, {u"Abba", u"Waterloo", u"ABBA", u"Waterloo"}, songNames};
        songs[1] = MergeChoice{0, 11, 5, 0, {u"Abba.", u"Waterlo", u"ABBA", u"Waterloo!"}, songNames};
        CMergeMusicTitlesDlg music(nullptr, false, false, songs);
        snap(music, "merge_music.png");
        const std::vector<CStringW> spotNames{u"Account", u"Parent", u"Class"};
        // A single spot row, its three values matching the three names.
        const std::vector<MergeChoice> spots{MergeChoice{0, 40, 2, 0, {u"Acme", u"Acme Inc", u"Retail"}, spotNames}};
        CMergeSpotTitlesDlg spot(nullptr, spots);
        snap(spot, "merge_spots.png");

        UserPreferencesDlg password(u"jdoe", u"John", u"Doe", u"pw");
        snap(password, "user_preferences.png");
    });
}

}  // namespace
